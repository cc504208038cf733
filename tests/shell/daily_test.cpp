// The daily boards on the first screen: the streak read back from the days'
// results (played today, yesterday, across a gap), the texts that say what
// is done, and the first screen of a given day showing them.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "boards/replay.h"
#include "paint/paint_replay.h"
#include "platform/sqlite_store.h"
#include "runtime/memory_store.h"
#include "runtime/stars.h"
#include "shell/daily_boards.h"
#include "support/headless_replay.h"
#include "support/repo_root.h"
#include "support/scripted_run.h"
#include "puzzles/paint_solver.h"
#include "puzzles/solver.h"

using namespace tumble;

namespace {

// 31 days on from 1 January is 1 February, and 9 more make the 10th. Counting back from here, 10
// days ago is 31 January.
const int kToday = daily::kHeadlessDay + 40;  // 2027-02-10

// A finish of a game's daily board `ago` days before today.
struct Finish {
    gen::Game game;
    int ago;
    // Cases that only count days leave this out; the hub test sets it because the status text
    // shows it.
    int best = 20;
};

// Writes each finish as two entries under the day's key, ".best" and ".stars". The stars are fixed
// at 2, which the hub test counts on when it expects starText(2).
void fill(ProgressStore& store, const std::vector<Finish>& finishes) {
    for (const Finish& f : finishes) {
        store.setInt(daily::resultKey(f.game, kToday - f.ago) + ".best", f.best);
        store.setInt(daily::resultKey(f.game, kToday - f.ago) + ".stars", 2);
    }
}

constexpr gen::Game B = gen::Game::Block, P = gen::Game::Paint;

TEST(DailyStreak, CountsTheDaysInARowUpToTodayOrYesterday) {
    struct Case {
        const char* what;
        std::vector<Finish> finishes;
        int streak;
        const char* summary;
    };
    // One game is enough for a day to count: block today, paint yesterday and block the day before
    // make 3. Counting stops at the first empty day, so finishes 0, 2 and 3 days ago make 1. With
    // neither today nor yesterday played the streak is 0, however long the older run, and the
    // summary then leaves the streak out.
    const std::vector<Case> cases = {
        {"nothing played", {}, 0, "2 new boards today"},
        {"today only", {{B, 0}}, 1, "1 of 2 done today \u00b7 1-day streak"},
        {"both today", {{B, 0}, {P, 0}}, 1, "Both done today \u00b7 1-day streak"},
        {"yesterday: alive until today ends", {{P, 1}}, 1, "2 new boards today \u00b7 1-day streak"},
        {"three days running, a game a day", {{B, 0}, {P, 1}, {B, 2}}, 3, "1 of 2 done today \u00b7 3-day streak"},
        {"a gap ends the older run", {{B, 0}, {B, 2}, {P, 3}}, 1, "1 of 2 done today \u00b7 1-day streak"},
        {"the day before yesterday is too long ago", {{B, 2}, {P, 3}}, 0, "2 new boards today"},
        {"yesterday and before, today still to play", {{B, 1}, {B, 2}}, 2, "2 new boards today \u00b7 2-day streak"},
        {"an old run, over the turn of the month", {{P, 9}, {P, 10}, {P, 11}}, 0, "2 new boards today"},
    };
    for (const Case& c : cases) {
        // A new store for each case, so finishes do not carry over from one to the next.
        MemoryStore store;
        fill(store, c.finishes);
        EXPECT_EQ(play::dailyStreak(store, kToday), c.streak) << c.what;
        int done = 0;
        // done() adds 0 or 1 for each game, giving the count out of 2 that the summary prints.
        for (gen::Game g : {B, P}) done += play::dailyResult(store, g, kToday).done();
        EXPECT_EQ(play::dailySummary(done, play::dailyStreak(store, kToday)), c.summary) << c.what;
    }
    {
        // A value of another kind under a result key is no finish.
        MemoryStore store;
        // The strings sit under both today's and yesterday's keys; if either were taken for a
        // finish, the streak would be at least 1.
        store.setString(daily::resultKey(P, kToday) + ".best", "12");
        store.setString(daily::resultKey(B, kToday - 1) + ".best", "12");
        EXPECT_EQ(play::dailyStreak(store, kToday), 0);
    }
    // The month's turn: 31 January, 1 and 2 February, then 10 February is today.
    MemoryStore store;
    for (const char* day : {"2027-01-31", "2027-02-01", "2027-02-02"}) {
        int d = 0;
        ASSERT_TRUE(daily::parseDate(day, d));
        // Only ".best" is written here, without ".stars": the best alone makes a day count.
        store.setInt(daily::resultKey(P, d) + ".best", 9);
    }
    int feb2 = 0;
    ASSERT_TRUE(daily::parseDate("2027-02-02", feb2));
    EXPECT_EQ(play::dailyStreak(store, feb2), 3);
    // On 3 February the last finish is yesterday's and the run of 3 stands. On the 4th it is two
    // days old and the streak drops straight to 0.
    EXPECT_EQ(play::dailyStreak(store, feb2 + 1), 3);
    EXPECT_EQ(play::dailyStreak(store, feb2 + 2), 0);
}

TEST(DailyStreak, TextsSayWhatIsDoneAndWhatKeepsItGoing) {
    // A default result has no finish in it, so the text falls back to the par alone.
    EXPECT_EQ(play::dailyStatusText({}, 17), "Par 17 \u00b7 not finished yet");
    EXPECT_EQ(play::dailyStatusText({18, 2}, 17), "Done in 18 (par 17) " + starText(2));
    EXPECT_EQ(play::streakText(0, false), "Finish a daily board each day to build a streak.");
    // The second argument says whether one of today's boards is done: true sends the player to
    // tomorrow, false asks for a finish today. A streak of 0 has its own text, and 1 takes the
    // singular "day".
    EXPECT_EQ(play::streakText(1, true), "Streak: 1 day in a row. Come back tomorrow for new boards.");
    EXPECT_EQ(play::streakText(4, false), "Streak: 4 days in a row. Finish one of today's to keep it.");
}

struct HubRun {
    // Starts at -1, so a result that was never filled in does not pass for the 0 of a good run.
    int code = -1;
    std::string err;
    std::vector<nlohmann::json> dumps;
};

// Runs the whole program on the hub with the given store file, then picks the dumps out of its
// output in the order the script asked for them. The store belongs to the caller, so several runs
// can read the same results under different dates.
HubRun runHub(const std::string& date, const testsupport::StoreFile& store, const std::string& script, long long frames) {
    AppOptions options;
    options.game = "hub";
    options.store = store.path().string();
    options.date = date;
    options.frames = frames;
    std::ostringstream out, err;
    HubRun r;
    r.code = testsupport::runScripted(options, script, testsupport::kRepoRoot, out, err);
    r.err = err.str();
    std::istringstream in(out.str());
    // A dump is a line whose first space is followed by "dump " and then JSON. In "1 dump {}" the
    // space is at 1, "dump " takes 2 to 6, and the JSON starts at 7, which is a + 6. Other lines
    // are passed over.
    for (std::string line; std::getline(in, line);)
        if (auto a = line.find(' '); a != std::string::npos && line.compare(a + 1, 5, "dump ") == 0)
            r.dumps.push_back(nlohmann::json::parse(line.substr(a + 6)));
    return r;
}

// The first screen of the day given: what is done of today's, the best, the
// streak; the panel opens, and Escape closes it before it asks to quit.
TEST(DailyHub, ShowsTheGivenDaysBoardsWithTheirResultsAndStreak) {
    const std::string day = daily::isoText(kToday);
    // The par is asked of the board instead of written here, so the expected texts follow the
    // board made for that day.
    const int par = daily::boardFor(kToday, gen::Game::Block).par;
    // Block today, paint yesterday and block the day before: one of today's two is done, on a
    // streak of 3. A best of par + 2 keeps the two numbers in the status text apart.
    testsupport::StoreFile store([&](SqliteStore& st) { fill(st, {{B, 0, par + 2}, {P, 1}, {B, 2}}); });
    HubRun r = runHub(day, store,
                   "1 dump\n2 click Canvas/Hub/Daily\n3 dump\n4 key-down Escape\n5 key-up Escape\n6 dump\n"
                   "7 key-down Escape\n8 key-up Escape\n9 dump\n",
                   12);
    ASSERT_EQ(r.code, 0) << r.err;
    // The checks below index four dumps: the hub, the open panel, after one Escape, and after the
    // second.
    ASSERT_EQ(r.dumps.size(), 4u);
    using testsupport::shown;
    using testsupport::text;
    EXPECT_EQ(text(r.dumps[0], "Canvas/Hub/DailySummary"), "1 of 2 done today \u00b7 3-day streak");
    EXPECT_FALSE(shown(r.dumps[0], "Canvas/Daily"));
    EXPECT_TRUE(shown(r.dumps[1], "Canvas/Daily"));
    EXPECT_EQ(text(r.dumps[1], "Canvas/Daily/Date"), "10 February 2027 \u00b7 the same two boards for everyone today");
    EXPECT_EQ(text(r.dumps[1], "Canvas/Daily/BlockStatus"),
              "Done in " + std::to_string(par + 2) + " (par " + std::to_string(par) + ") " + starText(2));
    EXPECT_EQ(text(r.dumps[1], "Canvas/Daily/PaintStatus"),
              "Par " + std::to_string(daily::boardFor(kToday, gen::Game::Paint).par) + " \u00b7 not finished yet");
    EXPECT_EQ(text(r.dumps[1], "Canvas/Daily/Streak"), play::streakText(3, true));
    EXPECT_FALSE(shown(r.dumps[2], "Canvas/Daily"));
    // The first Escape is used up by closing the panel; if it also reached the hub, the quit
    // question would show already in this dump.
    EXPECT_FALSE(shown(r.dumps[2], "Canvas/Quit"));
    EXPECT_TRUE(shown(r.dumps[3], "Canvas/Quit"));

    // The next day nothing is done yet and the streak still stands; two days on it is gone.
    HubRun next = runHub(daily::isoText(kToday + 1), store, "1 dump\n", 3);
    ASSERT_EQ(next.dumps.size(), 1u) << next.err;
    EXPECT_EQ(text(next.dumps[0], "Canvas/Hub/DailySummary"), "2 new boards today \u00b7 3-day streak");
    HubRun later = runHub(daily::isoText(kToday + 2), store, "1 dump\n", 3);
    ASSERT_EQ(later.dumps.size(), 1u) << later.err;
    EXPECT_EQ(text(later.dumps[0], "Canvas/Hub/DailySummary"), "2 new boards today");
}

// Headless without a date: the fixed day, so traces do not change from day to day.
TEST(DailyHub, AHeadlessRunWithoutADatePlaysTheFixedDay) {
    testsupport::StoreFile store;
    HubRun r = runHub("", store, "1 dump\n", 3);
    ASSERT_EQ(r.dumps.size(), 1u) << r.err;
    // The script never opens the panel, so its date label has to be filled while the panel is
    // still hidden.
    EXPECT_EQ(testsupport::text(r.dumps[0], "Canvas/Daily/Date"), "1 January 2027 \u00b7 the same two boards for everyone today");
    // The form is right but February 2027 has 28 days. Such a date is refused with an exit code
    // and a message, not rolled over into March.
    HubRun bad = runHub("2027-02-30", store, "1 dump\n", 3);
    EXPECT_EQ(bad.code, kExitBadInput);
    EXPECT_EQ(bad.err, "tumble: --date takes a day as YYYY-MM-DD, from 2000-01-01 on, not \"2027-02-30\"\n");
}

// Today's board of each game, chosen on the first screen and played to its
// win: its best and stars go under the day's key (and nothing else is
// written), Back comes to the daily panel again, which now says it is done.
TEST(DailyPlay, WinningTodaysBoardKeepsItsBestAndCountsTheDay) {
    const std::string day = daily::isoText(kToday);
    for (gen::Game game : {B, P}) {
        // The same day and game give the same board here and in the program, which is why moves
        // solved on this copy win the board played there.
        const gen::Result board = daily::boardFor(kToday, game);
        ASSERT_TRUE(board.ok) << board.error;
        std::string script;
        long long frames = 0;
        if (game == B) {
            board::Board b;
            std::string error;
            ASSERT_TRUE(board::parseBoard(board.text, "daily", b, error)) << error;
            replay::Script s;
            s.click("Canvas/Hub/Daily");
            s.click("Canvas/Daily/Block", 10);
            // Playing the solver's own moves makes the best equal to the par, which is what earns
            // the 3 stars expected below.
            s.play(b, solver::solve(b).moves);
            // The dump has to come after the win has been recorded and its panel is up, and before
            // Back leaves the scene; the paint branch waits kWinFrames for the same reason.
            s.wait(60);
            s.dump();
            s.click("Canvas/BoardComplete/Back", 10);
            s.dump();
            script = s.text();
            // Read after the last step, when it covers the whole script.
            frames = s.frame;
        } else {
            paint::Board b;
            std::string error;
            ASSERT_TRUE(paint::parseBoard(board.text, "daily", b, error)) << error;
            paintreplay::Script s;
            s.click("Canvas/Hub/Daily");
            s.click("Canvas/Daily/Paint");
            s.wait(10);
            s.keys(paintsolver::solve(b).moves);
            s.wait(paintreplay::kWinFrames);
            s.dump();
            s.click("Canvas/GameWin/Back");
            s.wait(10);
            s.dump();
            script = s.text();
            frames = s.frame;
        }
        testsupport::StoreFile store;
        AppOptions options;
        options.game = "hub";
        options.store = store.path().string();
        options.date = day;
        // A few frames to spare after the last step, so the final dump is reached before the run
        // ends.
        options.frames = frames + 5;
        std::ostringstream out, err;
        ASSERT_EQ(testsupport::runScripted(options, script, testsupport::kRepoRoot, out, err), 0) << err.str();
        std::vector<nlohmann::json> dumps;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            if (auto a = line.find(' '); a != std::string::npos && line.compare(a + 1, 5, "dump ") == 0)
                dumps.push_back(nlohmann::json::parse(line.substr(a + 6)));
        ASSERT_EQ(dumps.size(), 2u) << out.str();
        const std::string key = daily::resultKey(game, kToday);
        // Compared with the whole store, so one extra key fails the test just as a missing one
        // does.
        nlohmann::json expected = {{key + ".best", board.par}, {key + ".stars", 3}};
        EXPECT_EQ(dumps[0].at("store"), expected) << daily::gameName(game);
        EXPECT_EQ(dumps[1].at("scene"), "hub");
        EXPECT_TRUE(testsupport::shown(dumps[1], "Canvas/Daily"));
        const std::string status = game == B ? "Canvas/Daily/BlockStatus" : "Canvas/Daily/PaintStatus";
        EXPECT_EQ(testsupport::text(dumps[1], status), play::dailyStatusText({board.par, 3}, board.par));
        // Each game starts on a store of its own, so the other board is still open and today's
        // finish is a streak of 1.
        EXPECT_EQ(testsupport::text(dumps[1], "Canvas/Hub/DailySummary"), "1 of 2 done today \u00b7 1-day streak");
    }
}

}  // namespace
