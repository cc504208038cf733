#pragma once
// The advert hook of the rolling-block set. It survives scene loads; the
// completion sequence and the respawn call `ShowAds`, which shows nothing
// (a phone build would plug an advert network in here). The respawn finds
// the scene's first one each time.

#include <string>

#include "runtime/component.h"

namespace tumble {

class AdManager : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    static AdManager* instance;  // the one created last

    std::string adUnitID;  // designer-set; nothing reads it

    // Publishes itself and keeps its object across scene loads.
    void awake() override;
    void start() override;
    void ShowAds();
};

}  // namespace tumble
