#pragma once
// Moves, par, stars and undo for the rolling-block scene. It hears the game's
// events (rolling/block_events.h) and reads nothing of the block or the
// screens: their events say which level is played, each roll, fall, effect
// and placement, and the finish. The undo puts the block back by posting
// PutBlockBack.
//
// The screens' events (a level entered, Restart, Next, the selection, a
// locked level) are taken in as they are heard. The block's (rolls, falls,
// effects, the put-back after a fall, the finish) once a frame, in update():
// the HUD, the undo history and the stars follow the block from the frame
// after it moved on, and a screen that starts a new attempt drops what the
// old one said and was not yet taken in.
//
// A move is a completed roll, whatever started it. A fall, a breaking tile,
// Restart, entering a level or Next starts a new attempt at 0 moves. Undo
// puts the block's pose and form back as they were before the last roll and
// takes the move back; it cannot go back past a roll that set off a special
// tile (drop-through, shrink, grow, slide) or the reveal, nor past Restart or
// the entry into the level, and it waits while a roll, a tile effect or a
// fall runs. A fall keeps the history: once the block stands on the start
// again, undo takes back the roll that made it fall (the block stands where
// that roll began, with the moves it had then), and the rolls before it.
// Undo never touches stored progress.
//
// Keys: R presses Restart, U and Backspace press Undo, Enter presses Next
// (or the ending screen's button), each only while that button is shown.
//
// A locked control knocks, as a refused move does in every game: a press of
// a locked level's button, or U, Backspace or a tap on Undo while it is
// shown greyed,
// plays `bump` and shakes the button a little sideways (what it shows, when
// a grid places the button itself).

#include <functional>
#include <utility>
#include <vector>

#include "rolling/block_events.h"
#include "runtime/audio.h"
#include "runtime/component.h"

namespace tumble {

class GameObject;
class ScreenRect;
class Text;

class PlayTracker : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    // Designer-set widgets.
    Text* movesTxt = nullptr;          // in-game: "Moves 3 · par 7"
    GameObject* undoButton = nullptr;  // in-game; not interactable while nothing can be undone
    GameObject* restartButton = nullptr;
    GameObject* hintButton = nullptr;  // looks used once the hints it shows are out
    Text* resultTxt = nullptr;         // complete panel: moves against par
    Text* starsTxt = nullptr;          // complete panel: the stars of this finish
    GameObject* nextButton = nullptr;        // complete panel: CanvasScript's Next
    GameObject* endingNextButton = nullptr;  // complete panel, after the last level: to the ending
    GameObject* endingPanel = nullptr;
    Text* endingDoneTxt = nullptr;   // ending: the levels done
    Text* endingStarsTxt = nullptr;  // ending: the stars, counted up as the panel opens
    Text* endingMoreTxt = nullptr;   // ending: the stars still to find, or that none are
    GameObject* endingButton = nullptr;
    AudioClip bump{"bump"};  // the knock of a locked control
    // The scene plays the session's BoardToPlay (boards/board_to_play.h), a
    // board without a level number: it counts as entered whatever its
    // number, and its best goes under its resultKey, never a level's keys.
    bool playsBoard = false;

    // Working state, in the dump.
    int moves = 0;  // in this attempt
    int level = 0;  // being played; 0 for none, kBoard for the session's board
    static constexpr int kBoard = -1;
    int par = 0;

    void awake() override;
    void start() override;
    void update() override;

    // Own buttons.
    void Undo();
    void ShowEnding();

    bool canUndo() const;

private:
    struct Entry {
        BlockPose pose;
        int moves = 0;
    };

    // The screens.
    void placed(const BlockPlaced& e);
    void selectionShown(const SelectionShown& e);
    void locked(const LevelLocked& e);
    // The block, taken in by update().
    void later(std::function<void()> step);
    void takeIn();
    void rollStarted(const RollStarted& e);
    void rollEnded();
    void fell();
    void effectStarted(const EffectStarted& e);
    void effectEnded();
    void completing();
    void finished(const LevelFinished& e);
    // After what a frame said: a roll whose tiles are done goes into the
    // history, or clears it when a tile acted; at once when the next roll starts.
    void settle(bool rollingOn);

    void enterLevel(const BlockPlaced& e);
    void newAttempt();
    void decorateButtons(const std::vector<LevelButtonState>& buttons);
    void refresh();
    void animateEnding();
    bool atRest() const;
    // The knock of a locked control: the clip, and the button shakes.
    void knock(GameObject* button);
    Routine Shake(int id);
    void endShake();

    std::vector<std::function<void()>> heard_;  // the block's events, waiting for update()
    bool rolling_ = false;   // a roll has started and not yet completed
    bool pending_ = false;   // a roll completed; its undo entry waits for its tile effects to end
    bool effect_ = false;    // a tile effect or the reveal ran since the roll started
    bool controlsTaken_ = false;  // an effect holds the block: from its start to the first end after it
    bool falling_ = false;   // from a fall until the block stands on the start again
    bool winning_ = false;   // from the hole's acceptance until the finish
    bool hintUsed_ = false;
    bool hintMarked_ = false;
    int levelCount_ = 0;
    Entry before_;
    std::vector<Entry> history_;
    // The ending's stars count up from 0 to endingStars_ from endingSince_ on.
    int endingStars_ = 0;
    double endingSince_ = -1;
    float endingRestY_ = -1e9f;  // the stars line's own place, read on its first bounce
    // What movesTxt was last given, and which widget: refresh() writes it only on a change.
    int shownMoves_ = -1, shownPar_ = -1;
    const Text* shownIn_ = nullptr;
    std::vector<LevelButtonState> levelButtons_;  // as the selection last showed them
    // The rects a shake has out of place, and where each belongs.
    std::vector<std::pair<ScreenRect*, float>> shaking_;
    int shakes_ = 0;  // a newer shake ends the one before
};

}  // namespace tumble
