/*
 * Adds feedback and shortcuts around the paint game, mostly by listening to its events. The trail,
 * the counter and the knock subscribe in awake() and then act only when an event arrives, apart
 * from the counter's first reading in start(). The end-of-levels state and the burst are settled
 * once in start(), while the arrow keys are polled every frame and handed to NewInput. The
 * cube-movement service, the tween service and most linked objects may be absent, and the code
 * then skips that part.
 */
#include "paint/extras.h"

#include <charconv>
#include <utility>

#include "paint/level_manager.h"
#include "paint/new_input.h"
#include "paint/paint_events.h"
#include "runtime/cube_movement.h"
#include "runtime/game_object.h"
#include "runtime/input.h"
#include "runtime/physics.h"
#include "runtime/scene.h"
#include "runtime/visual.h"
#include "runtime/widgets.h"

namespace tumble {

const TypeInfo& PaintTrail::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<PaintTrail>("PaintTrail").field("color", &PaintTrail::color);
    return info;
}

void PaintTrail::awake() {
    scene().events().listen<paint::PaintEaten>(*this, [this](const paint::PaintEaten& e) {
        // Every trail hears every PaintEaten, so each answers only for its own cube. A tile
        // without a parent has no floor to colour.
        if (e.cube != &gameObject() || !e.cell) return;
        if (auto* floor = e.cell->getComponent<Visual>()) floor->color = color;
    });
}

const TypeInfo& PaintHud::typeInfo() {
    static const TypeInfo info =
        TypeInfo::describe<PaintHud>("PaintHud").field("moves", &PaintHud::moves).required().field("shown", &PaintHud::shown);
    return info;
}

void PaintHud::awake() {
    scene().events().listen<paint::CubesMoved>(*this, [this](const paint::CubesMoved& e) { show(e.moves); });
    scene().events().listen<CubesPutBack>(*this, [this](const CubesPutBack& e) { show(e.moves); });
}

void PaintHud::start() {
    // The count so far, for a HUD that comes in after the first step.
    const CubeMovement* service = scene().findFirst<CubeMovement>();
    show(service ? service->moves() : 0);
}

void PaintHud::show(int n) {
    // shown starts at -1, so a first count of 0 is still written. Without a label shown is left
    // alone, and a repeated count does not rebuild the text.
    if (n == shown || !moves) return;
    shown = n;
    moves->text = "MOVES " + std::to_string(n);
}

const TypeInfo& AllLevelsDone::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<AllLevelsDone>("AllLevelsDone")
                                     .field("hide", &AllLevelsDone::hide)
                                     .field("show", &AllLevelsDone::show)
                                     .field("replayLabel", &AllLevelsDone::replayLabel)
                                     .field("done", &AllLevelsDone::done)
                                     .op("Replay", &AllLevelsDone::Replay);
    return info;
}

std::string AllLevelsDone::replayScene() const {
    const std::string& name = scene().name();
    int n = 0;
    if (name.starts_with("Level")) {
        const char* end = name.data() + name.size();
        // The whole rest of the name must be a number: "Level7" gives 7, while "Level7b" stops at
        // the b and "Level" has no digits, so both fall back to 0.
        auto [next, error] = std::from_chars(name.data() + 5, end, n);
        if (error != std::errc() || next != end) n = 0;
    }
    std::string after = "Level" + std::to_string(n + 1);
    // From "Level7" this is "Level8" if the game has it; the last level, or a scene with another
    // kind of name, leads to "Level1".
    return n > 0 && scene().game().contains(after) ? after : "Level1";
}

void AllLevelsDone::start() {
    // The counter holds the next level to play, so a missing scene of that number means none is
    // left.
    done = !scene().game().contains("Level" + std::to_string(paint::readCounter(scene())));
    if (!done) return;
    for (GameObject* o : hide)
        if (o) o->setActive(false);
    if (show) show->setActive(true);
    // Dropping five characters is sound because replayScene() returns a name that begins with
    // "Level" in both outcomes.
    if (replayLabel) replayLabel->text = "Replay level " + replayScene().substr(5);
}

void AllLevelsDone::Replay() { scene().requestLoad(replayScene()); }

const TypeInfo& Burst::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<Burst>("Burst")
                                     .field("spread", &Burst::spread)
                                     .field("duration", &Burst::duration);
    return info;
}

void Burst::start() {
    // With reduced motion the confetti stays away rather than flying.
    if (scene().reducedMotion()) {
        for (GameObject* piece : gameObject().children()) piece->setActive(false);
        return;
    }
    TweenService* tweens = scene().services().tweens;
    if (!tweens) return;
    const Vec3 centre = gameObject().position();
    for (GameObject* piece : gameObject().children()) {
        // With a spread of 4, a piece 1 unit to the right of the centre ends 4 units to the right
        // and 1.5 higher than it began.
        const Vec3 out = centre + (piece->position() - centre) * spread + Vec3{0, 1.5f, 0};
        tweens->start({.target = piece, .kind = TweenKind::Move, .to = {out.x, out.y, out.z}, .duration = duration});
        tweens->start({.target = piece, .kind = TweenKind::Scale, .to = {0.05f, 0.05f, 0.05f}, .duration = duration});
    }
}

const TypeInfo& PaintBump::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<PaintBump>("PaintBump").field("clip", &PaintBump::clip);
    return info;
}

void PaintBump::awake() {
    scene().events().listen<paint::CubesBlocked>(*this, [this](const paint::CubesBlocked& e) {
        scene().playSound(clip);
        // The lean needs the service, but the knock has already sounded without it.
        if (auto* service = scene().findFirst<CubeMovement>()) service->bump(e.direction);
    });
}

const TypeInfo& PaintArrows::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<PaintArrows>("PaintArrows");
    return info;
}

void PaintArrows::start() { keys_ = gameObject().getComponent<NewInput>(); }

void PaintArrows::update() {
    if (!keys_) return;
    static constexpr std::pair<Key, Key> kArrows[] = {
        {Key::Up, Key::W}, {Key::Down, Key::S}, {Key::Left, Key::A}, {Key::Right, Key::D}};
    // Passing the letter on, not a direction, keeps both key sets on the same path through
    // NewInput.
    for (auto [arrow, letter] : kArrows)
        if (input().keyDown(arrow)) keys_->keyStep(letter);
}

}  // namespace tumble
