#include "rolling/additional_features.h"

#include <algorithm>
#include <cmath>

#include "rolling/canvas_script.h"
#include "rolling/level.h"
#include "rolling/player.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/tweens.h"

namespace tumble {

namespace {

// Timings of the effects, seconds.
constexpr float kInShrink = 0.5f, kInGrow = 1.0f;
constexpr double kInWait = 1.5;
constexpr float kResize = 0.2f;
constexpr double kResizeWait = 1.0;
constexpr float kSlideMove = 0.2f;
constexpr double kSlideWait = 1.0;
// The block reappears this far above the exit tile.
constexpr float kExitRaise = 0.2f;

// Slide directions are world axes, matched by exact name.
struct SlideRule {
    std::string_view name;
    float dx, dz;
};
constexpr SlideRule kSlideRules[] = {
    {"Left", -1, 0},
    {"Right", 1, 0},
    {"Forward", 0, 1},
    {"Backward", 0, -1},
};

// A linear tween; axes left out of `to` keep their values.
void tween(Scene& scene, GameObject* target, TweenKind kind, TweenAxes to, float duration) {
    startTween(scene, {.target = target, .kind = kind, .to = to, .duration = duration, .ease = "linear"});
}

// Each effect gives the controls back at its own end, even while another runs.
void giveControlsBack(Player* controls) {
    if (controls) controls->setEnabled(true);
}

}  // namespace

AdditionalFeatures* AdditionalFeatures::instance = nullptr;

const TypeInfo& AdditionalFeatures::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<AdditionalFeatures>("AdditionalFeatures")
                                     .field("lvlScript", &AdditionalFeatures::lvlScript)
                                     .field("cScript", &AdditionalFeatures::cScript)
                                     .classValue("instance", &AdditionalFeatures::instance);
    return info;
}

void AdditionalFeatures::awake() {
    publish(instance);
    cScript = scene().findFirst<CanvasScript>();
}

void AdditionalFeatures::start() { lvlScript = Level::instance; }

void AdditionalFeatures::Feature1(GameObject* FeaturedObj, GameObject* WallsObj) {
    // At once: the reveal starts and ends in this call.
    scene().events().post(EffectStarted{TileEffect::Reveal});
    scene().events().post(EffectEnded{TileEffect::Reveal});
    if (FeaturedObj)
        for (GameObject* tile : FeaturedObj->children()) tile->setActive(true);
    // Always the first wall, also on a second call.
    if (WallsObj && !WallsObj->children().empty()) WallsObj->children().front()->setActive(false);
}

int AdditionalFeatures::placements(const GameObject* block) const {
    auto it = placements_.find(block);
    return it == placements_.end() ? 0 : it->second;
}

void AdditionalFeatures::EndEffects(GameObject& playerObj) {
    ++placements_[&playerObj];
    stopTweensOf(scene(), playerObj);
    giveControlsBack(playerObj.getComponent<Player>());
    auto it = running_.find(&playerObj);
    if (it == running_.end()) return;
    for (TileEffect effect : it->second) scene().events().post(EffectEnded{effect, true});
    running_.erase(it);
}

void AdditionalFeatures::began(const GameObject* block, TileEffect effect) {
    running_[block].push_back(effect);
    scene().events().post(EffectStarted{effect});
}

void AdditionalFeatures::ended(GameObject* block, TileEffect effect) {
    giveControlsBack(block->getComponent<Player>());
    auto it = running_.find(block);
    if (it == running_.end()) return;
    auto& effects = it->second;
    if (auto e = std::find(effects.begin(), effects.end(), effect); e != effects.end()) effects.erase(e);
    if (effects.empty()) running_.erase(it);
    scene().events().post(EffectEnded{effect});
}

GameObject* AdditionalFeatures::levelWithoutExit() const {
    // The last active level decides the exit, so it alone counts here.
    GameObject* last = nullptr;
    if (cScript)
        for (GameObject* level : cScript->levels)
            if (level && level->activeInHierarchy()) last = level;
    if (!last) return nullptr;
    auto* board = last->getComponent<Level>();
    bool hasExit = board && board->featuredTiles.size() >= 2 && board->featuredTiles[1];
    return hasExit ? nullptr : last;
}

Routine AdditionalFeatures::InandOut(GameObject* playerObj, Vec3 pos) {
    const int placed = placements(playerObj);
    // Sinking with nowhere to come up would grow the block back into the
    // same tile and start again for ever: it stays, and is played on.
    if (GameObject* level = levelWithoutExit()) {
        scene().log("level '" + level->path() + "' has no exit tile (second feature tile); the block stays");
        giveControlsBack(playerObj->getComponent<Player>());
        co_return;
    }
    began(playerObj, TileEffect::DropThrough);
    tween(scene(), playerObj, TweenKind::Scale, {.x = 0.0f}, kInShrink);
    tween(scene(), playerObj, TweenKind::Move, {pos.x, 0.0f, pos.z}, kInShrink);
    co_await seconds(kInWait);
    if (placements(playerObj) != placed) co_return;

    // The exit is the second feature tile of the active level; the last active level wins.
    if (cScript)
        for (Level* board : levelsInPlay(cScript->levels))
            if (board->featuredTiles.size() >= 2 && board->featuredTiles[1])
                playerObj->setPosition(board->featuredTiles[1]->position() - Vec3{0, -kExitRaise, 0});
    tween(scene(), playerObj, TweenKind::Scale, {.x = 2.0f}, kInGrow);
    tween(scene(), playerObj, TweenKind::Move, {.y = 1.0f}, kInGrow);
    co_await seconds(kInWait);
    if (placements(playerObj) != placed) co_return;
    ended(playerObj, TileEffect::DropThrough);
}

Routine AdditionalFeatures::ScaleDown(GameObject* playerObj, Vec3 pos) {
    return Resize(playerObj, pos, 1.0f, 0.5f, TileEffect::Shrink);
}

Routine AdditionalFeatures::ScaleUp(GameObject* playerObj, Vec3 pos) {
    return Resize(playerObj, pos, 2.0f, 1.0f, TileEffect::Grow);
}

Routine AdditionalFeatures::Resize(GameObject* playerObj, Vec3 pos, float length, float height, TileEffect effect) {
    const int placed = placements(playerObj);
    began(playerObj, effect);
    tween(scene(), playerObj, TweenKind::Scale, {.x = length}, kResize);
    tween(scene(), playerObj, TweenKind::Move, {pos.x, height, pos.z}, kResize);
    co_await seconds(kResizeWait);
    if (placements(playerObj) != placed) co_return;
    // Every tween in the scene, also another effect's that is still under way.
    stopAllTweens(scene());
    ended(playerObj, effect);
}

Routine AdditionalFeatures::Slide(GameObject* playerObj, std::string direction) {
    const int placed = placements(playerObj);
    began(playerObj, TileEffect::Slide);
    for (const SlideRule& rule : kSlideRules) {
        if (direction != rule.name) continue;
        // Float sums, then round half to even: a chain read mid-move lands by this rule.
        Vec3 at = playerObj->position();
        float x = std::nearbyint(at.x + rule.dx);
        float z = std::nearbyint(at.z + rule.dz);
        tween(scene(), playerObj, TweenKind::Move, {x, 1.0f, z}, kSlideMove);
        break;
    }
    co_await seconds(kSlideWait);
    if (placements(playerObj) != placed) co_return;
    ended(playerObj, TileEffect::Slide);
}

}  // namespace tumble
