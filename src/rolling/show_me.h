#pragma once
// Stuck help. Once a level has beaten the player `offerAfter` times (falls
// and restarts, counted from entering it), the in-game panel offers Show
// me: pressed, a translucent ghost block rolls the level's shortest
// solution from its start marker, one move after the other, while the
// player's block, moves and progress stay as they are (the ghost has no
// collider and no body, so it meets no tile, trigger or kill volume, and it
// says no game event). The button then says Stop; pressed again, or when
// the level is left or won, the ghost goes. The player may play on while
// it rolls.
//
// The ghost follows the level's Solution steps (rolling/board_expander.h):
// each move tips it over its bottom edge as the block's roll does; where a
// tile carried the block on, it glides to the step's pose (a slide, a
// shrink, a growth) or shrinks away and grows again there (a drop-through).
//
// Scene contract: on an object that stays active; `ghost` is the ghost
// block (inactive until shown, a 2 x 1 x 1 box like the block's), `button`
// the in-game button whose operation is Toggle on this object, with a
// "Label" child.

#include <vector>

#include "rolling/block_events.h"
#include "runtime/component.h"
#include "runtime/math.h"

namespace tumble {

class GameObject;

class ShowMe : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    GameObject* ghost = nullptr;
    GameObject* button = nullptr;
    int offerAfter = 3;  // falls and restarts on a level before the button shows
    int setbacks = 0;    // on the level being played, since it was entered
    bool showing = false;

    void awake() override;

    // The button: start the ghost, or stop it.
    void Toggle();

private:
    Routine Play(int run);
    void stop();
    void offer();
    void label(const char* text);

    GameObject* level_ = nullptr;  // being played; null for none
    int runs_ = 0;                 // a newer run (or a stop) ends the one before
};

}  // namespace tumble
