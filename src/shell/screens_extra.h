#pragma once
// Getting around the screens, and the player's settings. Components of our
// own beside the screen flow; they show and hide panels, press
// its buttons and never change what those do.
//
//  PlayMenu      the rolling-block scene's menu extras: the way to the
//                shared settings panel (shell/settings.h), the Back button
//                of the level selection, the way to the first screen, the
//                music loop, and Escape, one screen back: level -> selection
//                -> menu, where it asks before quitting.
//  QuitConfirm   "Quit?" with Quit and Stay.
//  GameHub       the first screen: a button per game of the manifest.
// The pause panel of every game is in shell/pause.h.
//  BackToGames   in a game without a menu of ours: Escape (or its button)
//                goes back one screen: by the operation it names (a
//                level's way to its game's menu), else to the first screen.

#include <string>
#include <vector>

#include "runtime/component.h"

namespace tumble {

class GameObject;
class Scene;
class Text;

namespace play {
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
    GameObject* settingsPanel = nullptr;  // the shared settings panel (SettingsPanel)
    GameObject* endingPanel = nullptr;
    GameObject* levelsButton = nullptr;          // in game: back to the selection
    GameObject* completeLevelsButton = nullptr;  // complete panel: back to the selection
    GameObject* endingButton = nullptr;
    AudioClip music;  // loops under play while the music setting is on

    void start() override;
    void update() override;
    void onDestroy() override;

    void OpenSettings();
    void CloseSettings();
    void BackToMenu();
    void OpenGames();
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

    GameObject* target = nullptr;  // optional: where `operation` goes
    std::string operation;

    void update() override;
    void Back();
};

void registerShellTypes(TypeRegistry& registry);

}  // namespace tumble
