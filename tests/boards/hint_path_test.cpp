// Hint digits against the solution's path: the checker accepts digits that
// follow the solution and names the first one that strays.

#include <gtest/gtest.h>

#include "puzzles/board_check.h"
#include "boards/board_file.h"
#include "puzzles/solver.h"

using namespace tumble;

namespace {

struct HintCase {
    const char* name;
    const char* hints;  // over the board below
    const char* problem;  // empty: none
};

// Start at the right, hole at the left: the solution rolls left along the row.
const char* kBoard = "# name: t\n# teaches: t\nboard:\nooooooooo\noHooooSoo\nooooooooo\nhints:\n";

class HintPath : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintPath, Checks) {
    const HintCase& c = GetParam();
    board::Board b;
    std::string error;
    ASSERT_TRUE(board::parseBoard(std::string(kBoard) + ".........\n" + c.hints + "\n", "t", b, error)) << error;
    solver::Solution s = solver::solve(b);
    ASSERT_TRUE(s.found);
    auto problems = check::hintPathProblems(b, s);
    if (std::string(c.problem).empty()) {
        EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
    } else {
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HintPath,
    ::testing::Values(HintCase{"in_order", ".2..1....", ""},
                      HintCase{"stars_have_no_order", ".*..*....", ""},
                      HintCase{"backwards", ".1..2....", "hint digit 2 at (4, 1) is not on the solution's path after digit 1"},
                      HintCase{"off_the_path", "........1", "hint digit 1 at (8, 1) is not on the solution's path"},
                      HintCase{"a_gap", ".3..1....", "hint digit 2 is missing"},
                      HintCase{"twice", ".1..1....", "hint digit 1 marks more than one cell"}),
    [](const auto& test) { return std::string(test.param.name); });

// What `solve --hints` writes passes the check.
TEST(HintPath, TheGeneratedGridTracesTheSolution) {
    board::Board b;
    std::string error;
    ASSERT_TRUE(board::parseBoard(std::string(kBoard) + "......*..\n", "t", b, error)) << error;
    solver::Solution s = solver::solve(b);
    std::string grid = check::hintGridFor(b, s);
    board::Board marked;
    ASSERT_TRUE(board::parseBoard(std::string(kBoard) + grid, "t", marked, error)) << error << "\n" << grid;
    EXPECT_TRUE(check::hintPathProblems(marked, s).empty()) << grid;
    EXPECT_NE(grid.find('1'), std::string::npos) << grid;
}

}  // namespace
