#pragma once
#include "runtime/component.h"

namespace tumble {

// Plays clips once, over whatever plays (the scene traces each play).
class AudioSource : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }
    void PlayOneShot(const AudioClip& clip);
};

}  // namespace tumble
