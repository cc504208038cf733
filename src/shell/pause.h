#pragma once
// The pause panel of every game, a component of our own beside the game's
// screens: the pause button, P, the window losing focus and the page being
// hidden all pause the scene (Scene::setPaused), and the panel shows over the
// frozen game: Resume, Restart, Levels, Settings and Home (the first screen).
// It runs while paused, so its keys work: P or Escape resume (Escape first
// closes the settings opened from it). Coming back to the window or the page
// does not resume by itself: the player finds the panel and chooses.
//
// Restart and Levels call operations the game's scene names, so the shell
// knows no game. They resume first: what they start runs in game frames.
//
// Scene contract: on an object of its own that stays active (the panel is
// hidden while not paused; a canvas's buttons call operations of the same
// names on every component of their target). `playPanel`, when set, is the
// screen of play: P and the pause button pause only while it shows, and
// Restart and Levels show only then (on a menu there is nothing to
// restart); while any of `offPlay` shows (a start or next-level panel over
// the play) the same holds. The pause button shows only in play.
// `menu` (a game's menu): no Restart or Levels, and only focus loss
// pauses; `game` false (the first screen): no Home either.

#include <string>
#include <vector>

#include "runtime/component.h"

namespace tumble {

class GameObject;
class SettingsPanel;

class PauseOverlay : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    GameObject* overlay = nullptr;    // the pause panel
    GameObject* settings = nullptr;   // the shared settings panel (SettingsPanel)
    GameObject* playPanel = nullptr;  // optional: pausing by choice only while it shows
    std::vector<GameObject*> offPlay;  // optional: ... and not while one of these shows
    GameObject* pauseButton = nullptr;  // optional: the screen's pause button
    bool game = true;
    bool menu = false;
    GameObject* restartButton = nullptr;
    GameObject* levelsButton = nullptr;
    GameObject* homeButton = nullptr;
    GameObject* restartTarget = nullptr;
    std::string restartOperation;
    GameObject* levelsTarget = nullptr;
    std::string levelsOperation;

    void awake() override;
    void update() override;
    void onDestroy() override;

    void Pause();
    void Resume();
    void Restart();
    void Levels();
    void Settings();
    void Home();
    // Loads the scene again: a Restart for a game whose scene is one level.
    void ReloadScene();

private:
    bool inPlay() const;
    void heard(bool paused);
    void leaveFor(GameObject* target, const std::string& operation);
    SettingsPanel* settingsPanel() const;

    bool settingsFromPanel_ = false;  // the settings open now were opened from this panel
};

}  // namespace tumble
