#pragma once
// What the paint game's player gets beyond the game's own rules, in
// components of our own beside LevelManager and MenuManager (which keep
// doing exactly what they do):
//
//  PaintBoardInfo  on a board's root (or a level button): the board's name,
//                  its rule sentence and its par, which the expander reads.
//  PaintPlay       in a level: Undo, Restart, Retry and the way to the level
//                  list; the board's rule; moves against par; the best finish
//                  and its stars, stored. Keys: U and Backspace undo, R
//                  restarts (retries, on the win screen), Enter presses Next
//                  (or the ending's Replay), Escape goes back to the menu.
//  PaintLevels     on the menu: the level list, every board with its best and
//                  stars, the next one marked and the locked ones locked.
//  PaintEnding     after the last level: the totals (the stars counting up),
//                  a line of thanks, and the title dancing; with reduced
//                  motion, the totals at once and the title still.
//
// Progress of our own lives under "paint.*" keys, which can never be the
// paint counter ("Level") or an unlock flag (a decimal number). The counter
// keeps its meaning: it names the level to play next, and every level up
// to it is open.

#include <string>
#include <vector>

#include "runtime/component.h"
#include "runtime/cube_movement.h"
#include "runtime/math.h"

namespace tumble {

class GameObject;
class Text;

namespace paint {
// Fewest moves a board was finished in (integer; absent: never finished).
std::string bestKey(int level);
// Most stars a board earned, 1 to 3 (integer; absent: none).
std::string starsKey(int level);
// How many paint levels the game has: its scenes "Level1", "Level2", ...
// counted from 1 up to the first one its manifest lacks.
int levelCount(const Scene& scene);
// The run asked for the level list (Levels in a level): the menu opens on it.
struct OpenLevelList {
    bool open = false;
};
}  // namespace paint

class PaintBoardInfo : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    std::string name;
    std::string rule;  // the sentence a board shows that brings a new idea; empty for the others
    int par = 0;       // moves of the shortest solution; 0 when unknown
};

class PaintPlay : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    // Designer-set.
    int level = 0;                       // this scene's level number
    // The scene plays the session's BoardToPlay (boards/board_to_play.h):
    // its best goes under its resultKey, and Escape and Levels go back
    // where it came from.
    bool playsBoard = false;
    GameObject* undoButton = nullptr;    // greyed while nothing can be undone
    GameObject* restartButton = nullptr;
    Text* parTxt = nullptr;              // HUD: "par 7 · best 6"
    GameObject* ruleBox = nullptr;       // shown when the board has a rule
    Text* ruleTxt = nullptr;
    Text* resultTxt = nullptr;           // complete panel: the moves against par
    Text* starsTxt = nullptr;            // complete panel: this finish's stars
    GameObject* winPanel = nullptr;      // LevelManager's win screen
    GameObject* nextButton = nullptr;    // Enter presses it (or `replayButton`) while shown
    GameObject* replayButton = nullptr;

    // Working state, in the dump.
    int par = 0;
    int undoable = 0;  // moves that Undo can take back
    bool won = false;

    void awake() override;
    void start() override;
    void update() override;

    // Buttons.
    void Undo();
    void Restart();
    void Retry();
    void Levels();

    bool canUndo() const;

private:
    struct Step {
        std::vector<GridCell> cells;         // where the cubes stood before it
        int moves = 0;                       // the service's count before it
        std::vector<GameObject*> eaten;      // floor cells whose paint it ate
    };
    void finish(int moves);
    void refresh();
    // Where this board's best and stars are kept; empty: nowhere.
    std::string bestKeyOf() const;
    std::string starsKeyOf() const;

    CubeMovement* service_ = nullptr;
    std::vector<GridCell> now_;  // where the cubes stand after the last step heard
    std::vector<Step> history_;
    std::vector<std::pair<GameObject*, Color>> floors_;  // each paint cell's floor colour at the start
};

class PaintLevels : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    GameObject* panel = nullptr;            // the list; hidden at first
    std::vector<GameObject*> buttons;       // one a level, named by its number, with a PaintBoardInfo
    Text* lockedTxt = nullptr;              // "Level 9 is locked ..." after a tap on a locked one
    GameObject* menuKeys = nullptr;         // the menu's own Escape, off while the list shows

    int next = 0;  // the level the stored counter names

    void start() override;
    void update() override;

    void OpenLevels();
    void CloseLevels();
    // The pressed button's level, when it is open.
    void PlayLevel();

private:
    void refresh();
};

class PaintEnding : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    Text* titleTxt = nullptr;   // "All levels done!" once every board is done, else `partTitle`
    std::string partTitle = "That was the last level!";
    Text* totalsTxt = nullptr;  // boards done and stars
    GameObject* dancer = nullptr;  // bobs and sways while the ending shows

    int boardsDone = 0;
    int stars = 0;
    int boards = 0;

    void start() override;
    void update() override;

    static constexpr double kCountSeconds = 1.5;  // the totals count up from 0 over this long

private:
    void showTotals(int starsShown);

    Vec3 rest_;
    bool resting_ = false;
    double shownAt_ = 0;
    int starsShown_ = -1;
};

}  // namespace tumble
