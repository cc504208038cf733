/*
 * Moves the game between menu, level selection, play and the completed screen by switching panels,
 * level objects and the block on and off. Play clears the board and opens the selection;
 * LevelButtonPress and Next activate a level and the block and then place it. The level in play is
 * not stored anywhere: PlaceBlock and placement work it out from which level objects are active,
 * so a level has to be activated before either is called. Placement events are posted once the
 * block stands in its new place.
 */
#include "rolling/canvas_script.h"

#include "rolling/block_events.h"
#include "rolling/level.h"
#include "rolling/player.h"
#include "rolling/progress.h"
#include "rolling/win.h"
#include "runtime/audio.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"

namespace tumble {

namespace {

constexpr Color kUnlockedColor{1, 1, 1, 1};
constexpr Color kLockedColor{0.5f, 0.5f, 0.5f, 1};
// Ends in a space because the level's name or number is appended directly: "4" gives "Level - 4".
constexpr std::string_view kLevelLabel = "Level - ";

// Panels and references are scene data; a missing one is an authoring gap
// that should not take the game down.
void show(GameObject* object, bool on) {
    if (object) object->setActive(on);
}

}  // namespace

CanvasScript* CanvasScript::instance = nullptr;

const TypeInfo& CanvasScript::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<CanvasScript>("CanvasScript")
                                     .field("audioSource", &CanvasScript::audioSource)
                                     .field("music", &CanvasScript::music)
                                     .field("fail", &CanvasScript::fail)
                                     .field("complete", &CanvasScript::complete)
                                     .field("swipe", &CanvasScript::swipe)
                                     .field("menuPanel", &CanvasScript::menuPanel).panel()
                                     .field("inGamePanel", &CanvasScript::inGamePanel).panel()
                                     .field("lvlCompletePanel", &CanvasScript::lvlCompletePanel).panel()
                                     .field("lvlSelectionPanle", &CanvasScript::lvlSelectionPanle).panel()
                                     .field("player", &CanvasScript::player).needs<Player>()
                                     .field("lvlNumTxt", &CanvasScript::lvlNumTxt)
                                     .field("ingameLvlTxt", &CanvasScript::ingameLvlTxt)
                                     .field("levels", &CanvasScript::levels).needs<Level>()
                                     .field("lvlsBtns", &CanvasScript::lvlsBtns).needs<Button>()
                                     .field("lvlScript", &CanvasScript::lvlScript)
                                     .field("tempStr", &CanvasScript::tempStr)
                                     .op("Play", &CanvasScript::Play)
                                     .op("LevelButtonPress", &CanvasScript::LevelButtonPress)
                                     .op("LevelSelection", &CanvasScript::LevelSelection)
                                     .op("Restart", &CanvasScript::Restart)
                                     .op("Next", &CanvasScript::Next)
                                     .classValue("instance", &CanvasScript::instance);
    return info;
}

// Player::start copies this pointer, so it has to be set by then.
void CanvasScript::awake() { publish(instance); }

void CanvasScript::start() { FirstStep(); }

// --- buttons --------------------------------------------------------------------

void CanvasScript::Play() {
    show(lvlSelectionPanle, true);
    show(menuPanel, false);
    show(inGamePanel, false);
    show(lvlCompletePanel, false);
    AllLevelsOff();
    // Has to run before the flags are read below: it sets level 1's flag, so the event already
    // reports that level as open.
    LevelsUnlocking();

    SelectionShown shown;
    shown.levels = static_cast<int>(levels.size());
    ProgressStore* store = scene().services().store;
    // Empty slots are left out, so the event can carry fewer buttons than lvlsBtns has elements.
    // Number and flag come from the button's name, while LevelsUnlocking colours by list position;
    // the two agree only while element i is named i + 1. A name that is no number is reported as
    // level 0.
    for (GameObject* button : lvlsBtns)
        if (button)
            shown.buttons.push_back({button, progress::levelNumber(button->name()).value_or(0),
                                     progress::isUnlocked(store, button->name())});
    scene().events().post(std::move(shown));
}

void CanvasScript::LevelButtonPress() {
    GameObject* pressed = scene().currentSelection();
    if (!pressed) {
        scene().log("LevelButtonPress: no level button is selected");
        return;
    }
    // The name serves both as label text and as the key of the unlock flag.
    tempStr = pressed->name();
    if (ingameLvlTxt) ingameLvlTxt->text = std::string(kLevelLabel) + tempStr;

    if (progress::isUnlocked(scene().services().store, tempStr)) {
        // A flag may exist for a level that has none (the one after the last),
        // and a button may be misnamed: such a press enters nothing.
        auto number = progress::levelNumber(tempStr);
        // The order of the tests keeps the index in bounds: the number must exist and be at least
        // 1 before it is cast to an unsigned type, where a negative one would turn huge. With 10
        // levels, "10" passes and reads element 9, while "11" stops before the list is touched. An
        // empty slot is refused too.
        bool inRange = number && *number >= 1 && static_cast<std::size_t>(*number) <= levels.size() &&
                       levels[static_cast<std::size_t>(*number - 1)];
        if (!inRange) {
            scene().log("level button '" + pressed->path() + "' names no level from 1 to " +
                        std::to_string(levels.size()) + "; nothing entered");
        } else {
            show(lvlSelectionPanle, false);
            // Must come before PlaceBlock, which looks for start markers on active levels only.
            // Other levels are not switched off here; Play did that when it opened the selection.
            levels[static_cast<std::size_t>(*number - 1)]->setActive(true);
            show(player, true);
            PlaceBlock();
            scene().events().post(placement(PlaceCause::LevelEntry));
        }
    } else if (auto number = progress::levelNumber(tempStr)) {
        scene().events().post(LevelLocked{*number});
    }
    show(inGamePanel, true);
}

void CanvasScript::LevelSelection() {
    // Play switches the block off first, which ends a running roll before the pose is restored.
    // The position is left alone, as no level is active to supply a marker.
    Play();
    ResetPose();
    SetReady();
}

void CanvasScript::Restart() {
    // Switching the block off and on again ends a roll or respawn still under way, which would
    // otherwise go on moving the block after it is placed.
    show(player, false);
    PlaceBlock();
    ResetPose();
    show(player, true);
    show(lvlCompletePanel, false);
    SetReady();
    scene().events().post(placement(PlaceCause::Restart));
}

void CanvasScript::Next() {
    // Win's playedLvl is the finished level's number, so levels[playedLvl] is
    // the following one; after the last level there is none to enter.
    const int playedLvl = Win::playedLvl(scene());
    // The finished level's number doubles as the zero-based index of the next. With 10 levels,
    // finishing 9 enters element 9, labelled "Level - 10"; finishing 10 fails the size test and
    // returns to the selection.
    if (playedLvl < 0 || static_cast<std::size_t>(playedLvl) >= levels.size() ||
        !levels[static_cast<std::size_t>(playedLvl)]) {
        scene().log("Next: no level after level " + std::to_string(playedLvl) + "; back to the level selection");
        LevelSelection();
        return;
    }
    show(lvlCompletePanel, false);
    show(inGamePanel, true);
    // No other level is switched off here. PlaceBlock and placement let the last active level in
    // the list win, and this one comes after the finished one.
    levels[static_cast<std::size_t>(playedLvl)]->setActive(true);
    if (ingameLvlTxt) ingameLvlTxt->text = std::string(kLevelLabel) + std::to_string(playedLvl + 1);
    show(player, true);
    ResetPose();
    PlaceBlock();
    SetReady();
    scene().events().post(placement(PlaceCause::Next));
}

// --- internal steps -------------------------------------------------------------

void CanvasScript::FirstStep() {
    // Only panels are set at start; level objects and the block keep their active state from the
    // scene until Play runs.
    lvlScript = scene().findFirst<Level>();
    show(menuPanel, true);
    show(lvlSelectionPanle, false);
    show(inGamePanel, false);
    show(lvlCompletePanel, false);
}

void CanvasScript::AllLevelsOff() {
    // Switching the block off ends its rolls, its respawn and the sink; the
    // sink clears Win's winning on its way out.
    for (GameObject* level : levels) show(level, false);
    show(player, false);
}

void CanvasScript::LevelsUnlocking() {
    ProgressStore* store = scene().services().store;
    // Repeated on each visit to the selection, so a store without any flags still offers level 1.
    progress::unlock(store, progress::levelKey(1));
    // Skipped slots do not shift the numbering: if element 2 is empty, element 3 still shows the
    // flag of level 4.
    for (std::size_t i = 0; i < lvlsBtns.size(); ++i) {
        if (!lvlsBtns[i]) continue;
        auto* image = lvlsBtns[i]->getComponent<Image>();
        if (!image) continue;
        // Colour only: a grey button stays pressable, the press checks the flag.
        bool open = progress::isUnlocked(store, progress::levelKey(static_cast<long long>(i) + 1));
        image->color = open ? kUnlockedColor : kLockedColor;
    }
}

void CanvasScript::PlaceBlock() {
    if (!player) return;
    // Each board in play writes the position, so the last one with a marker decides. A marker at
    // height 0 puts the block at height 1.
    for (Level* board : levelsInPlay(levels))
        if (board->playerPos) player->setPosition(board->playerPos->position() + Vec3{0, 1, 0});
    // A respawn cut short by switching the block off left it dying and falling.
    if (Player* controls = blockPlayer()) controls->Placed();
}

void CanvasScript::ResetPose() {
    Player* controls = blockPlayer();
    if (!controls) return;
    // First, so no effect's tween keeps changing the pose put back here.
    controls->Placed();
    // World rotation and local scale, the same spaces in which Player::start recorded them.
    player->setRotation(controls->startRot);
    player->setLocalScale(controls->startScale);
}

// A roll clears readyTurn and sets it again only when it completes, so one cut short would leave
// the block deaf to input. Callers do this last, after the pose is restored.
void CanvasScript::SetReady() {
    if (Player* controls = blockPlayer()) controls->readyTurn = true;
}

Player* CanvasScript::blockPlayer() const { return player ? player->getComponent<Player>() : nullptr; }

BlockPlaced CanvasScript::placement(PlaceCause cause) const {
    // Tests the level objects themselves, so one without a Level component counts here although
    // PlaceBlock passes it over. An active object named "4" gives level 4, and a name that is no
    // number gives 0.
    BlockPlaced placed{cause};
    for (GameObject* level : levels)
        if (level && level->activeInHierarchy()) placed.board = level;
    if (placed.board) placed.level = progress::levelNumber(placed.board->name()).value_or(0);
    return placed;
}

}  // namespace tumble
