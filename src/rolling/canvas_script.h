#pragma once
// The screen controller of the rolling-block scene: four panels (menu, level
// selection, in game, level complete), the level buttons coloured by their
// unlock flags, entering a level, restarting it and moving on to the next.
// Other components of the game reach its shared scene references (sounds,
// panels, the level list) through `instance`. It says what the player did
// with the screens as game events (rolling/block_events.h).
//
// Scene contract: `levels` and `lvlsBtns` list the level objects and their
// buttons in level order, each named by its level number in decimal; every
// level button calls `LevelButtonPress`; each level object carries a Level.

#include <string>
#include <vector>

#include "rolling/block_events.h"
#include "runtime/component.h"

namespace tumble {

class AudioSource;
class GameObject;
class Level;
class Player;
class Text;

class CanvasScript : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    static CanvasScript* instance;  // the screen controller created last

    AudioSource* audioSource = nullptr;  // plays the one-shot sounds below
    AudioClip music;                     // designer-set; nothing plays it
    AudioClip fail;                      // the block falls
    AudioClip complete;                  // a level is completed
    AudioClip swipe;                     // after each roll
    GameObject* menuPanel = nullptr;
    GameObject* inGamePanel = nullptr;
    GameObject* lvlCompletePanel = nullptr;
    GameObject* lvlSelectionPanle = nullptr;
    GameObject* player = nullptr;       // the block, carrying Player
    Text* lvlNumTxt = nullptr;          // the finished level's number, written by Win
    Text* ingameLvlTxt = nullptr;       // "Level - N"
    std::vector<GameObject*> levels;    // element i is level i + 1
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
    // Enters `levels[playedLvl]` (Win's); after the last level, the selection.
    void Next();

    // What BlockPlaced says of the level now being played: the last active
    // one of `levels` and its number.
    BlockPlaced placement(PlaceCause cause) const;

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
