#pragma once
// Contact sensors that keep flags about the tagged volumes they overlap.

#include "runtime/component.h"

namespace tumble {

// Keeps whether it overlaps a "Left" and a "Right" volume; a "Hole" volume
// clears both (and writes "1" to the debug log) in every step it lasts.
class Detect1 : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    bool isLeft = false;
    bool isRight = false;

    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

// Keeps whether it stands in a "Hole" volume; read by the paint-level input.
// Leaving any "Hole" clears the flag until the next step of a remaining one.
class Detect2 : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    bool isStanding = false;

    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace tumble
