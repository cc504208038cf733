#pragma once
// The daily boards on the first screen: a board of each of the two
// generated games for today (puzzles/daily.h), the same for every player,
// played through playBoard with `from` "daily". Its Daily button opens a
// panel with both boards, whether each is done, its best, and the streak:
// the consecutive days on which the player finished a daily board. A day's
// result is the board-play scene's `daily.<game>.<YYYYMMDD>.best` (and
// `.stars`); the streak is read back from those keys, so it needs no
// bookkeeping of its own and a missed day ends it.

#include <string>

#include "puzzles/daily.h"
#include "runtime/component.h"

namespace tumble {

class GameObject;
class ProgressStore;
class Text;

namespace play {

struct DailyResult {
    int best = 0;   // fewest moves; 0: not finished
    int stars = 0;
    bool done() const { return best > 0; }
};

DailyResult dailyResult(ProgressStore& store, gen::Game game, int day);
// A day counts when either game's board of that day was finished.
bool dailyDone(ProgressStore& store, int day);
// The days in a row, ending today (or yesterday while today's are still to
// play), on which a daily board was finished; 0 once a day was missed.
int dailyStreak(ProgressStore& store, int today);

// Under a board's button: "Par 17 · not finished yet", "Done in 18 (par 17) ★★☆".
std::string dailyStatusText(const DailyResult& result, int par);
// "Streak: 3 days in a row.", with what keeps it going.
std::string streakText(int streak, bool doneToday);
// Under the first screen's Daily button: "1 of 2 done today · 3-day streak".
std::string dailySummary(int doneToday, int streak);

// Session state: the panel opens again when the player comes back from a daily board.
struct DailyReturn {
    bool reopen = false;
};

}  // namespace play

class DailyBoards : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    GameObject* panel = nullptr;   // the daily panel, hidden until OpenDaily
    Text* summary = nullptr;       // under the Daily button
    Text* dateTxt = nullptr;       // the panel's date
    Text* blockTxt = nullptr;      // under each board's button
    Text* paintTxt = nullptr;
    Text* streakTxt = nullptr;

    void start() override;

    void OpenDaily();
    void CloseDaily();
    void PlayBlock();
    void PlayPaint();
    bool isOpen() const;

private:
    void play(gen::Game game);
    void refresh();

    int day_ = 0;
    gen::Result boards_[2];  // block, paint
};

}  // namespace tumble
