#pragma once
// The screen controller of the rolling-block scene: four panels (menu, level
// selection, in game, level complete), the level buttons coloured by their
// unlock flags, entering a level, restarting it and moving on to the next.
// Other components reach its shared scene references (ScreenController,
// rolling/screen_controller.h) through `instance`.
//
// Scene contract: `levels` and `lvlsBtns` list the level objects and their
// buttons in level order, each named by its level number in decimal; every
// level button calls `LevelButtonPress`; each level object carries a Level.

#include <string>
#include <vector>

#include "rolling/screen_controller.h"
#include "runtime/component.h"

namespace tumble {

class GameObject;
class Level;
class Player;
class Text;

// Its fields as scenes and the dump list them: audioSource, music, fail,
// complete, swipe, menuPanel, inGamePanel, lvlCompletePanel,
// lvlSelectionPanle, player, lvlNumTxt, ingameLvlTxt, levels, lvlsBtns,
// lvlScript, tempStr. Those not declared below are ScreenController's, and so
// is `instance` (set at creation).
class CanvasScript : public ScreenController {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    AudioClip music;  // designer-set; nothing plays it
    GameObject* menuPanel = nullptr;
    GameObject* lvlSelectionPanle = nullptr;
    Text* ingameLvlTxt = nullptr;       // "Level - N"
    std::vector<GameObject*> lvlsBtns;  // element i is level i + 1's button, with an Image
    Level* lvlScript = nullptr;  // the first Level in the scene at start; nothing reads it
    std::string tempStr;         // name of the level button pressed last

    void awake() override;
    void start() override;

    // Buttons.
    // Menu -> level selection: every level and the block off, buttons coloured.
    void Play();
    // Enters the pressed button's level when its flag is "1"; the label and
    // the in-game panel change either way.
    void LevelButtonPress();
    // Back to the selection, with the block's start pose restored and re-armed.
    void LevelSelection();
    // The block back on the active level's start marker, ready.
    void Restart();
    // Enters `levels[Win::playedLvl]`; after the last level, the selection.
    void Next();

private:
    void FirstStep();
    void AllLevelsOff();
    void LevelsUnlocking();
    // The block 1 unit above the start marker of the last active level (none
    // active: it stays), and any interrupted respawn undone.
    void PlaceBlock();
    void ResetPose();
    void SetReady();
    Player* blockPlayer() const;
};

}  // namespace tumble
