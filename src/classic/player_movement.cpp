/*
 * Turns drags and key presses into quarter rolls of a block about a pivot on its bottom edge. A
 * wish read by Swipe or Keys goes through Ask, which rolls, keeps or refuses it, and update()
 * plays a kept wish once the roll is over. Roll places the pivot and hangs the block on it,
 * Rotating runs the tween and holds isMoving for the length of the roll, and the tween calls
 * OnAnimationComplete by name to let the block go. Refused wishes run Bump, whose lean is tracked
 * in bumpOffset_ so that Roll can take it out before it measures the block.
 */
#include "classic/player_movement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "classic/block_bounds.h"
#include "runtime/game_object.h"
#include "runtime/input.h"
#include "runtime/physics.h"
#include "runtime/scene.h"
#include "runtime/tweens.h"

namespace tumble {

namespace {

// A drag is a direction when its normalised vector lies within this band of
// a screen axis (strictly): sin 14.48 degrees.
constexpr float kBand = 0.25f;
// The shortest drag, as a share of the screen's shorter side (as in the
// rolling-block game): a tap wobbles by a few pixels.
constexpr float kDeadZone = 0.03f;
// Must stay shorter than kStopAfter: the stop at 1.0 s ends every tween, so a turn still running
// then would never complete and the block would stay on the pivot.
constexpr float kTurnTime = 0.5f;    // seconds per roll
constexpr double kStopAfter = 1.0;   // seconds from a roll's start to its stop
constexpr float kQuarter = 90.0f;
// A refused tip: the block leans this far toward it and back.
constexpr float kBumpReach = 0.08f;
constexpr float kBumpTime = 0.12f;

bool inBand(float v) { return -kBand < v && v < kBand; }

struct KeyTip {
    Key key;
    classic::Tip tip;
};
constexpr KeyTip kKeys[] = {
    {Key::Right, classic::Tip::Right},   {Key::D, classic::Tip::Right},
    {Key::Left, classic::Tip::Left},     {Key::A, classic::Tip::Left},
    {Key::Up, classic::Tip::Forward},    {Key::W, classic::Tip::Forward},
    {Key::Down, classic::Tip::Backward}, {Key::S, classic::Tip::Backward},
};

// Only the lean of a refused tip uses this; a roll takes its direction from the edge it picks and
// the sign of its turn.
Vec3 worldDirection(classic::Tip tip) {
    switch (tip) {
        case classic::Tip::Right: return {1, 0, 0};
        case classic::Tip::Left: return {-1, 0, 0};
        case classic::Tip::Forward: return {0, 0, 1};
        case classic::Tip::Backward: return {0, 0, -1};
    }
    return {};
}

}  // namespace

// The op name must match the completion string given to the tween in Rotating, or the block is
// never released.
const TypeInfo& PlayerMovement::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<PlayerMovement>("PlayerMovement")
                                     .field("pivotObject", &PlayerMovement::pivotObject)
                                     .required()
                                     .field("pivotPoints", &PlayerMovement::pivotPoints)
                                     .field("bump", &PlayerMovement::bump)
                                     .field("mouseDownPos", &PlayerMovement::mouseDownPos)
                                     .field("mouseUpPos", &PlayerMovement::mouseUpPos)
                                     .field("diffPos", &PlayerMovement::diffPos)
                                     .field("isMoving", &PlayerMovement::isMoving)
                                     .field("rb", &PlayerMovement::rb)
                                     .field("swipedRight", &PlayerMovement::swipedRight)
                                     .field("swipedForward", &PlayerMovement::swipedForward)
                                     .op("OnAnimationComplete", &PlayerMovement::OnAnimationComplete);
    return info;
}

void PlayerMovement::start() {
    mouseDownPos = {};
    mouseUpPos = {};
    diffPos = {};
    rb = gameObject().getComponent<RigidBody>();
}

void PlayerMovement::update() {
    // Runs before this frame's input is read, so the older wish goes first. kept_ is emptied
    // before Roll, so one wish gives one roll.
    if (kept_ && !isMoving && !locked_) {
        classic::Tip next = *kept_;
        kept_.reset();
        Roll(next);
    }
    Swipe();
    Keys();
}

void PlayerMovement::Swipe() {
    const FrameInput& in = input();
    if (in.pointerWentDown) mouseDownPos = {in.pointerPosition.x, in.pointerPosition.y, 0};
    if (!in.pointerWentUp) return;
    mouseUpPos = {in.pointerPosition.x, in.pointerPosition.y, 0};
    const Vec3 drag = mouseUpPos - mouseDownPos;
    // diffPos is stored even for a drag that turns out too short.
    diffPos = drag.normalized();
    const Vec2 screen = scene().screenSize();
    // On a 1280 by 720 screen the limit is 0.03 * 720 = 21.6 pixels.
    if (drag.length() < kDeadZone * std::min(screen.x, screen.y)) return;

    const float x = diffPos.x, y = diffPos.y;
    // A drag of (100, 10) normalises to about (0.995, 0.0995) and goes right. A diagonal such as
    // (0.71, 0.71) has neither part inside the band and asks for nothing.
    if (x > 0 && inBand(y))
        Ask(classic::Tip::Right);
    else if (x < 0 && inBand(y))
        Ask(classic::Tip::Left);
    else if (y > 0 && inBand(x))
        Ask(classic::Tip::Forward);
    else if (y < 0 && inBand(x))
        Ask(classic::Tip::Backward);
}

void PlayerMovement::Keys() {
    const FrameInput& in = input();
    // No early exit: if several keys report down during a roll, the one latest in the table is
    // kept.
    for (const KeyTip& k : kKeys)
        if (in.keyDown(k.key)) Ask(k.tip);
}

void PlayerMovement::Ask(classic::Tip direction) {
    // Tested before isMoving, so a wish made in mid-roll after lock() is refused at once instead
    // of being kept for a roll that may not come.
    if (locked_) {
        Refuse(direction);
        return;
    }
    if (isMoving) {
        kept_ = direction;  // the latest wish wins; one is kept, never a queue
        return;
    }
    Roll(direction);
}

void PlayerMovement::lock() {
    locked_ = true;
    // The player's waiting wish gets its knock here, since update() plays nothing once locked_ is
    // set. A second lock() finds kept_ empty and stays silent.
    if (kept_) Refuse(*kept_);
    kept_.reset();
}

void PlayerMovement::Roll(classic::Tip direction) {
    if (!pivotObject) {
        scene().log("PlayerMovement on '" + gameObject().path() + "': no pivotObject; the drag starts nothing");
        return;
    }
    // Must come before the bounds are read: a lean of up to 0.08 would otherwise shift the edge
    // the pivot is placed on.
    EndBump();
    // Moving the pivot and hanging the block on it leave the pivot's angles as they are.
    const Vec3 e = pivotObject->eulerAngles();
    const classic::Box b = classic::worldBounds(gameObject());
    const float bottom = classic::toHalfUnit(b.min.y);
    Vec3 pivot, turn;
    switch (direction) {
        case classic::Tip::Right:
            scene().log("Right");
            swipedRight = 1;
            pivot = {classic::toHalfUnit(b.max.x), bottom, 0};
            // A turn of -90 degrees about z carries up (+y) over to +x, which is right; the other
            // three cases follow the same rule. Only the turning axis is replaced, the other two
            // angles stay as read.
            turn = {e.x, e.y, -kQuarter};
            break;
        case classic::Tip::Left:
            scene().log("Left");
            swipedRight = 2;
            pivot = {classic::toHalfUnit(b.min.x), bottom, 0};
            turn = {e.x, e.y, kQuarter};
            break;
        case classic::Tip::Forward:
            scene().log("forward");
            swipedForward = 1;
            pivot = {0, bottom, classic::toHalfUnit(b.max.z)};
            turn = {kQuarter, e.y, e.z};
            break;
        case classic::Tip::Backward:
            scene().log("Backward");
            swipedForward = 2;
            pivot = {0, bottom, classic::toHalfUnit(b.min.z)};
            turn = {-kQuarter, e.y, e.z};
            break;
    }
    // The pivot moves first and takes the block after; in the other order the move would drag the
    // block along.
    pivotObject->setPosition(pivot);
    gameObject().setParent(pivotObject);
    tipping_ = direction;
    scene().events().post(classic::BlockTipping{&gameObject(), direction});
    startRoutine(Rotating(turn.x, turn.y, turn.z, kTurnTime));
}

void PlayerMovement::Refuse(classic::Tip direction) {
    // The sound plays for every refusal, even when no lean follows.
    scene().playSound(bump);
    // A block on the pivot is turning already; only a resting one leans.
    if (gameObject().parent() == pivotObject && pivotObject) return;
    // The raised count retires a bump still running, and the new one takes over its offset.
    startRoutine(Bump(worldDirection(direction), ++bumps_));
}

Routine PlayerMovement::Bump(Vec3 toward, int id) {
    // The lean is added to and taken from the block's position as it goes,
    // so a fall or a sink that moves the block meanwhile keeps its own way.
    for (float t = 0; id == bumps_; t += deltaTime()) {
        // Half a sine wave: nothing at 0 s, the full 0.08 at 0.06 s, and exactly 0 from 0.12 s on,
        // so the last step brings the block back whatever the frame times were.
        const float along = t < kBumpTime ? kBumpReach * std::sin(std::numbers::pi_v<float> * t / kBumpTime) : 0;
        const Vec3 offset = toward * along;
        // Adds the new offset and removes the last one. Since bumpOffset_ is shared, the first
        // step of a newer bump also removes what an older one left.
        gameObject().setPosition(gameObject().position() + offset - bumpOffset_);
        bumpOffset_ = offset;
        if (t >= kBumpTime) break;
        co_await nextFrame();
    }
}

void PlayerMovement::EndBump() {
    // Raised even when there is no offset, so a bump still waiting for its next frame ends without
    // moving the block again.
    ++bumps_;
    if (bumpOffset_ == Vec3{}) return;
    gameObject().setPosition(gameObject().position() - bumpOffset_);
    bumpOffset_ = {};
}

Routine PlayerMovement::Rotating(float Xdegrees, float Ydegrees, float Zdegrees, float time) {
    if (!isMoving && pivotObject) {
        startTween(scene(), {.target = pivotObject, .kind = TweenKind::Rotate,
                             .to = {.x = Xdegrees, .y = Ydegrees, .z = Zdegrees}, .duration = time,
                             .ease = "linear", .completionTarget = &gameObject(),
                             .completion = "OnAnimationComplete"});
        isMoving = true;
    }
    // Counted from the start of the roll, so a 0.5 s turn is followed by about half a second of
    // rest before the next roll.
    co_await seconds(kStopAfter);
    isMoving = false;
    stopAllTweens(scene());
}

void PlayerMovement::OnAnimationComplete() {
    // The block leaves before the pivot is zeroed; still attached, it would swing back with the
    // pivot.
    gameObject().setParent(nullptr);
    if (pivotObject) pivotObject->setEulerAngles({0, 0, 0});
    if (tipping_) scene().events().post(classic::BlockTipped{&gameObject(), *tipping_});
    tipping_.reset();
}

}  // namespace tumble
