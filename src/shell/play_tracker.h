#pragma once
// Moves, par, stars and undo for the rolling-block scene. It watches the
// block and the screens without changing them: it sits on the Canvas object
// beside CanvasScript, so the screen buttons that call CanvasScript's
// operations call its operations of the same names right after, and its
// fixed-step hook runs before the block's (scene order), which lets it see
// the block at rest just before a roll starts.
//
// A move is a completed roll, whatever started it. A fall, a breaking tile,
// Restart, entering a level or Next starts a new attempt at 0 moves. Undo
// puts the block's pose and form back as they were before the last roll and
// takes the move back; it cannot go back past a roll that set off a special
// tile (drop-through, shrink, grow, slide) or the reveal, nor past the start
// of the attempt, and it waits while a roll or a tile effect runs. Undo
// never touches stored progress.
//
// Keys: R presses Restart, U and Backspace press Undo, Enter presses Next
// (or the ending screen's button), each only while that button is shown.

#include <vector>

#include "runtime/component.h"
#include "runtime/math.h"

namespace tumble {

class CanvasScript;
class GameObject;
class Player;
class Text;

class PlayTracker : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    // Designer-set widgets.
    Text* movesTxt = nullptr;          // in-game: "Moves 3 · par 7"
    GameObject* undoButton = nullptr;  // in-game; not interactable while nothing can be undone
    GameObject* restartButton = nullptr;
    GameObject* hintButton = nullptr;  // looks used once InGame has disabled it
    Text* caption = nullptr;           // in-game: the first-time `# teaches:` line
    Text* resultTxt = nullptr;         // complete panel: moves against par
    Text* starsTxt = nullptr;          // complete panel: the stars of this finish
    GameObject* nextButton = nullptr;        // complete panel: CanvasScript's Next
    GameObject* endingNextButton = nullptr;  // complete panel, after the last level: to the ending
    GameObject* endingPanel = nullptr;
    Text* endingStarsTxt = nullptr;
    GameObject* endingButton = nullptr;
    Text* lockTxt = nullptr;  // selection: "Finish level N first"

    // Working state, in the dump.
    int moves = 0;  // in this attempt
    int level = 0;  // being played; 0 for none
    int par = 0;

    void start() override;
    void fixedUpdate() override;
    void update() override;

    // Heard beside CanvasScript's operations of the same names.
    void Play();
    void LevelButtonPress();
    void LevelSelection();
    void Restart();
    void Next();
    // Own buttons.
    void Undo();
    void ShowEnding();

    bool canUndo() const;

private:
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    struct Entry {
        Pose pose;
        int moves = 0;
        int reveal = 0;
    };

    void observe();
    void enterLevel();
    void newAttempt();
    void finished();
    void decorateButtons();
    void refresh();
    bool atRest() const;
    Pose pose() const;
    int revealState() const;
    GameObject* activeLevel() const;

    CanvasScript* canvas_ = nullptr;
    Player* player_ = nullptr;
    GameObject* block_ = nullptr;
    bool rolling_ = false;   // a roll has started and not yet completed
    bool pending_ = false;   // a roll completed; its undo entry waits for the block to settle
    bool effect_ = false;    // a tile effect ran since the roll started
    bool falling_ = false;
    bool completeSeen_ = false;
    bool hintMarked_ = false;
    Pose rest_;
    Entry before_;
    std::vector<Entry> history_;
    double captionUntil_ = -1;
    double lockUntil_ = -1;
};

}  // namespace tumble
