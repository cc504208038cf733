#pragma once
// Keeps a press made while the block cannot roll. An arrow key pressed, or a
// swipe let go, while a roll turns or a tile effect holds the block (its
// Player switched off, so Player itself hears nothing) is kept, a later one
// replacing it, and played the moment the block is at rest again, through
// the block's RollKeptPress request. Never more than one: the block plays
// what the player asked for last, not a queue of impatient presses.
//
// A kept press is dropped when a tile effect begins (it was aimed at the
// board as it was before the effect moved the block), when the block falls
// and when it is placed afresh. A press while the block falls or sinks into
// the hole is not kept.
//
// Scene contract: on the block's object, beside its Player.

#include <optional>

#include "rolling/block_events.h"
#include "runtime/component.h"

namespace tumble {

class Player;

class PressKeeper : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    void awake() override;
    void fixedUpdate() override;

    // The press waiting for the block, if any.
    std::optional<RollDirection> kept() const { return kept_; }

private:
    // The arrow pressed, or the swipe let go, in this fixed step; the last one wins.
    std::optional<RollDirection> pressed(bool& swipe) const;

    Player* player_ = nullptr;
    std::optional<RollDirection> kept_;
    bool keptSwipe_ = false;
};

}  // namespace tumble
