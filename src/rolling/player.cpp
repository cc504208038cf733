#include "rolling/player.h"

#include <algorithm>

#include "rolling/ad_manager.h"
#include "rolling/additional_features.h"
#include "rolling/canvas_script.h"
#include "rolling/level.h"
#include "rolling/win.h"
#include "runtime/audio.h"
#include "runtime/game_object.h"
#include "runtime/input.h"
#include "runtime/physics.h"
#include "runtime/scene.h"

namespace tumble {

namespace {

// One row per roll direction: where its pivot must lie and how it turns.
// A pivot lies more than 0.2 below the block and more than 0.2 beyond it
// along the roll; the tests widen to double before adding the margin, so a
// marker exactly 0.2 away in float never qualifies by rounding luck.
struct RollRule {
    int axisIndex;  // 0: x, 2: z, the coordinate compared with the marker's
    int sign;       // +1: the pivot lies toward +axis, -1: toward -axis
    Vec3 axis;      // world axis of the turn
    float angleSign;
};

constexpr double kPivotMargin = 0.2;

const RollRule& ruleFor(int direction) {
    // Up (+z), Down (-z), Right (+x), Left (-x). A positive angle about x
    // carries +y toward +z; about z it carries +x toward +y.
    static const RollRule rules[] = {
        {2, +1, {1, 0, 0}, +1.0f},
        {2, -1, {1, 0, 0}, -1.0f},
        {0, +1, {0, 0, 1}, -1.0f},
        {0, -1, {0, 0, 1}, +1.0f},
    };
    return rules[direction];
}

double coordinate(Vec3 v, int index) { return index == 0 ? static_cast<double>(v.x) : static_cast<double>(v.z); }

bool isPivot(const RollRule& rule, Vec3 block, Vec3 marker) {
    double b = coordinate(block, rule.axisIndex), m = coordinate(marker, rule.axisIndex);
    bool beyond = rule.sign > 0 ? b + kPivotMargin < m : b - kPivotMargin > m;
    bool below = static_cast<double>(block.y) - kPivotMargin > static_cast<double>(marker.y);
    return beyond && below;
}

// The swipe table: the first rule that holds wins, so a 45-degree swipe is
// horizontal. `diffPos` is press minus release, so a pointer moved left gives x > 0.
constexpr float kSwipeBand = 0.75f;
// The shortest swipe, as a share of the screen's shorter side.
constexpr float kDeadZone = 0.03f;

}  // namespace

std::optional<RollDirection> swipeRoll(Vec3 press, Vec3 release, Vec2 screen) {
    const Vec3 drag = press - release;
    // A tap wobbles by a few pixels; only a drag past the dead zone is a swipe.
    if (drag.length() < kDeadZone * std::min(screen.x, screen.y)) return std::nullopt;
    const Vec3 d = drag.normalized();
    const float x = d.x, y = d.y;
    const bool flatY = -kSwipeBand < y && y < kSwipeBand;
    const bool flatX = -kSwipeBand < x && x < kSwipeBand;
    if (x > 0 && flatY) return RollDirection::Left;
    if (x < 0 && flatY) return RollDirection::Right;
    if (y > 0 && flatX) return RollDirection::Down;
    if (y < 0 && flatX) return RollDirection::Up;
    return std::nullopt;
}

const char* swipeLogLine(RollDirection direction) {
    switch (direction) {
        case RollDirection::Left: return "Left";
        case RollDirection::Right: return "Right";
        case RollDirection::Down: return "Backward";
        case RollDirection::Up: return "Forward";
    }
    return "";
}

Player* Player::instance = nullptr;

const TypeInfo& Player::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<Player>("Player")
                                     .field("startPos", &Player::startPos)
                                     .field("startScale", &Player::startScale)
                                     .field("startRot", &Player::startRot)
                                     .field("readyTurn", &Player::readyTurn)
                                     .field("speed", &Player::speed)
                                     .atLeast(1)  // 0 never turns, below 0 spins for ever
                                     .field("turningPoints", &Player::turningPoints)
                                     .field("dying", &Player::dying)
                                     .field("fSpeed", &Player::fSpeed)
                                     .field("downPos", &Player::downPos)
                                     .field("upPos", &Player::upPos)
                                     .field("diffPos", &Player::diffPos)
                                     .field("rb", &Player::rb)
                                     .field("CScript", &Player::CScript)
                                     .field("addFeatures", &Player::addFeatures)
                                     .field("lvlScript", &Player::lvlScript)
                                     .op("WinSound", &Player::WinSound)
                                     .op("Placed", &Player::Placed)
                                     .classValue("instance", &Player::instance);
    return info;
}

void Player::awake() {
    publish(instance);
    scene().events().listen<PutBlockBack>(*this, [this](const PutBlockBack& back) {
        if (!atRest()) return;
        GameObject& block = gameObject();
        block.setRotation(back.pose.rotation);
        block.setPosition(back.pose.position);
        block.setLocalScale(back.pose.scale);
    });
    scene().events().listen<RollKeptPress>(*this, [this](const RollKeptPress& kept) {
        if (!atRest()) return;
        if (kept.swipe) scene().log(swipeLogLine(kept.direction));
        startRoutine(Roll(kept.direction));
    });
}

void Player::start() {
    GameObject& block = gameObject();
    startPos = block.position();
    startRot = block.rotation();
    startScale = block.localScale();
    fSpeed = static_cast<float>(speed);
    rb = block.getComponent<RigidBody>();
    CScript = CanvasScript::instance;
    addFeatures = AdditionalFeatures::instance;
    lvlScript = Level::instance;
}

// --- input ------------------------------------------------------------------

void Player::fixedUpdate() {
    const int arrow = heldArrowToRoll();
    if (!readyTurn || Win::winning(scene())) return Swipe(false);
    const FrameInput& in = input();
    const bool anyHeld = in.key(Key::Up) || in.key(Key::Down) || in.key(Key::Right) || in.key(Key::Left);
    if (!anyHeld) return Swipe(true);
    // A held arrow waiting for its repeat still keeps the pointer out.
    if (arrow >= 0) {
        holdRolled_[static_cast<std::size_t>(arrow)] = true;
        startRoutine(Roll(static_cast<RollDirection>(arrow)));
    }
    Swipe(false);
}

int Player::heldArrowToRoll() {
    static constexpr Key kArrows[] = {Key::Up, Key::Down, Key::Right, Key::Left};
    const FrameInput& in = input();
    const double now = time();
    int first = -1;
    for (std::size_t i = 0; i < 4; ++i) {
        const Key k = kArrows[i];
        // A press seen, or a hold whose press fell in steps this poll did not run.
        if (in.keyDown(k) || (in.key(k) && pressedAt_[i] < 0)) {
            pressedAt_[i] = now;
            holdRolled_[i] = false;
        }
        if (!in.key(k)) pressedAt_[i] = -1;
        if (first < 0 && in.key(k)) first = static_cast<int>(i);
    }
    if (first < 0) return -1;
    const std::size_t f = static_cast<std::size_t>(first);
    // Small slack so frame-time sums just under the delay still count.
    if (holdRolled_[f] && now - pressedAt_[f] < kRepeatDelay - 1e-6) return -1;
    return first;
}

void Player::Swipe(bool mayRoll) {
    // A press is recorded whenever the pointer goes down, rolling or not, so
    // a swipe begun during a roll is measured from its own start. Each
    // release is measured from its own press; the first one that makes a
    // swipe starts the roll, whose first step shuts the gate for the rest.
    for (const PointerEdge& edge : input().pointerEdges) {
        if (edge.down) {
            downPos = {edge.position.x, edge.position.y, 0};
            continue;
        }
        if (!mayRoll || !readyTurn) continue;
        downPos = {edge.pressedAt.x, edge.pressedAt.y, 0};
        upPos = {edge.position.x, edge.position.y, 0};
        SwipeFrom(downPos, upPos);
    }
}

void Player::SwipeFrom(Vec3 press, Vec3 release) {
    diffPos = (press - release).normalized();
    const std::optional<RollDirection> roll = swipeRoll(press, release, scene().screenSize());
    if (!roll) return;
    scene().log(swipeLogLine(*roll));
    startRoutine(Roll(*roll));
}

// --- rolls ------------------------------------------------------------------

Routine Player::Up() { return Roll(RollDirection::Up); }
Routine Player::Down() { return Roll(RollDirection::Down); }
Routine Player::Right() { return Roll(RollDirection::Right); }
Routine Player::Left() { return Roll(RollDirection::Left); }

Routine Player::Roll(RollDirection direction) {
    const RollRule& rule = ruleFor(static_cast<int>(direction));
    readyTurn = false;
    const BlockPose from = pose();
    scene().events().post(RollStarted{direction, from});

    // The last qualifying marker wins; with none the block swings about the origin.
    Vec3 pos;
    for (GameObject* marker : turningPoints) {
        if (!marker) continue;  // an authoring gap: skip it rather than crash
        Vec3 m = marker->position();
        if (isPivot(rule, gameObject().position(), m)) pos = m;
    }

    // `speed` is read afresh each step, `fSpeed` was fixed at start: no snapping,
    // so speeds that do not divide 90 overshoot (7: 13 steps, 91 degrees).
    int i = 0;
    gameObject().rotateAround(pos, rule.axis, rule.angleSign * fSpeed);
    co_await nextFrame();
    while (true) {
        i += speed;
        if (i >= 90) break;
        gameObject().rotateAround(pos, rule.axis, rule.angleSign * fSpeed);
        co_await nextFrame();
    }
    scene().events().post(RollEnded{direction, from, pose()});
    TurnCompleted();
}

void Player::TurnCompleted() {
    // A respawn or a level completion owns the block now: stay disarmed, silent.
    if (dying || Win::winning(scene())) return;
    if (CScript && CScript->audioSource) CScript->audioSource->PlayOneShot(CScript->swipe);
    readyTurn = true;
}

// --- contacts and respawn -----------------------------------------------------

void Player::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.compareTag("Die")) {
        scene().events().post(BlockFell{FallCause::KillVolume});
        startRoutine(Respawn());
    } else if (o.compareTag("Feature1")) {
        // Once for good: nothing switches the trigger on again.
        other.setEnabled(false);
        if (!addFeatures) return;
        for (Level* level : activeLevels()) addFeatures->Feature1(level->featureTilesParent, level->wallsParent);
    }
}

Routine Player::Respawn() {
    if (CScript && CScript->audioSource) CScript->audioSource->PlayOneShot(CScript->fail);
    dying = true;
    readyTurn = false;
    if (rb) rb->setKinematic(false);
    co_await seconds(0.5);

    if (auto* ads = scene().findFirst<AdManager>()) ads->ShowAds();
    co_await seconds(1.5);

    if (rb) rb->setKinematic(true);
    GameObject& block = gameObject();
    block.setRotation(startRot);
    // With no active level the block stays where the fall left it.
    for (Level* level : activeLevels())
        if (level->playerPos) block.setPosition(level->playerPos->position() + Vec3{0, 1, 0});
    block.setLocalScale(startScale);
    dying = false;
    readyTurn = true;
    scene().events().post(CScript ? CScript->placement(PlaceCause::Respawn) : BlockPlaced{PlaceCause::Respawn});
}

void Player::Placed() {
    dying = false;
    // A tile effect still under way would carry the placed block off again.
    AdditionalFeatures* effects = addFeatures ? addFeatures : AdditionalFeatures::instance;
    if (effects) effects->EndEffects(gameObject());
    // The screen flow may place the block before its first start().
    RigidBody* body = rb ? rb : gameObject().getComponent<RigidBody>();
    if (body) body->setKinematic(true);
}

bool Player::atRest() const { return readyTurn && enabled() && !dying && !Win::winning(scene()); }

BlockPose Player::pose() const {
    const GameObject& block = gameObject();
    return {block.position(), block.rotation(), block.localScale()};
}

std::vector<Level*> Player::activeLevels() const {
    return CScript ? levelsInPlay(CScript->levels) : std::vector<Level*>{};
}

// --- inert operations -----------------------------------------------------------

void Player::WinSound() {}

Routine Player::HintBtnPressed() { return {}; }

}  // namespace tumble
