// Paint board files: the parser's errors, the solver against a plain
// breadth-first search, the shipped boards and the command line.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "puzzles/board_check.h"
#include "boards/paint_board.h"
#include "paint_replay.h"
#include "puzzles/paint_solver.h"
#include "support/native_only.h"
#include "support/temp_path.h"
#include "support/sanitized.h"

using namespace tumble;

namespace {

// The grid is read with x growing to the right and z growing upwards, so the last text row is z 0.
// In "X2o", "1_H", ".h3" the wall X is therefore at {0, 2} and the H at {2, 1}. Cubes come out in
// the order of their digits, not of reading: cube 2 stands first in the text but second in the
// list. The paint count is 2 because 'o' and 'H' hold paint, while 'h' is a Hole cell without any.
TEST(PaintBoard, ParsesTheLegend) {
    paint::Board b;
    std::string error;
    ASSERT_TRUE(paint::parseBoard("# name: N\n# teaches: T\n\npaint:\nX2o\n1_H\n.h3\n\n", "t.txt", b, error)) << error;
    EXPECT_EQ(b.name, "N");
    EXPECT_EQ(b.teaches, "T");
    EXPECT_EQ(b.width, 3);
    EXPECT_EQ(b.height, 3);
    // The top row is the far side.
    EXPECT_EQ(b.cubes, (std::vector<paint::Pos>{{0, 1}, {1, 2}, {2, 0}}));
    EXPECT_TRUE(b.wall({0, 2}));
    EXPECT_TRUE(b.paint({2, 2}) && !b.hole({2, 2}));
    EXPECT_TRUE(b.paint({2, 1}) && b.hole({2, 1}));
    EXPECT_TRUE(b.hole({1, 0}) && !b.paint({1, 0}));
    EXPECT_FALSE(b.floor({0, 0}));
    EXPECT_TRUE(b.floor({0, 1}) && !b.paint({0, 1})) << "a cube starts on bare floor";
    EXPECT_EQ(b.paintCount(), 2);
}

// Spaces are void, so a row padded with them, past the width or not, reads
// as the same board (padding once wrote past the row).
TEST(PaintBoard, TrailingSpacesAreVoid) {
    const std::string plain = "paint:\n1oo\n.oH\no.o\n";
    // The first text pads a row to 43 characters, far past the 16 columns a board may have, and
    // must still parse with width 3. The second pads only the lower rows, so the width must not
    // grow to that of a padded row either.
    const std::string padded[] = {
        "paint:\n1oo" + std::string(40, ' ') + "\n.oH\no.o\n",
        "paint:\n1oo\n.oH   \no.o   \n",
    };
    paint::Board want;
    std::string error;
    ASSERT_TRUE(paint::parseBoard(plain, "t.txt", want, error)) << error;
    for (const std::string& text : padded) {
        paint::Board b;
        ASSERT_TRUE(paint::parseBoard(text, "t.txt", b, error)) << error;
        EXPECT_EQ(b.width, want.width);
        EXPECT_EQ(b.cells, want.cells) << text;
        EXPECT_EQ(b.cubes, want.cubes);
    }
}

TEST(PaintBoard, FaultsNameTheFileAndPlace) {
    // Both sizes are one past the limit of 16. Put after the "1" in its row, the 17 cells make a
    // row of 18, and the fault is reported at column 17, the first one too many.
    const std::string wide(17, 'o'), tall = [] {
        std::string s;
        for (int i = 0; i < 17; ++i) s += "o\n";
        return s;
    }();
    std::string many;  // 65 paint cells
    for (int r = 0; r < 5; ++r) many += std::string(13, 'o') + "\n";
    struct Case {
        std::string text, message;
    };
    const Case cases[] = {
        {"paint:\n1o?\n", "t.txt:2:3: bad board symbol '?'"},
        {"paint:\n1o\to\n", "t.txt:2:3: bad board symbol a tab"},
        {"paint:\n1o1\n", "t.txt:2:3: a second start of cube 1"},
        {"paint:\n1o3\n", "t.txt: cube 3 without cube 2 (cubes are numbered 1, 2, 3 in order)"},
        {"paint:\nooo\n", "t.txt: no cube start (put a '1' on the board)"},
        {"paint:\n1__\n", "t.txt: no paint cell ('o' or 'H'): the level would be won at once"},
        {"# name: x\n", "t.txt: no \"paint:\" section"},
        {"board:\n1o\n", "t.txt:1:1: expected a '#' comment or \"paint:\", got 'board:'"},
        {"paint:\n\n\n", "t.txt:1:1: the board grid is empty"},
        {"paint:\n1o\npaint:\n", "t.txt:3:1: a second \"paint:\" section"},
        {"paint:\n1" + wide + "\n", "t.txt:2:17: the board is wider than 16 columns"},
        {"paint:\n1\n" + tall, "t.txt:18:1: the board has more than 16 rows"},
        {"paint:\n1\n" + many, "t.txt:7:13: more than 64 paint cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        paint::Board b;
        std::string error;
        EXPECT_FALSE(paint::parseBoard(c.text, "t.txt", b, error));
        EXPECT_EQ(error, c.message);
    }
}

// A plain breadth-first search over the solver's own step rule.
int bfsLength(const paint::Board& b) {
    using paintsolver::State;
    // Maps each state reached to its number of swipes from the start; it serves as both the
    // visited set and the distance table.
    std::map<std::pair<std::vector<int>, std::uint64_t>, int> seen;
    // A cell becomes one number, z * width + x, and the cubes keep their order. Two states with
    // cubes 2 and 3 swapped are thus different here, which keeps this search free of any merging
    // that the solver may do.
    auto key = [&](const State& s) {
        std::vector<int> cells;
        for (auto p : s.cubes) cells.push_back(p.z * b.width + p.x);
        return std::make_pair(cells, s.paint);
    };
    std::deque<State> queue{paintsolver::startState(b)};
    seen[key(queue.front())] = 0;
    while (!queue.empty()) {
        State at = queue.front();
        queue.pop_front();
        const int g = seen[key(at)];
        // The queue hands states out in order of distance, so the first one without paint is
        // reached by the fewest swipes. Testing on leaving the queue, not on entering, keeps that
        // argument simple.
        if (at.paint == 0) return g;
        for (auto m : {paintsolver::Move::W, paintsolver::Move::A, paintsolver::Move::S, paintsolver::Move::D}) {
            State next;
            // emplace leaves a known state untouched and reports false, so a state is queued once,
            // with its shortest distance. A swipe that moves nothing makes step return false and
            // is dropped before that.
            if (paintsolver::step(b, at, m, next) && seen.emplace(key(next), g + 1).second) queue.push_back(next);
        }
    }
    return -1;
}

TEST(PaintSolver, FindsShortestSolutionsThatEatAllThePaint) {
    const char* boards[] = {
        "paint:\n1oooo\n",
        "paint:\noooo\noooo\noooo\n1ooo\n",
        "paint:\nXXXXXX\nX1oooX\nXoXXoX\nXooooX\nXXXXXX\n",
        "paint:\n1oooooo\n.......\n2oo....\n",
        "paint:\n21ooo.\n.o..o.\n.oooo.\n",
        "paint:\nXXXXXXX\nX1oooXX\nXoooooX\nX2oooXX\nXXXXXXX\n",
        "paint:\n1oooooo\n2oooo..\n3oo....\nooooooo\n",
        "paint:\nXXXXXX\nXooo1X\nXoXHoX\nXXXXXX\n",
        "paint:\nXXXXXXXX\nXo2ooXoX\nXXooXoHX\nXoo31ooX\nXXXXXXXX\n",
        // Cubes 2 and 3 swapping places must not merge states where cube 1's
        // wall test differs; cube 1 on a Hole next to others.
        "paint:\nXXXXXXX\nXo3ooHX\nXoXoXoX\nXo2H1oX\nXXXXXXX\n",
        "paint:\n3oo2\no..o\noo1o\n",
        "paint:\nXXXXXX\nX2ooXX\nXoHo3X\nXX1ooX\nXXXXXX\n",
        "paint:\n.o.o.\n1ooo2\n.o3o.\n",
        // Boards where dropping a state for one reached a swipe later with
        // less paint left loses the shortest solution.
        "paint:\noXHo_\n1o2oo\n.oHo.\n",
        "paint:\n2.oH_o\noo._.o\n.oXXoo\noo1_3o\n",
    };
    for (const char* text : boards) {
        SCOPED_TRACE(text);
        paint::Board b;
        std::string error;
        ASSERT_TRUE(paint::parseBoard(text, "t.txt", b, error)) << error;
        paintsolver::Solution s = paintsolver::solve(b);
        ASSERT_TRUE(s.found);
        // Only the lengths are compared, since a board can have several shortest solutions. On
        // "1oooo" a swipe rolls the cube one cell, so the four paint cells need four swipes.
        EXPECT_EQ(static_cast<int>(s.moves.size()), bfsLength(b));
        paintsolver::State at = paintsolver::startState(b);
        // The same state is passed as source and result, so step must cope with its output
        // overwriting its input. The replay shows that the moves really solve the board, which a
        // matching length alone would not.
        for (auto m : s.moves) ASSERT_TRUE(paintsolver::step(b, at, m, at)) << "a swipe that moves nothing";
        EXPECT_EQ(at.paint, 0u);
    }
}

// A search past its memory budget says so instead of reporting no solution;
// the budget it reports holding is enough to find it again, a byte less is not.
TEST(PaintSolver, StopsAtItsMemoryBudget) {
    paint::Board b;
    std::string error;
    ASSERT_TRUE(paint::parseBoard("paint:\n1oooo\noooo2\nooooo\n", "t.txt", b, error)) << error;
    // Run with the default budget; what it held becomes the exact budget for the second run.
    const paintsolver::Solution whole = paintsolver::solve(b);
    ASSERT_TRUE(whole.found);
    EXPECT_LE(whole.bytesHeld, paintsolver::kSearchBytes);
    const paintsolver::Solution again = paintsolver::solve(b, whole.bytesHeld);
    EXPECT_TRUE(again.found);
    // Equal moves, not just equal length: the search must be repeatable for the same board.
    EXPECT_EQ(again.moves, whole.moves);
    // One byte below the need is the tightest cut, five bytes a budget of next to nothing. Both
    // must give tooLarge and not found, and neither may hold more than it was given.
    for (std::size_t budget : {whole.bytesHeld - 1, std::size_t{5}}) {
        SCOPED_TRACE(budget);
        const paintsolver::Solution cut = paintsolver::solve(b, budget);
        EXPECT_TRUE(cut.tooLarge);
        EXPECT_FALSE(cut.found);
        EXPECT_LE(cut.bytesHeld, budget);
    }
}

TEST(PaintSolver, StepRules) {
    using M = paintsolver::Move;
    struct Case {
        const char* what;
        const char* board;
        std::vector<M> before;          // swipes that must move first
        M move;
        std::vector<paint::Pos> after;  // empty: the swipe moves nothing
    };
    // Cube 1's wall test decides for the whole swipe, while the edge and the walls ahead of other
    // cubes hold back only the cube concerned. In "1h_X" the first D puts cube 1 on the Hole cell
    // at column 1, where the wall at column 3 is two cells ahead and stops it; in "1h__X" the wall
    // is three ahead and the cube rolls on to {2, 1}. The 'o' row below them is there because a
    // board without paint does not parse.
    const Case cases[] = {
        {"a wall in front of cube 1 stops every cube", "paint:\n1Xo\n2oo\n", {}, M::D, {}},
        {"a wall in front of cube 2 stops only it", "paint:\n1oo\n2Xo\n", {}, M::D, {{1, 1}, {0, 0}}},
        {"a wall two cells ahead does not stop cube 1 on plain floor", "paint:\n1oX\n", {}, M::D, {{1, 0}}},
        {"from a Hole cell it does", "paint:\n1h_X\no___\n", {M::D}, M::D, {}},
        {"from a Hole cell, three cells ahead is out of reach", "paint:\n1h__X\no____\n", {M::D}, M::D, {{2, 1}}},
        {"the edge stops cube 1 but not cube 2", "paint:\noo1\n2oo\n", {}, M::D, {{2, 1}, {1, 0}}},
        {"a row moves together", "paint:\n12o\n", {}, M::D, {{1, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        paint::Board b;
        std::string error;
        ASSERT_TRUE(paint::parseBoard(c.board, "t.txt", b, error)) << error;
        paintsolver::State at = paintsolver::startState(b), next;
        for (M m : c.before) ASSERT_TRUE(paintsolver::step(b, at, m, at));
        const bool moved = paintsolver::step(b, at, c.move, next);
        EXPECT_EQ(moved, !c.after.empty());
        // The result is compared only after a swipe that moved, so the test asks nothing of next
        // when step returns false.
        if (moved) {
            EXPECT_EQ(next.cubes, c.after);
        }
    }
}

TEST(PaintLevels, EveryShippedBoardChecksAndTheHoleBoardsNeedTheRule) {
    check::FolderReport report = check::checkFolder(paintreplay::kRoot / "levels" / "paint");
    std::ostringstream out, err;
    EXPECT_EQ(check::printReport(report, out, err), check::Verdict::AllGood) << err.str();
    EXPECT_GE(report.boards.size(), 20u);
    for (const check::BoardReport& r : report.boards) {
        paint::Board b;
        std::string error;
        // The report's label serves as the path to open as well as the name in messages, so it
        // must stay a path that can be read from where the test runs.
        ASSERT_TRUE(paint::readBoardFile(r.label, r.label, b, error)) << error;
        EXPECT_FALSE(b.name.empty()) << r.label;
        EXPECT_FALSE(b.teaches.empty()) << r.label;
        bool holes = false;
        for (paint::Cell c : b.cells) holes |= c == paint::Cell::Hole || c == paint::Cell::HolePaint;
        if (!holes) continue;
        // Turns Hole cells into their plain counterparts in this local copy, keeping the paint
        // where it was, so that the only difference left is the longer wall test.
        for (paint::Cell& c : b.cells) {
            if (c == paint::Cell::HolePaint) c = paint::Cell::Paint;
            if (c == paint::Cell::Hole) c = paint::Cell::Bare;
        }
        // Strictly shorter is required: if the plain board took as many swipes as the shipped one,
        // the Hole cells would not matter to its solution.
        EXPECT_LT(paintsolver::solve(b).moves.size(), r.length) << r.label << ": the Hole cells change nothing";
    }
}

struct Result {
    int code;
    std::string out;
};

Result tumbleCommand(const std::string& args) {
    // The arguments go to the shell as they are, so callers must quote paths themselves. Error
    // output is folded into the same pipe, which lets one string be searched for both results and
    // messages.
    std::string cmd = std::string("cd '") + paintreplay::kRoot.string() + "' && '" + TUMBLE_BINARY + "' " + args + " 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    int status = ::pclose(pipe);
    // -1 stands for an end other than a normal exit, which no expected code equals.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

NATIVE_TEST(PaintCli, SolveAndCheck, "starts the program") {
    Result ok = tumbleCommand("solve levels/paint/01.txt");
    EXPECT_EQ(ok.code, 0);
    EXPECT_EQ(ok.out, "D D D D\n4\n");
    Result states = tumbleCommand("solve --states levels/paint/07.txt");
    EXPECT_NE(states.out.find("4 D: cube 1 column 5, row 1; cube 2 column 5, row 3; paint left 0"), std::string::npos)
        << states.out;

    auto dir = testsupport::uniqueTempPath("tumble-paint-cli");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "bad.txt") << "# name: t\npaint:\n1o?\n";
    // The '.' is void, so cube 1 can never reach the paint: a board that parses well but has no
    // solution. Its exit code is 1, against 2 for a file that does not parse.
    std::ofstream(dir / "shut.txt") << "# name: t\npaint:\n1.o\n";
    Result bad = tumbleCommand("solve '" + (dir / "bad.txt").string() + "'");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.out.find("bad.txt:3:3: bad board symbol '?'"), std::string::npos) << bad.out;
    Result shut = tumbleCommand("solve '" + (dir / "shut.txt").string() + "'");
    EXPECT_EQ(shut.code, 1);
    EXPECT_NE(shut.out.find("shut.txt: no solution"), std::string::npos) << shut.out;

    Result all = tumbleCommand("check levels/paint");
    EXPECT_EQ(all.code, 0) << all.out;
    EXPECT_NE(all.out.find("levels/paint/25.txt: ok, "), std::string::npos) << all.out;
    std::filesystem::rename(dir / "shut.txt", dir / "01.txt");
    std::filesystem::rename(dir / "bad.txt", dir / "02.txt");
    EXPECT_EQ(tumbleCommand("check '" + dir.string() + "'").code, 2);  // a board it cannot read outweighs a failing one
    std::filesystem::remove(dir / "02.txt");
    // The same folder with the unreadable board gone: only the unsolvable one is left, and the
    // code drops from 2 to 1.
    Result failing = tumbleCommand("check '" + dir.string() + "'");
    EXPECT_EQ(failing.code, 1);
    EXPECT_NE(failing.out.find("01.txt: no solution"), std::string::npos) << failing.out;
    std::filesystem::remove_all(dir);
}

// The program started as `tumble ARGS...` in the source folder; finish()
// gives its exit status, its output and error together, and its peak
// resident memory.
class Measured {
public:
    explicit Measured(std::vector<std::string> args) {
        int fds[2];
        // Without a pipe nothing is started: child_ and out_ stay -1, finish() reads nothing and
        // skips the wait, and code remains -1, so the caller's check on it fails.
        if (::pipe(fds) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::dup2(fds[1], 1);
            ::dup2(fds[1], 2);
            ::close(fds[0]);
            ::close(fds[1]);
            // _exit rather than exit, so that the forked copy does not run the test program's exit
            // handlers or flush its buffered output a second time.
            if (::chdir(paintreplay::kRoot.c_str()) != 0) ::_exit(127);
            std::vector<char*> argv{const_cast<char*>(TUMBLE_BINARY)};
            // The pointers lead into args, which the constructor holds by value, so they stay
            // valid until execv replaces the process.
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(TUMBLE_BINARY, argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        // The parent keeps the read end only. Had it kept the write end open too, the read loop in
        // finish() would never see the end of the output; closing it here also keeps a later
        // Measured from passing it on to its own child.
        out_ = fds[0];
    }
    void finish() {
        char buf[512];
        // Reads to the end before waiting: a child with more output than the pipe holds would
        // block on writing, and a wait placed first would never return.
        for (ssize_t n; (n = ::read(out_, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
        ::close(out_);
        int status = 0;
        struct rusage usage {};
#if defined(__EMSCRIPTEN__)  // its libc has no wait4; the cases that start the program are native-only there
        if (child_ > 0 && ::waitpid(child_, &status, 0) == child_ && WIFEXITED(status)) code = WEXITSTATUS(status);
#else
        // wait4 gives the usage of this one child, so two programs measured at once do not mix
        // their peaks.
        if (child_ > 0 && ::wait4(child_, &status, 0, &usage) == child_ && WIFEXITED(status)) code = WEXITSTATUS(status);
#endif
        // Linux gives this figure in kilobytes. It stays 0 where usage was not filled in.
        peakKb = usage.ru_maxrss;
    }

    int code = -1;
    std::string out;
    long peakKb = 0;

private:
    pid_t child_ = -1;
    int out_ = -1;
};

using testsupport::sanitized;

// A well-formed board too open to search to the end: solve and check stop at
// the search's memory budget and say so in one line. Before the budget was
// one of bytes, this board took 650 MB (1 GB under the sanitizers).
NATIVE_TEST(PaintCli, ASearchPastItsBudgetStopsWithinIt, "starts the program") {
    testsupport::TempDir dir("tumble-paint-budget");
    ASSERT_FALSE(dir.path().empty());
    // The board is 16 by 16, the largest the parser takes, with three cubes and neither wall nor
    // void, so hardly anything limits the states to search.
    std::ofstream(dir.path() / "01.txt") << "# name: open\n# teaches: t\npaint:\n"
    "1______oo_______\n"
    "____o_o___o_o___\n"
    "_o______o_______\n"
    "___o____o__o_o__\n"
    "oooo__o_o_o___o_\n"
    "_oo_o______o_o__\n"
    "o_____o_o_______\n"
    "_o_____o__o_____\n"
    "___3______o_____\n"
    "_o_oo___o_oo____\n"
    "_____o_______o__\n"
    "______________oo\n"
    "ooo___o_____o___\n"
    "_o_o___o_o___o__\n"
    "o________o_oo_o_\n"
    "o__o_o_oo______2\n";
    const std::string file = (dir.path() / "01.txt").string();
    // The program's own share besides the search; the sanitizers also hold
    // freed blocks back (their quarantine, 256 MB) and keep shadow memory.
    const long limitKb = sanitized() ? (2 * 256 + 128) * 1024 : (256 + 64) * 1024;
    // Both at once: each search takes a few seconds (more under the sanitizers).
    Measured runs[] = {Measured({"solve", file}), Measured({"check", dir.path().string()})};
    // Both programs are already running when the first is waited for. The second can at worst
    // pause on a full pipe until its turn to be read.
    for (Measured& m : runs) {
        m.finish();
        SCOPED_TRACE(m.out);
        EXPECT_EQ(m.code, 1);
        EXPECT_EQ(std::count(m.out.begin(), m.out.end(), '\n'), 1) << m.out;
        // rfind from position 0 tests for a prefix. What follows "after " is left open, and both
        // commands must name the file by the same path.
        EXPECT_EQ(m.out.rfind(file + ": search too large (stopped at its 256 MB budget after ", 0), 0u) << m.out;
        // The limit is 320 MB, or 327680 KB, in a plain build and 640 MB, or 655360 KB, under the
        // sanitizers.
        EXPECT_LE(m.peakKb, limitKb);
    }
}

}  // namespace

namespace {

// A paint level whose board entry or board file is wrong stops the run with
// one message naming the scene file, the object and the board's place.
TEST(PaintScenes, ABadBoardStopsTheRunNamingTheFileAndPlace) {
    // expand is raw JSON spliced in after the "kind" entry, and board is the text of levels/b.txt;
    // when it is empty, no such file is written.
    struct Case {
        std::string expand, board, message;
    };
    const Case cases[] = {
        {R"("file": "levels/b.txt")", "paint:\n1o#\n",
         "tumble: scenes/Level1.json: object 'Board': levels/b.txt:2:3: bad board symbol '#'\n"},
        {R"("file": "levels/none.txt")", "",
         "tumble: scenes/Level1.json: object 'Board': levels/none.txt: cannot be read\n"},
        {R"("file": "levels/b.txt", "wrap": "yes")", "paint:\n1o\n",
         "tumble: scenes/Level1.json: object 'Board': \"expand\": kind 'paint': argument 'wrap' must be true or false, got 'yes'\n"},
        {R"("file": "levels/b.txt", "size": 3)", "paint:\n1o\n",
         "tumble: scenes/Level1.json: object 'Board': \"expand\": kind 'paint' takes no argument 'size'\n"},
        {R"("file": "../b.txt")", "",
         "tumble: scenes/Level1.json: object 'Board': file '../b.txt' climbs out with '..' (a path inside the data "
         "folder, such as levels/block/01.txt)\n"},
        {R"("wrap": true)", "",
         "tumble: scenes/Level1.json: object 'Board': \"expand\": kind 'paint' needs a \"file\" argument (a board file such as levels/paint/01.txt)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expand);
        auto dir = testsupport::uniqueTempPath("tumble-paint-scene");
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "levels");
        // The smallest data folder that will run: a "paint" game whose one scene is Level1,
        // holding a single object to expand.
        std::ofstream(dir / "scenes" / "games.json") << R"({"paint": ["Level1"]})";
        std::ofstream(dir / "scenes" / "Level1.json")
            << R"({"objects": [{"name": "Board", "expand": {"kind": "paint", )" << c.expand << "}}]}";
        if (!c.board.empty()) std::ofstream(dir / "levels" / "b.txt") << c.board;
        AppOptions options;
        options.headless = true;
        options.game = "paint";
        options.frames = 1;
        std::ostringstream out, err;
        EXPECT_EQ(runHeadless(options, dir, out, err), kExitBadInput);
        // The whole error stream is compared, so a second message after the first fails the case
        // as well.
        EXPECT_EQ(err.str(), c.message);
        // The checks above are EXPECT, not ASSERT, so a failing case still gets here and removes
        // its folder.
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
