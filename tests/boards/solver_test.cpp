// The solver on tiny boards: each tile's effect, one move at a time, and the
// shortest solutions it finds.

#include <gtest/gtest.h>

#include "boards/board_file.h"
#include "puzzles/solver.h"

using namespace tumble;
using namespace tumble::solver;
using board::Board;

namespace {

// Boards need a hole; one without gets it two rows beyond its far side,
// out of the way and without moving the other cells.
Board parse(const std::string& grid) {
    Board b;
    std::string error;
    std::string text = grid.find('H') == std::string::npos ? "H\n\n" + grid : grid;
    EXPECT_TRUE(board::parseBoard("# name: t\n# teaches: t\nboard:\n" + text, "t", b, error)) << error;
    return b;
}

struct StepCase {
    const char* what;
    std::string grid;
    State from;
    Move move;
    Outcome outcome;
    State next;  // checked when the outcome is Rest
    std::vector<Effect> effects;
};

class Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Steps, OneMove) {
    const StepCase& c = GetParam();
    Board b = parse(c.grid);
    StepResult r = step(b, c.from, c.move);
    EXPECT_EQ(r.outcome, c.outcome);
    if (c.outcome == Outcome::Rest) {
        EXPECT_EQ(r.next.x, c.next.x);
        EXPECT_EQ(r.next.z, c.next.z);
        EXPECT_EQ(r.next.axis, c.next.axis);
        EXPECT_EQ(r.next.form, c.next.form);
        EXPECT_EQ(r.next.revealed, c.next.revealed);
    }
    if (c.outcome != Outcome::Stuck) {
        EXPECT_EQ(r.effects, c.effects);
    }
}

// Rows are listed far side first, so the bottom row is z = 0.
const std::string kPlain = "oooooo\noooooo\noooooo\noooooo\nSoooHo\noooooo\n";
constexpr State up(int x, int z, Form f = Form::Long, bool revealed = false) { return {x, z, Axis::Y, f, revealed}; }
constexpr State alongX(int x, int z, Form f = Form::Long) { return {x, z, Axis::X, f, false}; }
constexpr State alongZ(int x, int z, Form f = Form::Long) { return {x, z, Axis::Z, f, false}; }

INSTANTIATE_TEST_SUITE_P(
    Tiles, Steps,
    ::testing::Values(
        // Rolling the long block: two cells out of upright, one across, back up after two.
        StepCase{"upright right", kPlain, up(1, 2), Move::Right, Outcome::Rest, alongX(2, 2), {}},
        StepCase{"upright left", kPlain, up(3, 2), Move::Left, Outcome::Rest, alongX(1, 2), {}},
        StepCase{"upright up", kPlain, up(1, 2), Move::Up, Outcome::Rest, alongZ(1, 3), {}},
        StepCase{"upright down", kPlain, up(1, 3), Move::Down, Outcome::Rest, alongZ(1, 1), {}},
        StepCase{"lying x stands up", kPlain, alongX(1, 2), Move::Right, Outcome::Rest, up(3, 2), {}},
        StepCase{"lying x stands up left", kPlain, alongX(1, 2), Move::Left, Outcome::Rest, up(0, 2), {}},
        StepCase{"lying x rolls sideways", kPlain, alongX(1, 2), Move::Up, Outcome::Rest, alongX(1, 3), {}},
        StepCase{"lying z stands up", kPlain, alongZ(1, 2), Move::Up, Outcome::Rest, up(1, 4), {}},
        StepCase{"lying z rolls sideways", kPlain, alongZ(1, 2), Move::Left, Outcome::Rest, alongZ(0, 2), {}},
        // Falling: any covered cell off the board, or a hidden tile before the reveal.
        StepCase{"off the edge", kPlain, up(4, 2), Move::Right, Outcome::Fall, {}, {}},
        StepCase{"half off the edge", kPlain, alongX(4, 2), Move::Up, Outcome::Rest, alongX(4, 3), {}},
        StepCase{"lying half off", "ooo.\nSooH\n", up(1, 0), Move::Up, Outcome::Fall, {}, {}},
        // The hole takes only the standing long block.
        StepCase{"into the hole", kPlain, alongX(2, 1), Move::Right, Outcome::Win, {}, {}},
        StepCase{"lying over the hole", kPlain, up(2, 1), Move::Right, Outcome::Rest, alongX(3, 1), {}},
        StepCase{"cube on the hole", kPlain, alongX(3, 1, Form::Cube), Move::Right, Outcome::Rest,
                 up(4, 1, Form::Cube), {}},
        // Fragile tiles break under the standing long block only.
        StepCase{"standing on fragile", "SoFo\n", up(0, 0), Move::Right, Outcome::Rest, alongX(1, 0), {}},
        StepCase{"fragile breaks", "ooFo\nSoFo\n", alongX(0, 0), Move::Right, Outcome::Break, {}, {}},
        StepCase{"cube on fragile", "SoFo\n", alongX(1, 0, Form::Cube), Move::Right, Outcome::Rest,
                 up(2, 0, Form::Cube), {}},
        // Drop-through: out standing and long on the exit tile, from either form.
        StepCase{"drop through", "SoIooE\n", alongX(0, 0), Move::Right, Outcome::Rest, up(5, 0),
                 {Effect::DropThrough}},
        StepCase{"cube drops through", "SoIooE\n", alongX(1, 0, Form::Cube), Move::Right, Outcome::Rest, up(5, 0),
                 {Effect::DropThrough}},
        StepCase{"lying on the drop-through", "SoIooE\n", up(0, 0), Move::Right, Outcome::Rest, alongX(1, 0), {}},
        // Shrink and grow act on the standing block; the cube rolls one cell.
        StepCase{"shrink", "So-o\n", alongX(0, 0), Move::Right, Outcome::Rest, up(2, 0, Form::Cube),
                 {Effect::Shrink}},
        // The tile's effect runs (and holds the controls) even when the form stays.
        StepCase{"shrink a cube", "So-o\n", alongX(1, 0, Form::Cube), Move::Right, Outcome::Rest,
                 up(2, 0, Form::Cube), {Effect::Shrink}},
        StepCase{"grow", "So+o\n", alongX(1, 0, Form::Cube), Move::Right, Outcome::Rest, up(2, 0), {Effect::Grow}},
        StepCase{"grow the long block", "So+o\n", alongX(0, 0), Move::Right, Outcome::Rest, up(2, 0), {Effect::Grow}},
        StepCase{"cube lying on grow", "So+o\n", up(1, 0, Form::Cube), Move::Right, Outcome::Rest,
                 alongX(2, 0, Form::Cube), {}},
        StepCase{"cube rolls along z", "oo\noo\nSo\n", up(0, 0, Form::Cube), Move::Up, Outcome::Rest,
                 alongZ(0, 1, Form::Cube), {}},
        // Slides push the standing long block on, and the new cell acts.
        StepCase{"slide", "So>oo\n", alongX(0, 0), Move::Right, Outcome::Rest, up(3, 0), {Effect::Slide}},
        StepCase{"slide chain", "So>>o\n", alongX(0, 0), Move::Right, Outcome::Rest, up(4, 0),
                 {Effect::Slide, Effect::Slide}},
        StepCase{"slide off the board", "So>\n", alongX(0, 0), Move::Right, Outcome::Fall, {}, {Effect::Slide}},
        StepCase{"slide into the hole", "oooo\nSo>H\noooo\n", alongX(0, 1), Move::Right, Outcome::Win, {},
                 {Effect::Slide}},
        StepCase{"slide onto fragile", "So>F\n", alongX(0, 0), Move::Right, Outcome::Break, {}, {Effect::Slide}},
        StepCase{"slides that push back and forth", "So><\n", alongX(0, 0), Move::Right, Outcome::Stuck, {}, {}},
        StepCase{"slid cube floats away", "So>o\n", alongX(1, 0, Form::Cube), Move::Right, Outcome::Stuck, {}, {}},
        StepCase{"lying on a slide", "So>oo\n", up(0, 0), Move::Right, Outcome::Rest, alongX(1, 0), {}},
        // The reveal: any part of the grounded block on the trigger.
        StepCase{"reveal lying", "SoTo\n", up(0, 0), Move::Right, Outcome::Rest, {1, 0, Axis::X, Form::Long, true},
                 {Effect::Reveal}},
        StepCase{"hidden before the reveal", "Sohh\n", alongX(0, 0), Move::Right, Outcome::Fall, {}, {}},
        StepCase{"hidden after the reveal", "Sohh\n", {0, 0, Axis::X, Form::Long, true}, Move::Right,
                 Outcome::Rest, up(2, 0, Form::Long, true), {}},
        StepCase{"wall before the reveal", "SoWo\n", alongX(0, 0), Move::Right, Outcome::Fall, {}, {}}),
    [](const auto& testCase) {
        std::string n = testCase.param.what;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

struct SolveCase {
    const char* what;
    std::string grid;
    int length;  // -1: no solution
    std::string moves;  // empty: not checked
};

class Solve : public ::testing::TestWithParam<SolveCase> {};

TEST_P(Solve, ShortestSolution) {
    const SolveCase& c = GetParam();
    Board b = parse(c.grid);
    Solution s = solve(b);
    if (c.length < 0) {
        EXPECT_FALSE(s.found) << movesText(s.moves);
        return;
    }
    ASSERT_TRUE(s.found);
    EXPECT_EQ(static_cast<int>(s.moves.size()), c.length) << movesText(s.moves);
    if (!c.moves.empty()) {
        EXPECT_EQ(movesText(s.moves), c.moves);
    }
    EXPECT_EQ(s.effects.size(), s.moves.size());
    // Replaying the moves wins on the last one and only there.
    State at = startState(b);
    for (std::size_t i = 0; i < s.moves.size(); ++i) {
        StepResult r = step(b, at, s.moves[i]);
        EXPECT_EQ(r.outcome, i + 1 == s.moves.size() ? Outcome::Win : Outcome::Rest) << "move " << i;
        at = r.next;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, Solve,
    ::testing::Values(
        SolveCase{"straight line", "SooH\n", 2, "R R"},
        SolveCase{"ties go to the key order", "ooo\nooo\nooo\nSooH\n", 2, "R R"},
        SolveCase{"two rolls", "oooo\nSooooo\noooo\n", -1, ""},
        SolveCase{"a turn", "Soo.\n...o\n..oo\n..oo\n", -1, ""},
        SolveCase{"sideways shift", "oooo\nSooo\noooH\n", 3, ""},
        SolveCase{"unreachable hole", "Soo.oH\n", -1, ""},
        SolveCase{"needs the drop-through", "SooI..E\n......o\n......o\n......H\n", 4, "R R D D"},
        SolveCase{"cube crosses fragile", "Soo-FFF+ooH\n", 8, "R R R R R R R R"},
        SolveCase{"long block cannot cross fragile", "SooFFFooH\n", -1, ""},
        SolveCase{"hidden tiles without the trigger", "oooo\nSooo\nhhhh\nooHo\n", -1, ""},
        SolveCase{"back from the trigger", "oooo\nSooT\nhhhh\nooHo\n", 8, "R R L U R D L D"},
        SolveCase{"reveal opens the way", "ooooo\nSooTo\nhh.hh\nhh.hh\noHooo\n", 7, "R R D R D L L"}),
    [](const auto& testCase) {
        std::string n = testCase.param.what;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(Solver, ShortestToAFallAndABreak) {
    Board b = parse("oooo\nSoFo\noooo\n");
    auto fall = shortestTo(b, Outcome::Fall);
    ASSERT_TRUE(fall);
    EXPECT_EQ(movesText(*fall), "U");  // two cells up: one of them off the board
    auto crack = shortestTo(b, Outcome::Break);
    ASSERT_TRUE(crack);
    State at = startState(b);
    for (std::size_t i = 0; i + 1 < crack->size(); ++i) at = step(b, at, (*crack)[i]).next;
    EXPECT_EQ(step(b, at, crack->back()).outcome, Outcome::Break);
    EXPECT_FALSE(shortestTo(parse("SooH\n"), Outcome::Break));
}

TEST(Solver, MovesText) {
    std::vector<Move> m;
    ASSERT_TRUE(parseMoves("U D RL", m));
    EXPECT_EQ(movesText(m), "U D R L");
    EXPECT_FALSE(parseMoves("U X", m));
}

}  // namespace
