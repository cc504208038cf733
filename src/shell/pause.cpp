/*
 * Drives the pause panel: keys and buttons ask the scene to pause or resume, and the panel follows
 * the scene's pause state through a listener instead of being shown directly. A pause started
 * elsewhere therefore brings up the same panel. Restart, Levels, Home and ReloadScene all resume
 * first and then act.
 */
#include "shell/pause.h"

#include <algorithm>
#include <utility>

#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"
#include "shell/panels.h"
#include "shell/settings.h"

namespace tumble {

using play::show;
using play::shown;

namespace {
constexpr const char* kHubGame = "hub";
}

// update() handles keys in the paused state as well, which is why the component is registered with
// runsWhilePaused().
const TypeInfo& PauseOverlay::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<PauseOverlay>("PauseOverlay")
                                     .field("overlay", &PauseOverlay::overlay).panel()
                                     .field("settings", &PauseOverlay::settings).needs<SettingsPanel>()
                                     .field("playPanel", &PauseOverlay::playPanel).panel()
                                     .field("offPlay", &PauseOverlay::offPlay)
                                     .field("pauseButton", &PauseOverlay::pauseButton).needs<Button>()
                                     .field("game", &PauseOverlay::game)
                                     .field("menu", &PauseOverlay::menu)
                                     .field("restartButton", &PauseOverlay::restartButton).needs<Button>()
                                     .field("levelsButton", &PauseOverlay::levelsButton).needs<Button>()
                                     .field("homeButton", &PauseOverlay::homeButton).needs<Button>()
                                     .field("restartTarget", &PauseOverlay::restartTarget)
                                     .field("restartOperation", &PauseOverlay::restartOperation)
                                     .operationOn("restartTarget")
                                     .field("levelsTarget", &PauseOverlay::levelsTarget)
                                     .field("levelsOperation", &PauseOverlay::levelsOperation)
                                     .operationOn("levelsTarget")
                                     .runsWhilePaused()
                                     .op("Pause", &PauseOverlay::Pause)
                                     .op("Resume", &PauseOverlay::Resume)
                                     .op("Restart", &PauseOverlay::Restart)
                                     .op("Levels", &PauseOverlay::Levels)
                                     .op("Settings", &PauseOverlay::Settings)
                                     .op("Home", &PauseOverlay::Home)
                                     .op("ReloadScene", &PauseOverlay::ReloadScene);
    return info;
}

void PauseOverlay::awake() {
    if (pauseButton) show(pauseButton, inPlay());
    // The listener hears later changes only, so the panel is first matched to the state the scene
    // is already in.
    heard(scene().paused());
    scene().addPauseListener(*this, [this](bool paused) { heard(paused); });
}

// The listener holds a pointer to this component and must not outlive it.
void PauseOverlay::onDestroy() { scene().removePauseListeners(*this); }

void PauseOverlay::update() {
    const FrameInput& in = input();
    if (!scene().paused()) {
        if (pauseButton) show(pauseButton, inPlay());
        if (in.keyDown(Key::P)) Pause();
        return;
    }
    // Paused: Escape goes back one screen (settings, then the game); P resumes.
    SettingsPanel* open = settingsPanel();
    // With settings open, Escape closes them and the game stays paused; a second Escape resumes. P
    // resumes at once, even over open settings.
    if (in.keyDown(Key::Escape) && open && open->open()) open->Close();
    else if (in.keyDown(Key::Escape) || in.keyDown(Key::P)) Resume();
}

void PauseOverlay::Pause() {
    // Outside play the request is dropped, so P does nothing on a menu.
    if (inPlay()) scene().setPaused(true);
}

void PauseOverlay::Resume() { scene().setPaused(false); }

void PauseOverlay::Restart() { leaveFor(restartTarget, restartOperation); }

void PauseOverlay::Levels() { leaveFor(levelsTarget, levelsOperation); }

void PauseOverlay::Settings() {
    if (SettingsPanel* panel = settingsPanel()) {
        panel->Open();
        // Remembered so that heard() closes settings on resume only if they were opened from here.
        settingsFromPanel_ = true;
    }
}

void PauseOverlay::Home() {
    Resume();
    scene().requestGame(kHubGame);
}

void PauseOverlay::ReloadScene() {
    Resume();
    scene().requestLoad(scene().name());
}

bool PauseOverlay::inPlay() const {
    // An unset playPanel sets no condition, while a set one must be visible. Any visible offPlay
    // object ends play; null entries count as hidden.
    if (!game || menu || (playPanel && !shown(playPanel))) return false;
    return std::none_of(offPlay.begin(), offPlay.end(), [](const GameObject* o) { return shown(o); });
}

void PauseOverlay::heard(bool paused) {
    show(overlay, paused);
    if (paused) {
        // The scene can be paused while inPlay() is false, for example by other code; Restart and
        // Levels are then hidden, while Home depends on the game flag alone.
        bool playing = inPlay();
        show(restartButton, playing);
        show(levelsButton, playing);
        // exchange() clears the flag as it reads it, so one opening leads to at most one Close().
        show(homeButton, game);
    } else if (std::exchange(settingsFromPanel_, false)) {
        // Settings opened from the panel go with it; a menu's own stay.
        if (SettingsPanel* panel = settingsPanel()) panel->Close();
    }
}

void PauseOverlay::leaveFor(GameObject* target, const std::string& operation) {
    // Resuming comes before the checks, so a button with no target or operation still closes the
    // panel. An operation that no component of the target has is logged, not fatal.
    Resume();
    if (!target || operation.empty()) return;
    if (!target->callOperation(operation))
        scene().log("pause panel: no component of '" + target->path() + "' has operation '" + operation + "'");
}

// Null when settings is unset or lacks the component, so callers have to check.
SettingsPanel* PauseOverlay::settingsPanel() const {
    return settings ? settings->getComponent<SettingsPanel>() : nullptr;
}

}  // namespace tumble
