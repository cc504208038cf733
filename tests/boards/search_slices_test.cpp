// The solvers run in slices (a few states a frame, where there are no
// threads) find exactly what one run to the end finds, on every shipped
// board of both games.

#include <gtest/gtest.h>

#include "boards/board_file.h"
#include "boards/paint_board.h"
#include "boards/replay.h"
#include "puzzles/board_check.h"
#include "puzzles/paint_solver.h"
#include "puzzles/solver.h"

using namespace tumble;

namespace {

TEST(SearchSlices, BlockBoardsGiveTheWholeRunsSolution) {
    const auto files = check::boardFiles(replay::kRoot / "levels" / "block");
    ASSERT_FALSE(files.empty());
    for (const auto& f : files) {
        board::Board b;
        std::string error;
        ASSERT_TRUE(board::readBoardFile(f, f.string(), b, error)) << error;
        const solver::Solution whole = solver::solve(b);
        solver::Search search(b);
        EXPECT_FALSE(search.advance(0)) << f;
        int slices = 0;
        while (!search.advance(3)) ++slices;
        EXPECT_GT(slices, 0) << f << ": the board is solved in one slice of three states";
        const solver::Solution& sliced = search.solution();
        EXPECT_TRUE(sliced.found) << f;
        EXPECT_EQ(sliced.moves, whole.moves) << f;
        EXPECT_EQ(sliced.effects, whole.effects) << f;
        EXPECT_EQ(sliced.statesExplored, whole.statesExplored) << f;
    }
}

TEST(SearchSlices, PaintBoardsGiveTheWholeRunsSolution) {
    const auto files = check::boardFiles(replay::kRoot / "levels" / "paint");
    ASSERT_FALSE(files.empty());
    for (const auto& f : files) {
        paint::Board b;
        std::string error;
        ASSERT_TRUE(paint::readBoardFile(f, f.string(), b, error)) << error;
        const paintsolver::Solution whole = paintsolver::solve(b);
        paintsolver::Search search(b);
        EXPECT_FALSE(search.advance(0)) << f;
        while (!search.advance(5)) {
        }
        const paintsolver::Solution& sliced = search.solution();
        EXPECT_TRUE(sliced.found) << f;
        EXPECT_EQ(paintsolver::movesText(sliced.moves), paintsolver::movesText(whole.moves)) << f;
        EXPECT_EQ(sliced.statesExplored, whole.statesExplored) << f;
    }
}

// A search that cannot reach the goal ends too, sliced or not, and one cut
// short by its memory budget says so.
TEST(SearchSlices, UnsolvableAndOverBudgetSearchesEnd) {
    board::Board b;
    std::string error;
    ASSERT_TRUE(board::parseBoard("# name: t\n# teaches: t\nboard:\n...ooo\nSo.oHo\n...ooo\n", "t", b, error)) << error;
    solver::Search block(b);
    while (!block.advance(1)) {
    }
    EXPECT_FALSE(block.solution().found);
    EXPECT_GT(block.solution().statesExplored, 0u);

    paint::Board p;
    ASSERT_TRUE(paint::readBoardFile(replay::kRoot / "levels" / "paint" / "27.txt", "27", p, error)) << error;
    paintsolver::Search small(p, 64 << 10);
    while (!small.advance(100)) {
    }
    EXPECT_TRUE(small.solution().tooLarge);
    EXPECT_FALSE(small.solution().found);
}

}  // namespace
