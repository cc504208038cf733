#include "rolling/win.h"

#include <cmath>

#include "rolling/ad_manager.h"
#include "rolling/additional_features.h"
#include "rolling/block_events.h"
#include "rolling/canvas_script.h"
#include "rolling/level.h"
#include "rolling/player.h"
#include "rolling/progress.h"
#include "runtime/audio.h"
#include "runtime/game_object.h"
#include "runtime/physics.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"

namespace tumble {

namespace {

constexpr int kSinkSteps = 40;        // frames, not seconds: the sink follows the frame rate
constexpr float kSinkScaleStep = 0.05f;  // local scale x lost per frame
constexpr float kSinkDrop = 0.025f;      // height lost per frame
constexpr double kPanelDelay = 0.05;     // seconds between the last sink step and the panel

// The number of a level object, or a log line: a board named otherwise has
// no number and so no next level and no place in Win::playedLvl.
std::optional<int> numberOf(Scene& scene, const GameObject& level, std::string_view what) {
    auto number = progress::levelNumber(level.name());
    if (!number) scene.log("level object '" + level.path() + "' is not named by a level number; " + std::string(what));
    return number;
}

}  // namespace

const TypeInfo& Win::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<Win>("Win")
                                     .field("nextLevelPanel", &Win::nextLevelPanel)
                                     .field("finishedLvl", &Win::finishedLvl)
                                     .field("CScript", &Win::CScript)
                                     .field("lvlScript", &Win::lvlScript)
                                     .field("playerScript", &Win::playerScript)
                                     .field("addFeatures", &Win::addFeatures)
                                     .field("adsManager", &Win::adsManager)
                                     .field("playerObj", &Win::playerObj)
                                     .op("TuringLevelCompletePanelOn", &Win::TuringLevelCompletePanelOn)
                                     .op("SavingLevels", &Win::SavingLevels)
                                     .classValue("winning", [](const Scene& s) -> Value { return winning(s); })
                                     .classValue("playedLvl", [](const Scene& s) -> Value { return playedLvl(s); });
    return info;
}

bool Win::winning(const Scene& scene) { return scene.state<WinState>().winning; }

int Win::playedLvl(const Scene& scene) { return scene.session<WinRecord>().playedLvl; }

void Win::start() {
    playerObj = gameObject().parent();
    playerScript = playerObj ? playerObj->getComponent<Player>() : nullptr;
    CScript = CanvasScript::instance;
    lvlScript = Level::instance;
    addFeatures = AdditionalFeatures::instance;
    adsManager = AdManager::instance;
}

void Win::onTriggerEnter(Collider& other) {
    if (winning(scene()) || !playerObj) return;
    GameObject& tile = other.gameObject();
    const std::string& tag = tile.tag();

    if (tag == "Hole") {
        // A block that fell off (or broke a tile) may drop through the hole on
        // its way down; that is a fall, not a win.
        if (playerScript && playerScript->isDying()) return;
        // Truncation toward zero: 2.0 up to (not including) 3.0 is the normal form.
        if (std::trunc(playerObj->localScale().x) == 2.0f) {
            scene().state<WinState>().winning = true;
            scene().events().post(LevelCompleting{});
            startRoutine(Complete());
        }
        return;
    }

    bool special = tag == "In" || tag == "ScaleDown" || tag == "ScaleUp" || tag == "Slide";
    if (!special) return;
    // Taking the controls without an effect to give them back would lock the block for good.
    if (!addFeatures || !addFeatures->gameObject().activeInHierarchy()) {
        scene().log("tile '" + tile.path() + "': no active AdditionalFeatures to run its effect");
        return;
    }
    if (playerScript) playerScript->setEnabled(false);

    if (tag == "Slide") {
        // The first child's name is the direction; a tile without one slides nowhere.
        std::string direction;
        if (tile.children().empty())
            scene().log("Slide tile '" + tile.path() + "' has no direction child; the block stays");
        else
            direction = tile.children().front()->name();
        addFeatures->startRoutine(addFeatures->Slide(playerObj, direction), *playerObj);
        return;
    }
    Vec3 pos = tile.position();
    if (tag == "In")
        addFeatures->startRoutine(addFeatures->InandOut(playerObj, pos), *playerObj);
    else if (tag == "ScaleDown")
        addFeatures->startRoutine(addFeatures->ScaleDown(playerObj, pos), *playerObj);
    else
        addFeatures->startRoutine(addFeatures->ScaleUp(playerObj, pos), *playerObj);
}

Routine Win::Complete() {
    // The routine ends with the block, also when something switches the block
    // off mid-sink (Restart, LevelSelection, a scene load): `winning` must not
    // outlive it, or the block never takes input again.
    struct ClearWinningOnExit {
        Scene& scene;  // outlives every routine it runs
        ~ClearWinningOnExit() { scene.state<WinState>().winning = false; }
    } clearWinning{scene()};

    if (CScript && CScript->audioSource) CScript->audioSource->PlayOneShot(CScript->complete);
    int counter = 0;
    do {
        playerObj->setLocalScale(playerObj->localScale() + Vec3{-1, 0, 0} * kSinkScaleStep);
        playerObj->setPosition(playerObj->position() + Vec3{0, -1, 0} * kSinkDrop);
        co_await nextFrame();
        ++counter;
    } while (counter < kSinkSteps);
    co_await seconds(kPanelDelay);

    scene().state<WinState>().winning = false;
    TuringLevelCompletePanelOn();
    playerObj->setActive(false);
}

void Win::TuringLevelCompletePanelOn() {
    SavingLevels();
    if (!CScript) return;
    int& playedLvl = scene().session<WinRecord>().playedLvl;
    // The level's own flag, not the hierarchy: that is what SavingLevels read too.
    for (GameObject* level : CScript->levels) {
        if (!level) continue;
        if (level->activeSelf())
            if (auto number = numberOf(scene(), *level, "the finished level's number stays " +
                                                             std::to_string(playedLvl)))
                playedLvl = *number;
        level->setActive(false);
    }
    if (CScript->lvlNumTxt) CScript->lvlNumTxt->text = std::to_string(playedLvl);
    if (CScript->inGamePanel) CScript->inGamePanel->setActive(false);
    if (CScript->lvlCompletePanel) CScript->lvlCompletePanel->setActive(true);
    scene().events().post(LevelFinished{playedLvl, static_cast<int>(CScript->levels.size())});
    if (adsManager) adsManager->ShowAds();
}

void Win::SavingLevels() {
    if (!CScript) return;
    ProgressStore* store = scene().services().store;
    for (GameObject* level : CScript->levels) {
        if (!level || !level->activeSelf()) continue;
        auto number = numberOf(scene(), *level, "no level unlocked");
        if (!number) continue;
        progress::unlock(store, progress::levelKey(static_cast<long long>(*number) + 1));
        if (store) store->save();
    }
}

}  // namespace tumble
