#include "classic/player_movement.h"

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
constexpr float kTurnTime = 0.5f;    // seconds per roll
constexpr double kStopAfter = 1.0;   // seconds from a roll's start to its stop
constexpr float kQuarter = 90.0f;

bool inBand(float v) { return -kBand < v && v < kBand; }

// Advances a running pivot coordinate by 1 or 2 in `sign`'s direction, as
// the parity counter says, and flips the counter.
float advance(float from, int& count, float sign) {
    float step = count == 1 ? 2.0f : 1.0f;
    count = count == 1 ? 0 : 1;
    return from + sign * step;
}

}  // namespace

const TypeInfo& PlayerMovement::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<PlayerMovement>("PlayerMovement")
                                     .field("pivotObject", &PlayerMovement::pivotObject)
                                     .required()
                                     .field("pivotPoints", &PlayerMovement::pivotPoints)
                                     .field("mouseDownPos", &PlayerMovement::mouseDownPos)
                                     .field("mouseUpPos", &PlayerMovement::mouseUpPos)
                                     .field("diffPos", &PlayerMovement::diffPos)
                                     .field("isMoving", &PlayerMovement::isMoving)
                                     .field("rb", &PlayerMovement::rb)
                                     .field("tempRight", &PlayerMovement::tempRight)
                                     .field("tempLeft", &PlayerMovement::tempLeft)
                                     .field("tempForward", &PlayerMovement::tempForward)
                                     .field("tempBackward", &PlayerMovement::tempBackward)
                                     .field("swipedRight", &PlayerMovement::swipedRight)
                                     .field("swipedForward", &PlayerMovement::swipedForward)
                                     .field("countRight", &PlayerMovement::countRight)
                                     .field("countLeft", &PlayerMovement::countLeft)
                                     .field("countForward", &PlayerMovement::countForward)
                                     .field("countBackward", &PlayerMovement::countBackward)
                                     .op("OnAnimationComplete", &PlayerMovement::OnAnimationComplete);
    return info;
}

void PlayerMovement::awake() {
    tempRight = -0.5f;
    tempLeft = 0.5f;
    tempForward = -0.5f;
    tempBackward = 0.5f;
}

void PlayerMovement::start() {
    mouseDownPos = {};
    mouseUpPos = {};
    diffPos = {};
    rb = gameObject().getComponent<RigidBody>();
}

void PlayerMovement::update() { Swipe(); }

void PlayerMovement::Swipe() {
    const FrameInput& in = input();
    if (in.pointerWentDown) mouseDownPos = {in.pointerPosition.x, in.pointerPosition.y, 0};
    if (!in.pointerWentUp) return;
    mouseUpPos = {in.pointerPosition.x, in.pointerPosition.y, 0};
    diffPos = (mouseUpPos - mouseDownPos).normalized();
    // A roll under way (until its routine's stop) takes no second one.
    if (isMoving) return;

    const float x = diffPos.x, y = diffPos.y;
    if (x > 0 && inBand(y))
        Roll(classic::Tip::Right);
    else if (x < 0 && inBand(y))
        Roll(classic::Tip::Left);
    else if (y > 0 && inBand(x))
        Roll(classic::Tip::Forward);
    else if (y < 0 && inBand(x))
        Roll(classic::Tip::Backward);
}

void PlayerMovement::Roll(classic::Tip direction) {
    if (!pivotObject) {
        scene().log("PlayerMovement on '" + gameObject().path() + "': no pivotObject; the drag starts nothing");
        return;
    }
    // Moving the pivot and hanging the block on it leave the pivot's angles as they are.
    const Vec3 e = pivotObject->eulerAngles();
    Vec3 pivot, turn;
    switch (direction) {
        case classic::Tip::Right:
            scene().log("Right");
            tempRight = advance(tempRight, countRight, +1);
            swipedRight = 1;
            pivot = {tempRight, 0, 0};
            turn = {e.x, e.y, -kQuarter};
            break;
        case classic::Tip::Left:
            scene().log("Left");
            tempLeft = advance(tempLeft, countLeft, -1);
            swipedRight = 2;
            pivot = {tempLeft, 0, 0};
            turn = {e.x, e.y, kQuarter};
            break;
        case classic::Tip::Forward:
            scene().log("forward");
            // After a backward roll the forward pivot takes the backward one's z.
            tempForward = swipedForward == 2 ? tempBackward : tempForward + (countForward == 1 ? 2.0f : 1.0f);
            countForward = countForward == 1 ? 0 : 1;
            swipedForward = 1;
            pivot = {0, 0, tempForward};
            turn = {kQuarter, e.y, e.z};
            break;
        case classic::Tip::Backward:
            scene().log("Backward");
            tempBackward = swipedForward == 1 ? tempForward : tempBackward - (countBackward == 1 ? 2.0f : 1.0f);
            countBackward = countBackward == 1 ? 0 : 1;
            swipedForward = 2;
            pivot = {0, 0, tempBackward};
            turn = {-kQuarter, e.y, e.z};
            break;
    }
    pivotObject->setPosition(pivot);
    gameObject().setParent(pivotObject);
    tipping_ = direction;
    scene().events().post(classic::BlockTipping{&gameObject(), direction});
    startRoutine(Rotating(turn.x, turn.y, turn.z, kTurnTime));
}

Routine PlayerMovement::Rotating(float Xdegrees, float Ydegrees, float Zdegrees, float time) {
    if (!isMoving && pivotObject) {
        startTween(scene(), {.target = pivotObject, .kind = TweenKind::Rotate,
                             .to = {.x = Xdegrees, .y = Ydegrees, .z = Zdegrees}, .duration = time,
                             .ease = "linear", .completionTarget = &gameObject(),
                             .completion = "OnAnimationComplete"});
        isMoving = true;
    }
    co_await seconds(kStopAfter);
    isMoving = false;
    stopAllTweens(scene());
}

void PlayerMovement::OnAnimationComplete() {
    gameObject().setParent(nullptr);
    if (pivotObject) pivotObject->setEulerAngles({0, 0, 0});
    if (tipping_) scene().events().post(classic::BlockTipped{&gameObject(), *tipping_});
    tipping_.reset();
}

}  // namespace tumble
