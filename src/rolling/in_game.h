#pragma once
// The in-game hint button: one press shows the hints of the level being
// played and disables the button for the rest of the run.

#include <vector>

#include "runtime/component.h"

namespace tumble {

class GameObject;

class InGame : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    static InGame* instance;  // set at creation; nothing reads it

    std::vector<GameObject*> lvls;  // the level objects, each with a Level

    void awake() override;

    // Disables the pressed button (the current selection) and activates the
    // `lvlHints` of every level object active in the scene.
    void HintBtnPressed();
};

}  // namespace tumble
