// The shipped level set: every board checks out, and the set teaches its
// tiles one at a time, says so in captions and uses each of them more than once.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <fstream>
#include <sstream>

#include "puzzles/board_check.h"
#include "boards/board_file.h"
#include "puzzles/solver.h"
#include "support/temp_path.h"
#include "support/repo_root.h"

using namespace tumble;

namespace {

const std::filesystem::path& kRoot = testsupport::kRepoRoot;
const std::filesystem::path kLevels = kRoot / "levels" / "block";

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. After a
// failed read the test is marked failed but carries on with whatever b holds.
board::Board load(const std::filesystem::path& file) {
    board::Board b;
    std::string error;
    EXPECT_TRUE(board::readBoardFile(file, file.filename().string(), b, error)) << error;
    return b;
}

TEST(Levels, CheckPassesOnTheShippedBoards) {
    check::FolderReport report = check::checkFolder(kLevels);
    std::ostringstream out, err;
    EXPECT_EQ(check::printReport(report, out, err), check::Verdict::AllGood) << err.str();
    EXPECT_TRUE(err.str().empty()) << err.str();
    EXPECT_GE(report.boards.size(), 15u);
}

// What a board uses: a tile effect the shortest solution goes through, or a
// tile kind that the solution has to cross or that bars the way.
std::set<std::string> mechanics(const board::Board& b) {
    // A set, so a mechanic met several times on one board counts once.
    std::set<std::string> used;
    solver::Solution s = solver::solve(b);
    for (const auto& effects : s.effects)
        for (solver::Effect e : effects) {
            switch (e) {
                case solver::Effect::Reveal: used.insert("reveal"); break;
                case solver::Effect::Shrink: used.insert("shrink"); break;
                case solver::Effect::Grow: used.insert("grow"); break;
                case solver::Effect::DropThrough: used.insert("drop-through"); break;
                case solver::Effect::Slide: used.insert("slide"); break;
            }
        }
    // The effects do not cover tiles the block merely rests on, so the solution is stepped through
    // a second time and the cells under the block are read after each move. A fragile, hidden or
    // wall cell that the block never comes to cover adds nothing.
    solver::State at = solver::startState(b);
    for (solver::Move m : s.moves) {
        at = solver::step(b, at, m).next;
        for (board::Pos p : solver::covered(at)) {
            board::Cell c = b.at(p);
            if (c == board::Cell::Fragile) used.insert("fragile");
            if (c == board::Cell::Hidden) used.insert("hidden tiles");
            if (c == board::Cell::Wall) used.insert("wall");
        }
    }
    return used;
}

TEST(Levels, EveryMechanicOnAtLeastTwoBoards) {
    std::map<std::string, std::vector<std::string>> boards;
    for (const auto& f : check::boardFiles(kLevels))
        for (const std::string& m : mechanics(load(f))) boards[m].push_back(f.filename().string());
    // These strings must match the names mechanics() inserts. A misspelt or unused one gets an
    // empty list from operator[] and fails with size 0.
    for (const char* m : {"fragile", "drop-through", "shrink", "grow", "slide", "reveal", "hidden tiles", "wall"}) {
        EXPECT_GE(boards[m].size(), 2u) << m;
    }
}

TEST(Levels, FirstBoardsTeachRollingAloneAndTilesComeOneAtATime) {
    auto files = check::boardFiles(kLevels);
    ASSERT_GE(files.size(), 15u);
    // The first board that uses each mechanic, in level order.
    std::map<std::string, std::size_t> first;
    // emplace leaves an existing entry alone, so the earliest board wins. Positions count from 1.
    for (std::size_t i = 0; i < files.size(); ++i)
        for (const std::string& m : mechanics(load(files[i]))) first.emplace(m, i + 1);
    // Looks at every cell rather than at mechanics(), so a special tile the solution avoids still
    // fails the first three boards.
    for (std::size_t i = 0; i < 3; ++i) {
        board::Board b = load(files[i]);
        for (board::Cell c : b.cells)
            EXPECT_TRUE(c == board::Cell::Void || c == board::Cell::Tile || c == board::Cell::Start ||
                        c == board::Cell::Hole)
                << files[i].filename() << " has a " << board::symbolName(static_cast<char>(c));
    }
    // operator[] yields 0 for a mechanic no board uses, which would pass as the earliest. The
    // closing check rules that out: the last board must have all eight names, five effects and
    // three tile kinds.
    EXPECT_LT(first["fragile"], first["drop-through"]);
    EXPECT_LT(first["drop-through"], first["shrink"]);
    EXPECT_LT(first["shrink"], first["slide"]);
    EXPECT_LT(first["slide"], first["reveal"]);
    // The last board uses them all.
    EXPECT_EQ(mechanics(load(files.back())).size(), 8u);
}

// The player reads each level's name and, where the set brings something
// new, a caption: the first board and the first board with each mechanic
// have one, and no two levels share a name.
TEST(Levels, NewThingsComeWithACaptionAndNamesAreTheirOwn) {
    std::set<std::string> seen, names;
    for (const auto& f : check::boardFiles(kLevels)) {
        board::Board b = load(f);
        bool brings = seen.empty();
        for (const std::string& m : mechanics(b)) brings = seen.insert(m).second || brings;
        seen.insert("rolling");
        if (brings) {
            EXPECT_FALSE(b.caption.empty()) << f.filename() << " brings something new without a caption";
        }
        EXPECT_TRUE(names.insert(b.name).second) << f.filename() << ": a second level named '" << b.name << "'";
    }
}

TEST(Levels, CheckNamesTheFileAndTheReason) {
    auto dir = testsupport::uniqueTempPath("tumble-check");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name) << "# name: t\n# teaches: t\nboard:\n" << text;
    };
    // A good board among the faulty ones, to show that it is still reported as ok.
    write("01.txt", "ooooo\noSoHo\nooooo\nhints:\n...*.\n");
    write("02.txt", "ooooo\noSxHo\n");
    // The column of gaps runs through all three rows, so the start is cut off from the hole
    // although the board parses.
    write("03.txt", "ooo.ooo\noSo.oHo\nooo.ooo\nhints:\n.....*.\n");
    // The board itself is fine; the fault is the jump from 03 to 05 in the numbering.
    write("05.txt", "ooooo\noSoHo\nooooo\nhints:\n...*.\n");
    check::FolderReport report = check::checkFolder(dir);
    std::ostringstream out, err;
    // Three different faults are present and the unparsable board decides the verdict. The
    // messages checked below show that the run goes on past it to the later files.
    EXPECT_EQ(check::printReport(report, out, err), check::Verdict::BadInput);  // a board it cannot parse
    std::string e = err.str();
    EXPECT_NE(e.find("02.txt:5:3: bad board symbol 'x'"), std::string::npos) << e;
    EXPECT_NE(e.find("03.txt: no solution"), std::string::npos) << e;
    EXPECT_NE(e.find("found 05.txt where 04.txt belongs"), std::string::npos) << e;
    EXPECT_NE(out.str().find("01.txt: ok, "), std::string::npos) << out.str();
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Each special tile is met again after the board that brings it in.
TEST(Levels, EverySpecialTileOnAtLeastThreeBoards) {
    using board::Cell;
    // Counts tiles present anywhere on a board, whether or not the solution uses them, unlike
    // mechanics(). The four slide directions count as one kind.
    const std::pair<const char*, std::vector<Cell>> kinds[] = {
        {"fragile", {Cell::Fragile}},
        {"drop-through", {Cell::In}},
        {"shrink", {Cell::Shrink}},
        {"grow", {Cell::Grow}},
        {"slide", {Cell::SlideLeft, Cell::SlideRight, Cell::SlideForward, Cell::SlideBackward}},
        {"reveal trigger", {Cell::Trigger}},
        {"hidden tile", {Cell::Hidden}},
        {"wall", {Cell::Wall}},
    };
    auto files = check::boardFiles(kLevels);
    for (const auto& [name, cells] : kinds) {
        int boards = 0;
        for (const auto& f : files) {
            board::Board b = load(f);
            bool has = false;
            // Any one cell of the group is enough, and has adds at most 1 per board, so a board
            // with both a left and a right slide counts once.
            for (Cell c : cells) has = has || b.count(c) > 0;
            boards += has;
        }
        EXPECT_GE(boards, 3) << name;
    }
}

// The set gets harder: each third of it is longer to solve, and combines more
// mechanics, than the third before.
TEST(Levels, TheCurveRisesThirdByThird) {
    auto files = check::boardFiles(kLevels);
    ASSERT_GE(files.size(), 33u);
    const std::size_t third = files.size() / 3;
    // The first third must have an average length above 0, but starting from -1 lets it pass with
    // no mechanics at all.
    double lastLength = 0, lastMechanics = -1;
    for (std::size_t part = 0; part < 3; ++part) {
        double length = 0, used = 0;
        // The last part takes the remainder of the division: 35 files give parts of 11, 11 and 13
        // boards.
        std::size_t from = part * third, to = part == 2 ? files.size() : from + third;
        for (std::size_t i = from; i < to; ++i) {
            board::Board b = load(files[i]);
            length += static_cast<double>(solver::solve(b).moves.size());
            used += static_cast<double>(mechanics(b).size());
        }
        // Averages, not totals, are compared, since a larger last part would otherwise look harder
        // just by holding more boards.
        length /= static_cast<double>(to - from);
        used /= static_cast<double>(to - from);
        EXPECT_GT(length, lastLength) << "boards " << from + 1 << " to " << to;
        EXPECT_GT(used, lastMechanics) << "boards " << from + 1 << " to " << to;
        lastLength = length;
        lastMechanics = used;
    }
}

// The hint button shows the way in order: every shipped board numbers its
// marks, and the checker has held them to the solution.
TEST(Levels, HintsAreNumberedAlongTheWay) {
    for (const auto& f : check::boardFiles(kLevels)) {
        board::Board b = load(f);
        int digits = 0, stars = 0;
        // hints and hintDigits share one index per cell. A marked cell whose digit is 0 is a star,
        // a mark without an order.
        for (std::size_t i = 0; i < b.hints.size(); ++i) {
            if (!b.hints[i]) continue;
            (b.hintDigits[i] ? digits : stars) += 1;
        }
        EXPECT_EQ(stars, 0) << f.filename();
        EXPECT_GE(digits, 3) << f.filename();
        // The star count is checked apart from this because hintPathProblems accepts stars, which
        // have no order to compare with the solution.
        EXPECT_TRUE(check::hintPathProblems(b, solver::solve(b)).empty()) << f.filename();
    }
}

}  // namespace
