#include "rolling/press_keeper.h"

#include "rolling/player.h"
#include "rolling/win.h"
#include "runtime/game_object.h"
#include "runtime/input.h"
#include "runtime/scene.h"
#include "runtime/visual.h"

#include <cmath>
#include <numbers>

namespace tumble {

namespace {

constexpr float kLeanReach = 0.08f;  // world units at the lean's deepest
constexpr float kLeanTime = 0.12f;   // seconds out and back, as the other games' knocks

Vec3 worldDirection(RollDirection d) {
    switch (d) {
        case RollDirection::Up: return {0, 0, 1};
        case RollDirection::Down: return {0, 0, -1};
        case RollDirection::Right: return {1, 0, 0};
        case RollDirection::Left: return {-1, 0, 0};
    }
    return {};
}

}  // namespace

const TypeInfo& PressKeeper::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<PressKeeper>("PressKeeper").field("bump", &PressKeeper::bump);
    return info;
}

void PressKeeper::awake() {
    player_ = gameObject().getComponent<Player>();
    look_ = gameObject().getComponent<Visual>();
    if (look_) lookCenter_ = look_->center;
    EventBus& events = scene().events();
    events.listen<EffectStarted>(*this, [this](const EffectStarted& e) {
        // The reveal leaves the block where it is, under the player's control.
        if (e.effect == TileEffect::Reveal || !kept_) return;
        knock(*kept_);
        kept_.reset();
    });
    // A roll that starts has taken whatever was pressed in its step: the
    // block's own poll may have run before this keeper's in that step, which
    // then saw the block busy with the very press.
    events.listen<RollStarted>(*this, [this](const RollStarted&) { kept_.reset(); });
    events.listen<BlockFell>(*this, [this](const BlockFell&) { kept_.reset(); });
    events.listen<BlockPlaced>(*this, [this](const BlockPlaced&) {
        kept_.reset();
        // A lean cut off by switching the block off must not stay in its look.
        endLean();
    });
}

void PressKeeper::fixedUpdate() {
    if (!player_) return;
    if (player_->atRest()) {
        // Player's own poll of this step has seen any key still held; the
        // request loses to the roll that started, as the block obeys only at rest.
        if (kept_) scene().events().post(RollKeptPress{*kept_, keptSwipe_});
        kept_.reset();
        return;
    }
    bool swipe = false;
    const std::optional<RollDirection> press = pressed(swipe);
    if (!press) return;
    // Falling or sinking: the block is gone from the player's hands.
    if (player_->isDying() || Win::winning(scene())) return knock(*press);
    kept_ = press;
    keptSwipe_ = swipe;
}

void PressKeeper::knock(RollDirection toward) {
    scene().playSound(bump);
    endLean();
    if (look_) startRoutine(Lean(worldDirection(toward), ++leans_));
}

Routine PressKeeper::Lean(Vec3 toward, int id) {
    for (float t = 0; id == leans_ && look_; t += deltaTime()) {
        const float along = t < kLeanTime ? kLeanReach * std::sin(std::numbers::pi_v<float> * t / kLeanTime) : 0;
        // The look's centre is in the block's own units, before its scale: a
        // world offset is turned back and divided by the scale on each axis
        // (an axis the sink has shrunk to nothing stays put).
        const GameObject& block = gameObject();
        const Vec3 local = block.rotation().inverse() * (toward * along);
        const Vec3 s = block.localScale();
        auto per = [](float v, float by) { return std::fabs(by) > 0.05f ? v / by : 0.0f; };
        look_->center = lookCenter_ + Vec3{per(local.x, s.x), per(local.y, s.y), per(local.z, s.z)};
        if (t >= kLeanTime) break;
        co_await nextFrame();
    }
}

void PressKeeper::endLean() {
    ++leans_;
    if (look_) look_->center = lookCenter_;
}

std::optional<RollDirection> PressKeeper::pressed(bool& swipe) const {
    static constexpr Key kArrows[] = {Key::Up, Key::Down, Key::Right, Key::Left};
    const FrameInput& in = input();
    std::optional<RollDirection> out;
    // Keys first, in the block's poll order: the first arrow down in this step.
    for (std::size_t i = 0; i < 4 && !out; ++i)
        if (in.keyDown(kArrows[i])) out = static_cast<RollDirection>(i);
    if (out) return out;
    for (const PointerEdge& edge : in.pointerEdges) {
        if (edge.down) continue;
        const Vec3 press{edge.pressedAt.x, edge.pressedAt.y, 0}, release{edge.position.x, edge.position.y, 0};
        if (std::optional<RollDirection> roll = swipeRoll(press, release, scene().screenSize())) {
            out = roll;
            swipe = true;
        }
    }
    return out;
}

}  // namespace tumble
