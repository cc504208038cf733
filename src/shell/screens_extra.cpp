/*
 * Runs the screens around play: the menu, the quit question, the choice of game and the way back
 * to it. Three components here answer Escape in their own update(), and PlayMenu and GameHub look
 * for a QuitConfirm on their own object, so the question works only when it sits beside them.
 * Which screen is open is read from the panels themselves, not from a separate state variable.
 * Changing game goes through the scene's requestGame(), and registerShellTypes() hands the shell's
 * component descriptions to the registry.
 */
#include "shell/screens_extra.h"

#include "shell/board_play.h"

#include <algorithm>

#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"
#include "shell/block_words.h"
#include "shell/control_hint.h"
#include "shell/daily_boards.h"
#include "shell/editor.h"
#include "shell/game_progress.h"
#include "shell/still.h"
#include "shell/level_par.h"
#include "shell/link_button.h"
#include "shell/panels.h"
#include "shell/pause.h"
#include "shell/play_tracker.h"
#include "shell/settings.h"

namespace tumble {

using play::show;
using play::press;
using play::shown;

// --- QuitConfirm ---------------------------------------------------------------------

const TypeInfo& QuitConfirm::typeInfo() {
    // A function-local static is built on the first call and lives until the program ends, so
    // references handed out by typeInfo() stay valid.
    static const TypeInfo info = TypeInfo::describe<QuitConfirm>("QuitConfirm")
                                     .field("panel", &QuitConfirm::panel).panel()
                                     .op("AskQuit", &QuitConfirm::AskQuit)
                                     .op("Quit", &QuitConfirm::Quit)
                                     .op("Stay", &QuitConfirm::Stay);
    return info;
}

void QuitConfirm::AskQuit() { show(panel, true); }
void QuitConfirm::Quit() { scene().requestQuit(); }
void QuitConfirm::Stay() { show(panel, false); }
// The shown panel is the only record that the question is open, so hiding it by any other route
// also ends the question.
bool QuitConfirm::asking() const { return shown(panel); }

// --- PlayMenu ------------------------------------------------------------------------

const TypeInfo& PlayMenu::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<PlayMenu>("PlayMenu")
                                     .field("menuPanel", &PlayMenu::menuPanel).panel()
                                     .field("selectionPanel", &PlayMenu::selectionPanel).panel()
                                     .field("inGamePanel", &PlayMenu::inGamePanel).panel()
                                     .field("completePanel", &PlayMenu::completePanel).panel()
                                     .field("settingsPanel", &PlayMenu::settingsPanel).panel().needs<SettingsPanel>()
                                     .field("endingPanel", &PlayMenu::endingPanel).panel()
                                     .field("levelsButton", &PlayMenu::levelsButton).needs<Button>()
                                     .field("completeLevelsButton", &PlayMenu::completeLevelsButton).needs<Button>()
                                     .field("endingButton", &PlayMenu::endingButton).needs<Button>()
                                     .field("music", &PlayMenu::music)
                                     .op("OpenSettings", &PlayMenu::OpenSettings)
                                     .op("CloseSettings", &PlayMenu::CloseSettings)
                                     .op("BackToMenu", &PlayMenu::BackToMenu)
                                     .op("OpenGames", &PlayMenu::OpenGames);
    return info;
}

void PlayMenu::start() {
    play::applyStoredSettings(scene());
    if (play::musicOn(scene())) scene().playMusic(music);
}

// The first matching branch wins, so one key press takes one step: with settings open over a shown
// menu, the first Escape closes settings and the second asks to quit. The ending, complete and
// in-game screens are left through their own buttons, so Escape follows the same route as a click.
// On the menu without a QuitConfirm, Escape does nothing.
void PlayMenu::update() {
    if (!input().keyDown(Key::Escape)) return;
    auto* quit = gameObject().getComponent<QuitConfirm>();
    // One screen back, from the topmost screen down.
    if (quit && quit->asking()) quit->Stay();
    else if (shown(settingsPanel)) CloseSettings();
    else if (shown(endingPanel)) press(scene(), endingButton);
    else if (shown(completePanel)) press(scene(), completeLevelsButton);
    else if (shown(selectionPanel)) BackToMenu();
    else if (shown(inGamePanel)) press(scene(), levelsButton);
    else if (shown(menuPanel) && quit) quit->AskQuit();
}

// Stops the music whether or not start() found it switched on.
void PlayMenu::onDestroy() { scene().stopMusic(); }

void PlayMenu::OpenSettings() {
    // Opening goes through the component's Open() while closing merely hides the panel. An unset
    // panel, or one without a SettingsPanel, makes this a no-op.
    if (auto* panel = settingsPanel ? settingsPanel->getComponent<SettingsPanel>() : nullptr) panel->Open();
}

void PlayMenu::CloseSettings() { show(settingsPanel, false); }

// Leaves the settings and ending panels alone; update() tests both earlier, so Escape gets here
// only when neither shows.
void PlayMenu::BackToMenu() {
    // The level objects are off on the selection; a grey press may have left the in-game panel up.
    show(selectionPanel, false);
    show(inGamePanel, false);
    show(completePanel, false);
    show(menuPanel, true);
}

void PlayMenu::OpenGames() { scene().requestGame(play::kHubGame); }

// --- GameHub, BackToGames ------------------------------------------------------------------

const TypeInfo& GameHub::typeInfo() {
    static const TypeInfo info =
        TypeInfo::describe<GameHub>("GameHub").field("games", &GameHub::games).op("Open", &GameHub::Open);
    return info;
}

// A button's object name doubles as the name of its game and must equal a catalog entry exactly.
// Without a catalog the list stays empty and every listed button is hidden.
void GameHub::awake() {
    std::vector<std::string> known;
    if (const GameCatalog* catalog = scene().catalog()) known = catalog->games();
    for (GameObject* button : games)
        if (button) show(button, std::find(known.begin(), known.end(), button->name()) != known.end());
}

void GameHub::update() {
    if (!input().keyDown(Key::Escape)) return;
    auto* quit = gameObject().getComponent<QuitConfirm>();
    auto* daily = gameObject().getComponent<DailyBoards>();
    // One screen back: the question, then the daily panel, then ask.
    if (quit && quit->asking()) quit->Stay();
    else if (daily && daily->isOpen()) daily->CloseDaily();
    else if (quit) quit->AskQuit();
}

void GameHub::Open() {
    // One operation serves all the game buttons: the selected object tells which was pressed, and
    // its name is the request. With nothing selected, nothing happens.
    if (GameObject* pressed = scene().currentSelection()) scene().requestGame(pressed->name());
}

const TypeInfo& BackToGames::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<BackToGames>("BackToGames")
                                     .field("target", &BackToGames::target)
                                     .field("operation", &BackToGames::operation).operationOn("target")
                                     .op("Back", &BackToGames::Back);
    return info;
}

void BackToGames::update() {
    if (input().keyDown(Key::Escape)) Back();
}

void BackToGames::Back() {
    // Both fields must be set for the scene's own way back; with either one missing, the hub opens
    // instead.
    if (target && !operation.empty()) target->callOperation(operation);
    else scene().requestGame(play::kHubGame);
}

// Calling typeInfo() here builds any description not yet asked for, so registration does not
// depend on the order in which source files initialise their statics.
void registerShellTypes(TypeRegistry& registry) {
    registry.add(LevelPar::typeInfo());
    registry.add(PlayTracker::typeInfo());
    registry.add(BlockWords::typeInfo());
    registry.add(ControlHint::typeInfo());
    registry.add(GameProgress::typeInfo());
    registry.add(Still::typeInfo());
    registry.add(PlayMenu::typeInfo());
    registry.add(QuitConfirm::typeInfo());
    registry.add(PauseOverlay::typeInfo());
    registry.add(SettingsPanel::typeInfo());
    registry.add(GameHub::typeInfo());
    registry.add(DailyBoards::typeInfo());
    registry.add(BackToGames::typeInfo());
    registry.add(LinkButton::typeInfo());
    registry.add(BoardEditor::typeInfo());
    registry.add(EditorDoor::typeInfo());
    registerBoardPlayTypes(registry);
}

}  // namespace tumble
