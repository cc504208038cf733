// The board generator: the same seed gives the same board everywhere (the
// table holds boards as the native and the WebAssembly builds must both
// make them), every board it makes passes the checker with its par in the
// band, and a band no board reaches ends in a message, not a hang.

#include <gtest/gtest.h>

#include <string>

#include "puzzles/board_check.h"
#include "puzzles/generator.h"

using namespace tumble;
using gen::Band;
using gen::Game;

namespace {

// Runs the board generator with known seeds and compares its text with stored boards, then sweeps
// ranges of seeds and passes each board to the checker. The stored boards pin down the exact
// output, while the sweeps hold for whatever boards come out: valid, and with a par inside the
// band asked for. The last two tests cover a band that cannot be met and the reading of a band
// from text.
struct Fixed {
    Game game;
    std::uint64_t seed;
    Band par;
    const char* text;
};

// Each text is the whole output, name line included: these runs pass an empty name, and the board
// is then called "Board" and its seed. The last seed is the largest 64-bit value, so it must pass
// through unsigned and at full width.
const Fixed kFixed[] = {
    {Game::Block, 7ull, {15, 30}, R"(# name: Board 7
# teaches: generated: a hidden bridge and its trigger
board:
oooo.......
oToo.......
oooo.......
oooohhooooo
oooo..oo.oo
Soo...oHooo
......ooooo
hints:
...........
.2.........
13.........
..4..5.6...
...........
.......98..
.......7...
)"},
    {Game::Block, 2027ull, {15, 30}, R"(# name: Board 2027
# teaches: generated: fragile tiles and a drop-through
board:
........oooo
oSoo....oEHo
oooo....ooo.
oFFI........
.FFF........
hints:
........7.5.
.2......8.4.
.........6..
13..........
............
)"},
    {Game::Block, 99ull, {8, 10}, R"(# name: Board 99
# teaches: generated: a hidden bridge and its trigger
board:
..ooo.oooo
..Soo.o.oo
..ooo.oooo
ooooo.oooo
oooooWooHo
To.oo.oooo
hints:
..........
..........
..........
..........
2.14.56.7.
3.........
)"},
    {Game::Paint, 7ull, {10, 25}, R"(# name: Board 7
# teaches: generated: one cube and Hole cells
paint:
XXXXXXX
XoooooX
XhooHoX
XoooHoX
X1XooXX
XXXXXXX
)"},
    {Game::Paint, 2027ull, {10, 25}, R"(# name: Board 2027
# teaches: generated: one cube and Hole cells
paint:
XXXXXX
XHoXoX
XooH1X
XooooX
XXXXXX
)"},
    {Game::Paint, 18446744073709551615ull, {20, 25}, R"(# name: Board 18446744073709551615
# teaches: generated: one cube
paint:
XXXXXX
XooooX
XoooXX
XXooXX
XXo1oX
XooXoX
XooXoX
XXXXXX
)"},
};

TEST(Generator, SeedsGiveTheseBoardsOnEveryMachine) {
    for (const Fixed& f : kFixed) {
        gen::Result r = gen::generate({f.game, f.seed, f.par, ""});
        ASSERT_TRUE(r.ok) << f.seed << ": " << r.error;
        EXPECT_EQ(r.text, f.text) << "seed " << f.seed;
        // And again: nothing of the first run stays behind to change the second.
        EXPECT_EQ(gen::generate({f.game, f.seed, f.par, ""}).text, r.text) << "seed " << f.seed;
    }
}

// The seeds tried run from first up to first + seeds - 1.
struct Sweep {
    Game game;
    Band par;
    std::uint64_t first;
    int seeds;
};

TEST(Generator, EveryBoardPassesTheCheckerWithItsParInTheBand) {
    const Sweep sweeps[] = {
        {Game::Block, {15, 30}, 1, 150},
        {Game::Paint, {10, 25}, 1, 150},
        {Game::Block, {5, 8}, 1000, 40},    // short, for a first board
        {Game::Block, {25, 30}, 2000, 40},  // the long end alone
        {Game::Paint, {20, 25}, 3000, 40},
    };
    for (const Sweep& s : sweeps)
        for (std::uint64_t seed = s.first; seed < s.first + static_cast<std::uint64_t>(s.seeds); ++seed) {
            // A name is given this time, and the check at the end of the loop expects it in place
            // of the seed's name.
            gen::Result r = gen::generate({s.game, seed, s.par, "Daily"});
            ASSERT_TRUE(r.ok) << "seed " << seed << ": " << r.error;
            // The checker gets only the text, so the length it reports does not rest on the par
            // the generator claims; the two are compared below.
            check::BoardReport report = check::checkText(r.text, "seed " + std::to_string(seed));
            // The first problem is read only if there is one, as front() on an empty list is
            // undefined.
            ASSERT_TRUE(report.ok) << r.text << (report.problems.empty() ? "" : report.problems.front());
            EXPECT_EQ(static_cast<int>(report.length), r.par) << r.text;
            EXPECT_GE(r.par, s.par.low) << r.text;
            EXPECT_LE(r.par, s.par.high) << r.text;
            EXPECT_NE(r.text.find("# name: Daily\n"), std::string::npos) << r.text;
        }
}

// The call must give up by itself after exactly kMaxTries attempts, and its message has to name
// both the band and the seed.
TEST(Generator, ABandNoBoardReachesEndsWithAMessage) {
    gen::Result r = gen::generate({Game::Paint, 5, {55, 60}, ""});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.tries, gen::kMaxTries);
    EXPECT_NE(r.error.find("no board with par 55-60 came of seed 5"), std::string::npos) << r.error;
}

TEST(Generator, BandsReadAsTwoNumbersInOrder) {
    struct Case {
        const char* text;
        bool ok;
        Band band;
    };
    // Both ends must lie from 1 to 50 with the low one first: 1-1 and 50-50 are accepted, while
    // 0-5, 5-51 and 9-3 are not. Spaces and signs are refused too, as "1 -5" and "+1-5" show.
    const Case cases[] = {
        {"15-30", true, {15, 30}}, {"1-1", true, {1, 1}},     {"50-50", true, {50, 50}},
        {"0-5", false, {}},        {"9-3", false, {}},        {"5-51", false, {}},
        {"15", false, {}},         {"15-", false, {}},        {"-3", false, {}},
        {"a-b", false, {}},        {"1 -5", false, {}},       {"+1-5", false, {}},
    };
    for (const Case& c : cases) {
        // Starts at -1, which no accepted band contains, so a refused text that still wrote to the
        // band would be noticed.
        Band b{-1, -1};
        std::string error;
        EXPECT_EQ(gen::parseBand(c.text, b, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(b.low, c.band.low) << c.text;
            EXPECT_EQ(b.high, c.band.high) << c.text;
        } else {
            EXPECT_EQ(b.low, -1) << c.text;  // untouched
            // The message has to quote the refused text.
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
        }
    }
}

}  // namespace
