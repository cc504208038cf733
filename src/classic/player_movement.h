#pragma once
// The tweened pivot controller: a second block controller, apart from the
// rolling block's. Every frame it watches the primary pointer; a drag that
// ends is classified as right, left, forward or backward, the pivot object
// is placed on the world x axis (right, left) or z axis (forward, backward)
// where a running coordinate of that direction says, the block becomes its
// child and the pivot turns 90 degrees in 0.5 s with a linear rotate tween.
// When the turn completes, OnAnimationComplete releases the block and zeroes
// the pivot; one second after the start the roll's routine stops every tween
// in the scene.
//
// The pivot coordinates advance alternately by 1 and by 2 per direction, so
// they follow a block that starts upright on the cell at the origin; where
// the pivot goes never depends on where the block is.
//
// A roll says BlockTipping when it starts and BlockTipped when its turn
// completes (classic/classic_events.h).
//
// One roll at a time: from the start of a roll until its routine's stop
// (1.0 s), `isMoving` is set and a drag ending then starts nothing. Without
// that guard the earlier routine's stop cut the later turn short, leaving
// the block tilted and stuck to the pivot.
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

    void awake() override;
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

private:
    void Swipe();
    // One row of the direction table, run for a matching drag.
    void Roll(classic::Tip direction);

    // Pointer positions in screen pixels (z = 0) and the normalised drag.
    Vec3 mouseDownPos, mouseUpPos, diffPos;
    bool isMoving = false;
    RigidBody* rb = nullptr;  // fetched at start, not used further
    // World x (right, left) or z (forward, backward) of the pivot for the
    // next roll of each direction, before its advance.
    float tempRight = 0, tempLeft = 0, tempForward = 0, tempBackward = 0;
    int swipedRight = 0;    // last horizontal roll: 1 right, 2 left
    int swipedForward = 0;  // last vertical roll: 1 forward, 2 backward
    // Parity per direction: 0 means the next roll advances by 1, 1 by 2.
    int countRight = 0, countLeft = 0, countForward = 0, countBackward = 0;
    std::optional<classic::Tip> tipping_;  // the roll whose turn is under way
};

}  // namespace tumble
