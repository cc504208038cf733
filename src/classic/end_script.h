#pragma once
// The end marker: a trigger volume at the end of a course. An object tagged
// "End" that enters it is logged, then 1.6 s later sinks to world height
// -0.6 over 1.5 s (x and z kept) while the completion text's object shows.
// It touches nothing else: no win flag, no store, no panels of its own.
// A block kept on a course (BlockKeeper) is left to its keeper, which hands
// it over through Take once it lies still on the marker's cell: the trigger
// also meets a block that only brushes it on the way elsewhere.

#include "runtime/component.h"

namespace tumble {

class Collider;
class GameObject;
class Text;

class EndScript : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    Text* completedTxt = nullptr;   // designer-set; its object is shown at the start of the sink
    GameObject* playerObj = nullptr;  // the "End" object that entered last

    void onTriggerEnter(Collider& other) override;
    // Has the object: logs it, and sinks it 1.6 s later.
    void Take(GameObject& object);

    // Reached through the delayed call by name, 1.6 s after an entry.
    void AfterOneSec();
};

}  // namespace tumble
