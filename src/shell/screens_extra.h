#pragma once
// Getting around the screens, and the player's settings. Components of our
// own beside the screen flow; they show and hide panels, press
// its buttons and never change what those do.
//
//  PlayMenu      the rolling-block scene's menu extras: the settings panel
//                (sound, music; stored), the Back button of the level
//                selection, the way to the first screen, the music loop, and
//                Escape, one screen back: level -> selection -> menu, where
//                it asks before quitting.
//  QuitConfirm   "Quit?" with Quit and Stay.
//  PauseOverlay  shows its overlay while the scene is paused.
//  GameHub       the first screen: a button per game of the manifest.
//  BackToGames   in a game without a menu of ours: Escape (or its button)
//                goes back to the first screen.

#include <vector>

#include "runtime/component.h"

namespace tumble {

class GameObject;
class Scene;
class Text;

namespace play {
// The stored sound and music settings, applied to the scene (the app calls
// it once a run's first scene is loaded; PlayMenu on every change).
void applyStoredSettings(Scene& scene);
bool musicOn(Scene& scene);
inline constexpr const char* kHubGame = "hub";
}  // namespace play

class QuitConfirm : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    GameObject* panel = nullptr;

    void AskQuit();
    void Quit();
    void Stay();
    bool asking() const;
};

class PlayMenu : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    GameObject* menuPanel = nullptr;
    GameObject* selectionPanel = nullptr;
    GameObject* inGamePanel = nullptr;
    GameObject* completePanel = nullptr;
    GameObject* settingsPanel = nullptr;
    GameObject* endingPanel = nullptr;
    Text* soundTxt = nullptr;
    Text* musicTxt = nullptr;
    GameObject* levelsButton = nullptr;          // in game: back to the selection
    GameObject* completeLevelsButton = nullptr;  // complete panel: back to the selection
    GameObject* endingButton = nullptr;
    AudioClip music;  // loops under play while the music setting is on

    void start() override;
    void update() override;
    void onDestroy() override;

    void OpenSettings();
    void CloseSettings();
    void ToggleSound();
    void ToggleMusic();
    void BackToMenu();
    void OpenGames();

private:
    void refresh();
};

class PauseOverlay : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    GameObject* overlay = nullptr;

    void awake() override;
    void onDestroy() override;
};

class GameHub : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    // One button per game, named by the game ("block", "paint", "classic");
    // the buttons of games this run's manifest lacks are hidden.
    std::vector<GameObject*> games;

    void awake() override;
    void update() override;
    // Opens the game named by the pressed button.
    void Open();
};

class BackToGames : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    void update() override;
    void Back();
};

void registerShellTypes(TypeRegistry& registry);

}  // namespace tumble
