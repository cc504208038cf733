#pragma once
// The advert hook as the block sees it: AdManager derives from it,
// so the respawn finds the scene's AdManager by this type.

#include "runtime/component.h"

namespace tumble {

class AdvertHook : public Component {
public:
    virtual void ShowAds() = 0;
};

}  // namespace tumble
