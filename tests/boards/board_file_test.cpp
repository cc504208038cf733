// The board file format: what a designer draws is what the game builds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boards/board_file.h"

using namespace tumble::board;

namespace {

const std::string kHeader = "# name: Test\n# teaches: testing\n";

struct ErrorCase {
    const char* what;
    std::string text;
    std::string message;  // the whole error text
};

class BoardErrors : public ::testing::TestWithParam<ErrorCase> {};

// The text is handed over in memory, so the path serves only as the prefix of the message.
// Comparing the whole message pins its position and wording together.
TEST_P(BoardErrors, NameFileLineColumnAndSymbol) {
    Board b;
    std::string error;
    EXPECT_FALSE(parseBoard(GetParam().text, "levels/x.txt", b, error));
    EXPECT_EQ(error, GetParam().message);
}

// Lines and columns count from 1: in "oSx" on the second grid row, the 'x' is at 5:3. Faults of
// the board as a whole, such as a missing start, name the file without a position. The long
// caption is 'A', 99 times 'a' and '.', 101 characters, one past the limit.
INSTANTIATE_TEST_SUITE_P(
    Parse, BoardErrors,
    ::testing::Values(
        ErrorCase{"bad symbol", kHeader + "board:\nooo\noSx\nooH\n", "levels/x.txt:5:3: bad board symbol 'x'"},
        ErrorCase{"tab", kHeader + "board:\nooo\noS\tH\n", "levels/x.txt:5:3: bad board symbol a tab"},
        ErrorCase{"second start", kHeader + "board:\noSoS\nooHo\n", "levels/x.txt:4:4: a second start 'S'"},
        ErrorCase{"second hole", kHeader + "board:\noSo\nHoH\n", "levels/x.txt:5:3: a second hole 'H'"},
        ErrorCase{"no start", kHeader + "board:\nooo\nooH\n", "levels/x.txt: no start 'S'"},
        ErrorCase{"no hole", kHeader + "board:\nooo\noSo\n", "levels/x.txt: no hole 'H'"},
        ErrorCase{"no board", kHeader, "levels/x.txt: no \"board:\" section"},
        ErrorCase{"empty board", kHeader + "board:\n\n", "levels/x.txt:3:1: the board grid is empty"},
        ErrorCase{"text before the board", kHeader + "hello\nboard:\noSH\n",
                  "levels/x.txt:3:1: expected a '#' comment or \"board:\", got 'hello'"},
        ErrorCase{"no name", "# teaches: x\nboard:\noSoH\n", "levels/x.txt: missing \"# name:\" header line"},
        ErrorCase{"no teaches", "# name: x\nboard:\noSoH\n", "levels/x.txt: missing \"# teaches:\" header line"},
        ErrorCase{"empty caption", kHeader + "# caption:\nboard:\noSoH\n",
                  "levels/x.txt:3:1: the caption is empty; write a sentence for the player or leave the line out"},
        ErrorCase{"second caption", kHeader + "# caption: Roll.\nboard:\noSoH\n# caption: Again.\n",
                  "levels/x.txt:6:1: a second \"# caption:\" line; a board has one"},
        ErrorCase{"caption fragment", kHeader + "# caption: rolling the block into the hole\nboard:\noSoH\n",
                  "levels/x.txt:3:1: the caption is a sentence for the player: begin it with a capital letter "
                  "and end it with '.', '!' or '?'"},
        ErrorCase{"caption naming a key", kHeader + "# caption: Use the Arrow keys to roll.\nboard:\noSoH\n",
                  "levels/x.txt:3:1: the caption names a control ('arrow key'); the control hint says how to "
                  "roll on the player's device"},
        ErrorCase{"caption naming a swipe", kHeader + "# caption: Swipe up twice.\nboard:\noSoH\n",
                  "levels/x.txt:3:1: the caption names a control ('swipe'); the control hint says how to roll "
                  "on the player's device"},
        ErrorCase{"caption with a tab", kHeader + "# caption: Roll\tfar.\nboard:\noSoH\n",
                  "levels/x.txt:3:1: bad character a tab in the caption"},
        ErrorCase{"long caption", kHeader + "# caption: A" + std::string(99, 'a') + ".\nboard:\noSoH\n",
                  "levels/x.txt:3:1: the caption is 101 characters long; the HUD shows at most 100"},
        ErrorCase{"drop-through without exit", kHeader + "board:\noSIH\n",
                  "levels/x.txt: drop-through tile 'I' without an exit tile 'E'"},
        ErrorCase{"exit without drop-through", kHeader + "board:\noSEH\n",
                  "levels/x.txt: exit tile 'E' without a drop-through tile 'I'"},
        ErrorCase{"bad hint symbol", kHeader + "board:\noSoH\nhints:\n.x..\n",
                  "levels/x.txt:6:2: bad hint symbol 'x' (a hint is '*' or a digit, none is '.')"},
        ErrorCase{"hint over void", kHeader + "board:\noS.H\nhints:\n..*.\n",
                  "levels/x.txt:6:3: hint mark '*' over a void cell"},
        ErrorCase{"hints taller than the board", kHeader + "board:\noSoH\nhints:\n...*\n*...\n",
                  "levels/x.txt:7:1: the hints grid has more rows (2) than the board (1)"},
        ErrorCase{"hints first", kHeader + "hints:\n*\nboard:\noSH\n",
                  "levels/x.txt:3:1: \"hints:\" before the \"board:\" section"},
        ErrorCase{"too wide", kHeader + "board:\noSH\n" + std::string(101, 'o') + "\n",
                  "levels/x.txt:5:101: the row is 101 columns wide; a board has at most 100"},
        ErrorCase{"too tall", kHeader + "board:\noSH\n" + [] {
                      std::string rows;
                      for (int i = 0; i < 100; ++i) rows += "o\n";
                      return rows;
                  }(),
                  "levels/x.txt:104:1: the board has more than 100 rows; a board has at most 100"}),
    [](const auto& testCase) {
        // GoogleTest takes only letters, digits and underscores in a parameter's name, and the
        // names must differ within a suite. Here "drop-through without exit" becomes
        // "drop_through_without_exit". The cast matters because isalnum is undefined for a
        // negative char.
        std::string n = testCase.param.what;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(BoardFile, TopRowIsFarSideAndColumnsRunRight) {
    Board b;
    std::string error;
    // The grid has three rows, "ooH", a blank one and "oS", and y counts up from the last. So 'S'
    // in the second column of the bottom row is (1, 0) and 'H' in the third column of the top row
    // is (2, 2).
    ASSERT_TRUE(parseBoard(kHeader + "board:\nooH\n\noS\n\nhints:\n..*\n", "t", b, error)) << error;
    // A blank line inside the grid is a row of void; trailing ones are not rows.
    EXPECT_EQ(b.width, 3);
    EXPECT_EQ(b.height, 3);
    EXPECT_EQ(b.start, (Pos{1, 0}));
    EXPECT_EQ(b.hole, (Pos{2, 2}));
    EXPECT_EQ(b.at({0, 1}), Cell::Void);
    EXPECT_EQ(b.at({2, 0}), Cell::Void);  // a short row is padded with void
    // A position off the grid reads as void instead of failing, so looking at a neighbour needs no
    // range check first.
    EXPECT_EQ(b.at({-1, 0}), Cell::Void);
    // Hint rows line up with the board from the top, and there may be fewer of them: the single
    // row "..*" belongs to y = 2, not to y = 0.
    EXPECT_TRUE(b.hintAt({2, 2}));
    EXPECT_FALSE(b.hintAt({0, 2}));
    EXPECT_EQ(b.name, "Test");
    EXPECT_EQ(b.teaches, "testing");
    EXPECT_EQ(b.caption, "");
}

// The caption is the player's sentence, read as written; characters, not
// bytes, count against the limit.
TEST(BoardFile, CaptionIsReadAsWritten) {
    // Four characters here, 95 from the loop and the final '!' make exactly 100. Each accented
    // letter takes two bytes in UTF-8, so a limit counted in bytes would refuse this caption.
    std::string longest = "Et\u00e9 ";  // 100 characters in 196 bytes
    for (int i = 0; i < 95; ++i) longest += "\u00e9";
    longest += "!";
    struct Case {
        std::string line, caption;
    };
    // Spaces around the sentence are dropped, and the space after '#' is optional.
    for (const Case& c : {Case{"# caption:   Stand it upright on the hole.  ", "Stand it upright on the hole."},
                          Case{"#caption: Why not lie down?", "Why not lie down?"},
                          Case{"# caption: " + longest, longest}}) {
        Board b;
        std::string error;
        ASSERT_TRUE(parseBoard(kHeader + c.line + "\nboard:\noSoH\n", "t", b, error)) << c.line << ": " << error;
        EXPECT_EQ(b.caption, c.caption);
    }
}

// Spaces are void: padding rows with them, past the board's width or not,
// changes nothing (it once wrote past the row, into the next one or off the grid).
TEST(BoardFile, TrailingSpacesAreVoid) {
    const std::vector<std::string> rows{".oo.", "oHoo", "oSo.", "oooo"};
    const std::string hints = "hints:\n....\n.*..\n";
    // Only the board rows vary while the hints stay the same, so a difference between two results
    // can come only from the padding. The check inside is an EXPECT because an ASSERT returns
    // without a value, which a lambda returning a Board cannot do.
    auto boardOf = [&](const std::vector<std::string>& grid) {
        std::string text = kHeader + "board:\n";
        for (const std::string& r : grid) text += r + "\n";
        Board b;
        std::string error;
        EXPECT_TRUE(parseBoard(text + hints, "t", b, error)) << error;
        return b;
    };
    const Board plain = boardOf(rows);
    const struct {
        const char* what;
        std::vector<int> padded;
        std::size_t spaces;
    } cases[] = {
        {"first row", {0}, 40}, {"two rows", {1, 2}, 3}, {"every row", {0, 1, 2, 3}, 1}, {"last row", {3}, 200},
    };
    for (const auto& c : cases) {
        auto grid = rows;
        // The last case makes a row of 204 characters, four cells and 200 spaces. It must still
        // parse as four columns wide, so trailing spaces do not count toward the limit of 100.
        for (int r : c.padded) grid[static_cast<std::size_t>(r)] += std::string(c.spaces, ' ');
        Board b = boardOf(grid);
        EXPECT_EQ(b.width, plain.width) << c.what;
        EXPECT_EQ(b.height, plain.height) << c.what;
        // Comparing the whole cell store also catches a space that landed in a neighbouring row,
        // which a matching width and height would not show.
        EXPECT_EQ(b.cells, plain.cells) << c.what;
        EXPECT_EQ(b.hints, plain.hints) << c.what;
    }
}

TEST(BoardFile, EverySymbolOfTheLegend) {
    Board b;
    std::string error;
    ASSERT_TRUE(parseBoard(kHeader + "board:\n.oSHFIE-+<>^vThW\n", "t", b, error)) << error;
    // In the order of the symbols in the grid string, so the index is the column: '^' in column 11
    // is SlideForward. A symbol added to the string needs its entry here and a higher bound in the
    // loop below.
    const Cell expected[] = {Cell::Void,     Cell::Tile,      Cell::Start,        Cell::Hole,
                             Cell::Fragile,  Cell::In,        Cell::Exit,         Cell::Shrink,
                             Cell::Grow,     Cell::SlideLeft, Cell::SlideRight,   Cell::SlideForward,
                             Cell::SlideBackward, Cell::Trigger, Cell::Hidden,   Cell::Wall};
    for (int x = 0; x < 16; ++x) EXPECT_EQ(b.at({x, 0}), expected[x]) << "column " << x;
    EXPECT_EQ(std::string(slideDirection(Cell::SlideForward)), "Forward");
    EXPECT_EQ(b.exit, (Pos{6, 0}));
}

struct LayoutCase {
    const char* what;
    std::string grid;
    std::string problem;  // empty: none expected
};

// Layout rules are apart from parsing: each of these boards must parse, and only layoutProblems
// may object to it.
class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, Problems) {
    Board b;
    std::string error;
    ASSERT_TRUE(parseBoard(kHeader + "board:\n" + GetParam().grid, "t", b, error)) << error;
    auto problems = layoutProblems(b);
    if (GetParam().problem.empty()) {
        // The streamed message is evaluated only when the check fails, and then the list is not
        // empty, so front() has an element.
        EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
        // Exactly one problem is allowed, so a grid must break its own rule and no other. The
        // ASSERT also stops the test before front() could be called on an empty list.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems.front(), GetParam().problem);
    }
}

// Positions are (column, row from the bottom), both from 0: in "oSoH", the middle of three rows,
// the hole is at (3, 1) and its right side is off the board. The hidden-tile case has a 'T' far
// from the 'h', or the rule about a missing trigger would report a second problem. In "slide by a
// fall", the void at (3, 0) lies beside the slide at (3, 1), which points along its row to the
// hole at (5, 1).
INSTANTIATE_TEST_SUITE_P(
    Rules, Layout,
    ::testing::Values(
        LayoutCase{"sound", "ooooo\noSoHo\nooooo\nhints:\n...*.\n", ""},
        LayoutCase{"no hints", "ooooo\noSoHo\nooooo\n", "no hint marks"},
        LayoutCase{"hole by the edge", "oooo\noSoH\noooo\nhints:\n*...\n",
                   "the hole at (3, 1) must have a lasting tile on all four sides (a fall across it would reach the goal)"},
        LayoutCase{"hole by a hidden tile", "Toooo\noSoHh\nooooo\nhints:\n.*...\n",
                   "the hole at (3, 1) must have a lasting tile on all four sides (a fall across it would reach the goal)"},
        LayoutCase{"hidden tiles without a trigger", "oooooo\noSoHoh\noooooo\nhints:\n*.....\n",
                   "hidden tiles 'h' or walls 'W' without a reveal trigger 'T'"},
        LayoutCase{"trigger by a wall", "oooooo\noSoHoo\noooTWo\nhints:\n*.....\n",
                   "reveal trigger at (3, 0) next to a hidden tile or wall"},
        LayoutCase{"slide at an edge toward the hole", "oooooo\noSo>oH.\noooooo\nhints:\n*.....\n",
                   "the hole at (5, 1) must have a lasting tile on all four sides (a fall across it would reach the goal)"},
        LayoutCase{"slide by a fall toward the hole", "oooooooo\noSo>oHoo\nooo.oooo\nhints:\n*.......\n",
                   "slide tile at (3, 1) next to a fall points at the hole (a falling block could reach it)"},
        LayoutCase{"slides that turn", "oooooooo\noSo>vHoo\noooooooo\nooooooo\nhints:\n*.......\n",
                   "slide tile at (3, 2) pushes onto a slide tile of another direction"}),
    [](const auto& testCase) {
        std::string n = testCase.param.what;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

}  // namespace
