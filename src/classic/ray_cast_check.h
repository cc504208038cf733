#pragma once
// A developer probe for any scene object: every frame it casts an unbounded
// ray from the object along its own up axis and, while the ray hits a
// collider, draws a cyan one-frame line to the hit point and logs the name
// of the object hit. It changes nothing in the game.

#include "runtime/component.h"

namespace tumble {

class RayCastCheck : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    void update() override;
};

}  // namespace tumble
