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
// A press the block refuses (made while it falls or sinks, or dropped as a
// tile takes the block) knocks, as a refused move does in every game: the
// `bump` clip plays and the block's look leans a little toward the press
// and springs back. The lean moves the Visual only, not the object, so it
// never fights the fall, the sink or an effect that moves the block.
//
// Scene contract: on the block's object, beside its Player.

#include <optional>

#include "rolling/block_events.h"
#include "runtime/audio.h"
#include "runtime/component.h"
#include "runtime/math.h"

namespace tumble {

class Player;
class Visual;

class PressKeeper : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    AudioClip bump{"bump"};  // the knock of a refused press

    void awake() override;
    void fixedUpdate() override;

    // The press waiting for the block, if any.
    std::optional<RollDirection> kept() const { return kept_; }

private:
    // The arrow pressed, or the swipe let go, in this fixed step; the last one wins.
    std::optional<RollDirection> pressed(bool& swipe) const;
    void knock(RollDirection toward);
    Routine Lean(Vec3 toward, int id);
    void endLean();

    Player* player_ = nullptr;
    std::optional<RollDirection> kept_;
    bool keptSwipe_ = false;
    Visual* look_ = nullptr;
    Vec3 lookCenter_;  // the look's own centre, which a lean moves away from and back to
    int leans_ = 0;    // a newer lean (or a placement) ends the one before
};

}  // namespace tumble
