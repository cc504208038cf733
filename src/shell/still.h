#pragma once
// A picture of a game on the first screen, made from the game's own level:
// the scene expands the game's first level with the game's own builder into
// an object that stays switched off (`source`), and Still draws what that
// builder made, seen from above, as flat shapes of their own colours inside
// its object's screen rectangle. A tile that is switched off in the level
// (a hidden tile, a hint mark) is left out, as the player would not see it.

#include "runtime/component.h"

namespace tumble {

class GameObject;

class Still : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    GameObject* source = nullptr;  // the expanded level; kept inactive
    float margin = 16;             // canvas units inside the rectangle's edge
    int shapes = 0;                // drawn, in the dump

    void start() override;
};

}  // namespace tumble
