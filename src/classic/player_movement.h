#pragma once
// The tweened pivot controller: a second block controller, apart from the
// rolling block's. Every frame it watches the primary pointer and the keys;
// a drag that ends is classified as right, left, forward or backward (the
// arrow keys and W, A, S, D say the same: right and D right, up and W
// forward, ...), the pivot object is placed on the block's own bottom edge
// on that side, the block becomes its child and the pivot turns 90 degrees
// in 0.5 s with a linear rotate tween. When the turn completes,
// OnAnimationComplete releases the block and zeroes the pivot; one second
// after the start the roll's routine stops every tween in the scene.
//
// The pivot is found from where the block lies, not from counts of earlier
// drags: a drag tips the block over its edge on the drag's side whatever
// came before, so right then left rolls it back. A right or left pivot sits
// at z = 0 and a forward or backward one at x = 0, as they always did: the
// turn's axis runs along the edge, so where along it the pivot sits does
// not matter.
//
// A drag shorter than 3% of the screen's shorter side is a tap and tips
// nothing.
//
// One roll at a time: from the start of a roll until its routine's stop
// (1.0 s), `isMoving` is set. A drag or key made then is kept (a later one
// replaces it) and played as soon as the stop has run; starting it sooner
// would let the earlier routine's stop cut its turn short, leaving the block
// tilted and stuck to the pivot.
//
// Once the block can no longer tip (its course keeper calls lock(): it falls,
// or the end marker has it) a drag or key is refused: the block bumps a
// little toward it and the `bump` clip plays; a kept drag is dropped the
// same way.
//
// A roll says BlockTipping when it starts and BlockTipped when its turn
// completes (classic/classic_events.h).
//
// Scene contract: on the block's object, with its RigidBody; `pivotObject`
// set (checked at load).

#include <optional>
#include <vector>

#include "classic/classic_events.h"
#include "runtime/component.h"
#include "runtime/math.h"

namespace tumble {

class GameObject;
class RigidBody;

class PlayerMovement : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    GameObject* pivotObject = nullptr;      // placed, made the block's parent, turned
    std::vector<GameObject*> pivotPoints;   // designer-set; nothing reads it
    AudioClip bump{"bump"};                 // played for a drag or key that cannot tip

    void start() override;
    void update() override;

    // Called by the tween service when the pivot's turn completes: the block
    // leaves the pivot (keeping its world pose) and the pivot's rotation is zeroed.
    void OnAnimationComplete();

    // Turns the pivot to the Euler angles (degrees) over `time` seconds, then
    // after 1.0 s (whatever `time` is) clears `isMoving` and stops every tween.
    Routine Rotating(float Xdegrees, float Ydegrees, float Zdegrees, float time);

    // True from the start of a roll until its routine's stop.
    bool moving() const { return isMoving; }

    // The block takes no more tips; what asks for one from now on is refused.
    void lock();
    bool locked() const { return locked_; }

private:
    void Swipe();
    void Keys();
    // A drag or key asks for a tip: it rolls now, waits for the roll under
    // way to end, or is refused.
    void Ask(classic::Tip direction);
    // The block tips over its own edge on `direction`'s side.
    void Roll(classic::Tip direction);
    void Refuse(classic::Tip direction);
    Routine Bump(Vec3 toward, int id);
    // Puts the block back where it lies if a bump has it out of place.
    void EndBump();

    // Pointer positions in screen pixels (z = 0) and the normalised drag.
    Vec3 mouseDownPos, mouseUpPos, diffPos;
    bool isMoving = false;
    RigidBody* rb = nullptr;  // fetched at start, not used further
    int swipedRight = 0;    // last horizontal roll: 1 right, 2 left
    int swipedForward = 0;  // last vertical roll: 1 forward, 2 backward
    std::optional<classic::Tip> tipping_;  // the roll whose turn is under way
    std::optional<classic::Tip> kept_;     // asked for during a roll, played after it
    bool locked_ = false;
    Vec3 bumpOffset_;  // how far the running bump has the block from where it lies
    int bumps_ = 0;    // a newer bump (or a roll) ends the one before
};

}  // namespace tumble
