#include "rolling/press_keeper.h"

#include "rolling/player.h"
#include "rolling/win.h"
#include "runtime/game_object.h"
#include "runtime/input.h"
#include "runtime/scene.h"

namespace tumble {

const TypeInfo& PressKeeper::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<PressKeeper>("PressKeeper");
    return info;
}

void PressKeeper::awake() {
    player_ = gameObject().getComponent<Player>();
    EventBus& events = scene().events();
    events.listen<EffectStarted>(*this, [this](const EffectStarted& e) {
        // The reveal leaves the block where it is, under the player's control.
        if (e.effect != TileEffect::Reveal) kept_.reset();
    });
    // A roll that starts has taken whatever was pressed in its step: the
    // block's own poll may have run before this keeper's in that step, which
    // then saw the block busy with the very press.
    events.listen<RollStarted>(*this, [this](const RollStarted&) { kept_.reset(); });
    events.listen<BlockFell>(*this, [this](const BlockFell&) { kept_.reset(); });
    events.listen<BlockPlaced>(*this, [this](const BlockPlaced&) { kept_.reset(); });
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
    // Falling or sinking: the block is gone from the player's hands.
    if (player_->isDying() || Win::winning(scene())) return;
    bool swipe = false;
    if (std::optional<RollDirection> press = pressed(swipe)) {
        kept_ = press;
        keptSwipe_ = swipe;
    }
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
