/*
 * Turns finger movement and key presses into steps of the cubes. Keys and swipes both end in
 * wallTestAndStep, which casts a ray and then either hands the direction to the CubeMovement
 * service or reports the step as blocked. The touch points fp and lp persist between frames, so a
 * swipe is judged only at its end, from what the earlier phases of the touch stored.
 */
#include "paint/new_input.h"

#include "boards/detect.h"
#include "paint/paint_events.h"
#include "runtime/cube_movement.h"
#include "runtime/game_object.h"
#include "runtime/input.h"
#include "runtime/physics.h"
#include "runtime/scene.h"

namespace tumble {

namespace {

constexpr Vec3 kLeft{-1, 0, 0}, kRight{1, 0, 0}, kForward{0, 0, 1}, kBack{0, 0, -1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

}  // namespace

const TypeInfo& NewInput::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<NewInput>("NewInput")
                                     .field("_detect2", &NewInput::_detect2)
                                     .required();
    return info;
}

bool NewInput::standing() const { return _detect2 && _detect2->isStanding; }

void NewInput::update() {
    for (const Touch& t : input().touches) {
        // Both points start together, so a tap that never moves measures 0 and steps nothing. Were
        // lp left alone, the tap would be measured against the end of the previous touch.
        if (t.phase == TouchPhase::Began) fp = lp = t.position;
        if (t.phase == TouchPhase::Moved) lp = t.position;
        if (t.phase == TouchPhase::Ended) swipe();
    }
    for (Key key : {Key::W, Key::S, Key::A, Key::D})
        if (input().keyDown(key)) keyStep(key);
}

void NewInput::keyStep(Key key) {
    struct KeyStep {
        Key key;
        Vec3 direction;
        Color color;
        const char* line;
    };
    static constexpr KeyStep kKeys[] = {
        {Key::W, kForward, kYellow, "<b>Forward</b>"},
        {Key::S, kBack, kGreen, "<b>Backward</b>"},
        {Key::A, kLeft, kRed, "<b>Left</b>"},
        {Key::D, kRight, kBlue, "<b>Right</b>"},
    };
    for (const KeyStep& k : kKeys) {
        if (k.key != key) continue;
        if (standing()) scene().log(k.line);
        wallTestAndStep(k.direction, k.color);
    }
}

void NewInput::swipe() {
    // Start minus end, so the signs run against the finger: going from x 300 to x 200 gives dx
    // 100, over 80, and steps left. Exactly 80 steps nothing.
    const float dx = fp.x - lp.x, dy = fp.y - lp.y;
    if (dx > kSwipe) {
        wallTestAndStep(kLeft, kRed);
        scene().log("left swipe here...");
    } else if (dx < -kSwipe) {
        wallTestAndStep(kRight, kBlue);
        scene().log("right swipe here...");
    } else if (dy < -kSwipe) {
        wallTestAndStep(kForward, kYellow);
        scene().log("up swipe here...");
    } else if (dy > kSwipe) {
        wallTestAndStep(kBack, kGreen);
        scene().log("down swipe here...");
    }
}

void NewInput::wallTestAndStep(Vec3 direction, Color blocked) {
    const float reach = standing() ? kReachStanding : kReach;
    const Vec3 origin = gameObject().position();
    // This scene's service: another scene in the process has its own.
    CubeMovement* service = scene().findFirst<CubeMovement>();
    if (!Physics::raycast(scene(), origin, direction, reach)) {
        if (service) service->Move(direction);
        return;
    }
    scene().drawRay(origin, direction, blocked, kRaySeconds);
    if (service && service->moving()) return;  // no step would be taken now: nothing was refused
    // The test only answers yes or no; the first hit along the same ray names the wall.
    auto hit = Physics::raycast(scene(), origin, direction);
    // The naming cast is given no reach, so it may meet something farther off than the wall test
    // allows; such a hit is not named, and the event goes out with an empty string.
    const bool named = hit && hit->collider && hit->distance <= reach;
    scene().events().post(paint::CubesBlocked{direction, named ? hit->collider->gameObject().name() : std::string()});
}

}  // namespace tumble
