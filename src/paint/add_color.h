#pragma once
// On the cube: destroys each paint tile (an object tagged "Die") whose volume
// the cube's trigger volume enters, and says PaintEaten (paint/paint_events.h).
// Any other tag is left in place.

#include "runtime/component.h"

namespace tumble {

class AddColor : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    void onTriggerEnter(Collider& other) override;
};

}  // namespace tumble
