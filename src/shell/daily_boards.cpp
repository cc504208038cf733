/*
 * Picks today's two boards, reads how the player did on them and puts that into words. start fixes
 * the day and fetches both boards, refresh turns the stored results into the panel's texts, and
 * the play buttons hand a board to playBoard along with its result key. Nothing about results is
 * cached here: each refresh reads the store and counts the streak anew. `boards_` holds block at 0
 * and paint at 1, and start must fill it before refresh or play reads it.
 */
#include "shell/daily_boards.h"

#include <algorithm>

#include "boards/board_to_play.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/stars.h"
#include "runtime/widgets.h"
#include "shell/board_play.h"
#include "shell/panels.h"

namespace tumble {

namespace play {

namespace {
constexpr gen::Game kGames[] = {gen::Game::Block, gen::Game::Paint};
// How far back a streak is counted: ten years of days in a row.
constexpr int kLongestStreak = 3660;
}  // namespace

DailyResult dailyResult(ProgressStore& store, gen::Game game, int day) {
    const std::string key = daily::resultKey(game, day);
    DailyResult r;
    // Stored numbers are brought into range: a missing or negative best becomes 0, which done()
    // takes as not finished, and stars stay within 0 to 3.
    r.best = std::max(0, store.getInt(key + ".best", 0));
    r.stars = std::clamp(store.getInt(key + ".stars", 0), 0, 3);
    return r;
}

bool dailyDone(ProgressStore& store, int day) {
    for (gen::Game game : kGames)
        if (dailyResult(store, game, day).done()) return true;
    return false;
}

// `today` must be a running day count, since the day before is reached by subtracting 1. With day
// 100 unfinished, 99 and 98 finished and 97 missed, counting starts at 99 and gives 2; once 100 is
// finished it gives 3. With neither 100 nor 99 finished the loop stops at once with 0.
int dailyStreak(ProgressStore& store, int today) {
    // Today's still to play keeps yesterday's streak alive.
    int day = dailyDone(store, today) ? today : today - 1;
    int streak = 0;
    // The cap also bounds the work of a refresh, as each day counted costs up to two dailyResult
    // lookups.
    while (streak < kLongestStreak && dailyDone(store, day)) {
        ++streak;
        --day;
    }
    return streak;
}

std::string dailyStatusText(const DailyResult& result, int par) {
    const std::string parText = "par " + std::to_string(par);
    if (!result.done()) return "Par " + std::to_string(par) + " \u00b7 not finished yet";
    std::string out = "Done in " + std::to_string(result.best) + " (" + parText + ")";
    if (result.stars > 0) out += " " + starText(result.stars);
    return out;
}

std::string streakText(int streak, bool doneToday) {
    if (streak == 0) return "Finish a daily board each day to build a streak.";
    const std::string days = std::to_string(streak) + (streak == 1 ? " day" : " days");
    if (doneToday) return "Streak: " + days + " in a row. Come back tomorrow for new boards.";
    // A streak above 0 without a board done today ended yesterday, so this is the case that asks
    // for one today.
    return "Streak: " + days + " in a row. Finish one of today's to keep it.";
}

// Here `doneToday` is a number of boards, 0 to 2, not the flag that streakText takes.
std::string dailySummary(int doneToday, int streak) {
    std::string out = doneToday == 0 ? "2 new boards today" : doneToday == 1 ? "1 of 2 done today" : "Both done today";
    if (streak > 0) out += " \u00b7 " + std::to_string(streak) + "-day streak";
    return out;
}

}  // namespace play

const TypeInfo& DailyBoards::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<DailyBoards>("DailyBoards")
                                     .field("panel", &DailyBoards::panel).panel()
                                     .field("summary", &DailyBoards::summary)
                                     .field("dateTxt", &DailyBoards::dateTxt)
                                     .field("blockTxt", &DailyBoards::blockTxt)
                                     .field("paintTxt", &DailyBoards::paintTxt)
                                     .field("streakTxt", &DailyBoards::streakTxt)
                                     .op("OpenDaily", &DailyBoards::OpenDaily)
                                     .op("CloseDaily", &DailyBoards::CloseDaily)
                                     .op("PlayBlock", &DailyBoards::PlayBlock)
                                     .op("PlayPaint", &DailyBoards::PlayPaint);
    return info;
}

void DailyBoards::start() {
    // Kept for the component's life, so the boards, the date shown and the result keys all speak
    // of the same day.
    day_ = scene().session<daily::Today>().day;
    for (gen::Game game : play::kGames) boards_[game == gen::Game::Block ? 0 : 1] = daily::boardFor(day_, game);
    refresh();
    // Back from a daily board: to the panel it was chosen on.
    play::DailyReturn& back = scene().session<play::DailyReturn>();
    if (back.reopen) OpenDaily();
    // Cleared on each start, so one return from a board opens the panel once.
    back.reopen = false;
}

void DailyBoards::refresh() {
    ProgressStore* store = scene().services().store;
    if (dateTxt) dateTxt->text = daily::longText(day_) + " \u00b7 the same two boards for everyone today";
    // Without a store only the date is written; the other texts keep what they held.
    if (!store) return;
    int done = 0;
    for (gen::Game game : play::kGames) {
        const play::DailyResult r = play::dailyResult(*store, game, day_);
        done += r.done();
        Text* status = game == gen::Game::Block ? blockTxt : paintTxt;
        const gen::Result& board = boards_[game == gen::Game::Block ? 0 : 1];
        if (status) status->text = board.ok ? play::dailyStatusText(r, board.par) : "No board today";
    }
    const int streak = play::dailyStreak(*store, day_);
    if (summary) summary->text = play::dailySummary(done, streak);
    if (streakTxt) streakTxt->text = play::streakText(streak, done > 0);
}

void DailyBoards::OpenDaily() {
    refresh();
    play::show(panel, true);
}

void DailyBoards::CloseDaily() { play::show(panel, false); }

bool DailyBoards::isOpen() const { return play::shown(panel); }

void DailyBoards::PlayBlock() { play(gen::Game::Block); }
void DailyBoards::PlayPaint() { play(gen::Game::Paint); }

void DailyBoards::play(gen::Game game) {
    const gen::Result& board = boards_[game == gen::Game::Block ? 0 : 1];
    // A day without a board for this game leaves the button doing nothing.
    if (!board.ok) return;
    BoardToPlay b;
    b.game = daily::gameName(game);
    b.name = daily::boardName(day_);
    b.text = board.text;
    b.from = "daily";
    b.resultKey = daily::resultKey(game, day_);
    // The flag is set only when playBoard accepts the board, so a refusal leaves no reopening
    // behind.
    if (play::playBoard(scene(), std::move(b))) scene().session<play::DailyReturn>().reopen = true;
}

}  // namespace tumble
