// Every board's shortest solution played through the real game, headless:
// from the menu, arrow key by arrow key, to the level-complete panel. Plus
// falls, breaking tiles, Next and Restart on the same boards.

#include "replay.h"

#include "puzzles/board_check.h"
#include "support/temp_path.h"

using namespace replay;

namespace {

int boardCount() { return static_cast<int>(check::boardFiles(kRoot / "levels" / "block").size()); }

class ReplaySolution : public ::testing::TestWithParam<int> {};

TEST_P(ReplaySolution, ReachesTheLevelCompletePanel) {
    const int n = GetParam();
    if (n > boardCount()) GTEST_SKIP() << "no board " << n;
    board::Board b = loadBoard(n);
    solver::Solution sol = solver::solve(b);
    ASSERT_TRUE(sol.found);

    // A fresh store opens level 1 only; later levels start from a store that
    // holds just their own flag, as if the level before had been finished.
    StoreFile store = n == 1 ? StoreFile() : StoreFile({std::to_string(n)});
    Script s;
    enterLevel(s, n);
    s.dump();
    s.play(sol.moves, sol.effects);
    s.wait(60);  // the sink: 40 frames and 0.05 s
    s.dump();
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);

    const json& entered = r.dumps[0];
    EXPECT_TRUE(shown(entered, std::to_string(n)));
    EXPECT_TRUE(shown(entered, "Canvas/InGame"));
    EXPECT_EQ(text(entered, "Canvas/InGame/Level"), "Level - " + std::to_string(n));
    expectOnStart(entered, n, "entering");

    const json& done = r.dumps[1];
    EXPECT_TRUE(shown(done, "Canvas/LevelComplete")) << solver::movesText(sol.moves);
    EXPECT_FALSE(shown(done, "Canvas/InGame"));
    EXPECT_EQ(text(done, "Canvas/LevelComplete/Number"), std::to_string(n));
    EXPECT_EQ(stored(done, std::to_string(n + 1)), "1");
    EXPECT_EQ(r.count("sound", "fail"), 0) << "the block fell on the way";
    EXPECT_EQ(r.count("sound", "complete"), 1);
    // Every roll ends with the swipe sound, but for the last one when the
    // hole's contact comes before the roll's completion in the same frame.
    const int rolls = static_cast<int>(sol.moves.size());
    EXPECT_GE(r.count("sound", "swipe"), rolls - 1);
    EXPECT_LE(r.count("sound", "swipe"), rolls);
}

INSTANTIATE_TEST_SUITE_P(Boards, ReplaySolution, ::testing::Range(1, 17), [](const auto& testCase) {
    return "Board" + std::to_string(testCase.param);
});

// A cube that stands on a second shrink tile (and the long block on a grow
// tile) sets the effect off again, and it holds the controls for its time:
// a replay that waits as the solver says must still reach the hole.
TEST(ReplayWaits, TheSolverListsEveryWaitTheTilesImpose) {
    auto data = testsupport::uniqueTempPath("tumble-waits");
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data / "levels");
    std::filesystem::copy(kRoot / "scenes", data / "scenes");
    std::filesystem::copy(kRoot / "levels" / "block", data / "levels" / "block");
    const std::string board = "# name: waits\n# teaches: waits\nboard:\n"
                              "ooooooooooooo\noSoo-o-o+ooHo\nooooooooooooo\nhints:\n.............\n.*...........\n";
    std::ofstream(data / "levels" / "block" / "01.txt") << board;
    board::Board b;
    std::string error;
    ASSERT_TRUE(board::parseBoard(board, "01.txt", b, error)) << error;
    solver::Solution sol = solver::solve(b);
    ASSERT_TRUE(sol.found);
    ASSERT_EQ(solver::movesText(sol.moves), "R R R R R R R R");
    EXPECT_EQ(sol.effects[3], std::vector<solver::Effect>{solver::Effect::Shrink}) << "the cube on the second shrink tile";

    StoreFile store;
    Script s;
    enterLevel(s, 1);
    s.play(sol.moves, sol.effects);
    s.wait(60);
    s.dump();
    Played r = run(s, store, data);
    std::filesystem::remove_all(data);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_TRUE(shown(r.dumps[0], "Canvas/LevelComplete")) << "a move was dropped while the controls were held";
}

// A player who holds the last arrow key down: the block lands upright on the
// hole and the held key would start the next roll in the following fixed
// step. Whatever the frame's phase against the fixed steps, the hole must
// take the block first.
TEST(HeldKey, TheHoleTakesTheBlockWhateverTheFramePhase) {
    board::Board b = loadBoard(1);
    solver::Solution sol = solver::solve(b);
    ASSERT_TRUE(sol.found);
    for (int phase = 0; phase < 6; ++phase) {
        SCOPED_TRACE("phase " + std::to_string(phase));
        StoreFile store;
        Script s;
        enterLevel(s, 1);
        s.wait(phase);
        std::vector<solver::Move> taps(sol.moves.begin(), sol.moves.end() - 1);
        s.play(b, taps);
        s.at(s.frame, std::string("key-down ") + solver::keyName(sol.moves.back()));
        s.wait(80);
        s.dump();
        Played r = run(s, store);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(shown(r.dumps.back(), "Canvas/LevelComplete"));
        EXPECT_EQ(r.count("sound", "fail"), 0);
    }
}

// Falling off: the shortest way off the board, then the respawn.
class ReplayFall : public ::testing::TestWithParam<int> {};

TEST_P(ReplayFall, PutsTheBlockBackOnTheStartMarker) {
    const int n = GetParam();
    board::Board b = loadBoard(n);
    auto moves = solver::shortestTo(b, solver::Outcome::Fall);
    ASSERT_TRUE(moves);
    StoreFile store({std::to_string(n)});
    Script s;
    enterLevel(s, n);
    s.play(b, *moves);
    s.wait(30);
    s.dump();  // falling
    s.wait(110);
    s.dump();  // 2 s after the contact and more: standing again
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.count("sound", "fail"), 1);
    EXPECT_LT(object(r.dumps[0], "Block").at("position")[1].get<float>(), 0.5f) << "not falling";
    expectOnStart(r.dumps[1], n, "after the fall");
    EXPECT_FALSE(shown(r.dumps[1], "Canvas/LevelComplete"));
}

INSTANTIATE_TEST_SUITE_P(Boards, ReplayFall, ::testing::Values(1, 4, 10, 12), [](const auto& testCase) {
    return "Board" + std::to_string(testCase.param);
});

// Standing on a fragile tile: the tile falls, the block respawns, the tile comes back.
class ReplayBreak : public ::testing::TestWithParam<int> {};

TEST_P(ReplayBreak, TheTileFallsAndComesBack) {
    const int n = GetParam();
    board::Board b = loadBoard(n);
    auto moves = solver::shortestTo(b, solver::Outcome::Break);
    ASSERT_TRUE(moves);
    solver::State at = solver::startState(b);
    for (std::size_t i = 0; i + 1 < moves->size(); ++i) at = solver::step(b, at, (*moves)[i]).next;
    solver::StepResult last = solver::step(b, at, moves->back());
    ASSERT_EQ(last.outcome, solver::Outcome::Break);
    const std::string tile = std::to_string(n) + "/Tiles/Fragile " + std::to_string(last.next.x) + "," +
                             std::to_string(last.next.z);

    StoreFile store({std::to_string(n)});
    Script s;
    enterLevel(s, n);
    s.dump();
    s.play(b, *moves);
    s.wait(20);
    s.dump();  // the tile and the block fall
    s.wait(120);
    s.dump();  // both back
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    auto before = object(r.dumps[0], tile).at("position");
    EXPECT_LT(object(r.dumps[1], tile).at("position")[1].get<float>(), before[1].get<float>() - 0.2f)
        << tile << " did not fall";
    EXPECT_GE(r.count("sound", "fail"), 1);
    expectNear(object(r.dumps[2], tile).at("position"), before[0].get<float>(), before[1].get<float>(),
               before[2].get<float>(), tile + " back in place");
    expectOnStart(r.dumps[2], n, "after the break");
}

INSTANTIATE_TEST_SUITE_P(Boards, ReplayBreak, ::testing::Values(4, 5, 9, 14), [](const auto& testCase) {
    return "Board" + std::to_string(testCase.param);
});

TEST(Flow, TwoLevelsInARowWithNextFromAFreshStore) {
    StoreFile store;
    Script s;
    enterLevel(s, 1);
    solver::Solution one = solver::solve(loadBoard(1)), two = solver::solve(loadBoard(2));
    s.play(one.moves, one.effects);
    s.wait(60);
    s.dump();
    s.click("Canvas/LevelComplete/Next");
    s.dump();
    s.play(two.moves, two.effects);
    s.wait(60);
    s.dump();
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(text(r.dumps[0], "Canvas/LevelComplete/Number"), "1");
    EXPECT_TRUE(shown(r.dumps[1], "2"));
    EXPECT_FALSE(shown(r.dumps[1], "1"));
    EXPECT_EQ(text(r.dumps[1], "Canvas/InGame/Level"), "Level - 2");
    expectOnStart(r.dumps[1], 2, "after Next");
    EXPECT_TRUE(shown(r.dumps[2], "Canvas/LevelComplete"));
    EXPECT_EQ(text(r.dumps[2], "Canvas/LevelComplete/Number"), "2");
    EXPECT_EQ(stored(r.dumps[2], "2"), "1");
    EXPECT_EQ(stored(r.dumps[2], "3"), "1");
}

TEST(Flow, RestartInTheMiddleOfALevelAndTheHints) {
    const int n = 12;  // a reveal board: the reveal stays after a restart
    solver::Solution sol = solver::solve(loadBoard(n));
    std::size_t half = sol.moves.size() / 2;
    StoreFile store({std::to_string(n)});
    Script s;
    enterLevel(s, n);
    s.click("Canvas/InGame/Hint");
    s.dump();
    s.play({sol.moves.begin(), sol.moves.begin() + static_cast<long>(half)},
           {sol.effects.begin(), sol.effects.begin() + static_cast<long>(half)});
    s.dump();
    s.click("Canvas/InGame/Restart");
    s.dump();
    s.play(sol.moves, sol.effects);
    s.wait(60);
    s.dump();
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    // The hint button shows this level's marks and then stays disabled.
    int marks = 0;
    for (auto& [path, o] : r.dumps[0].at("objects").items())
        if (path.rfind(std::to_string(n) + "/Hints/", 0) == 0) {
            ++marks;
            EXPECT_TRUE(o.at("activeInHierarchy").get<bool>()) << path;
        }
    EXPECT_GT(marks, 0);
    EXPECT_FALSE(component(object(r.dumps[0], "Canvas/InGame/Hint"), "Button").at("enabled").get<bool>());
    EXPECT_FALSE(shown(r.dumps[0], "1/Hints"));  // inactive level: nothing of it shows
    // Halfway the block is somewhere else; Restart puts it back, ready.
    expectOnStart(r.dumps[2], n, "after Restart");
    EXPECT_TRUE(shown(r.dumps[3], "Canvas/LevelComplete"));
    EXPECT_EQ(text(r.dumps[3], "Canvas/LevelComplete/Number"), std::to_string(n));
}

TEST(Flow, LockedLevelStaysShutOnAFreshStore) {
    StoreFile store;
    Script s;
    enterLevel(s, 3);
    s.dump();
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_FALSE(shown(r.dumps[0], "3"));
    EXPECT_TRUE(shown(r.dumps[0], "Canvas/LevelSelection"));
    // The scene has one level and one button per board: both repeat over the folder.
    json canvas = component(object(r.dumps[0], "Canvas"), "CanvasScript");
    EXPECT_EQ(canvas.at("levels").size(), static_cast<std::size_t>(boardCount()));
    EXPECT_EQ(canvas.at("lvlsBtns").size(), static_cast<std::size_t>(boardCount()));
    EXPECT_EQ(component(object(r.dumps[0], "Canvas/LevelSelection/1"), "Image").at("color")[1].get<float>(), 1.0f);
    EXPECT_EQ(component(object(r.dumps[0], "Canvas/LevelSelection/3"), "Image").at("color")[1].get<float>(), 0.5f);
}

// Level 1 from a fresh store, a dump, then `lines` (each one `gap` frames
// after the last), 30 frames more and a dump.
Played inLevelOne(const std::vector<std::string>& lines, int gap = 2) {
    StoreFile store;
    Script s;
    enterLevel(s, 1);
    s.dump();
    for (const std::string& line : lines) {
        s.now(line);
        s.wait(gap);
    }
    s.wait(30);
    s.dump();
    Played r = run(s, store);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.dumps.size(), 2u);
    return r;
}

TEST(Flow, ScriptedSwipesRollTheBlockByMouseAndByTouch) {
    // The first touch is also the pointer, headless as on a phone.
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"mouse", {"pointer-down 600 800", "pointer-move 400 800", "pointer-up 400 800"}},
        {"touch", {"touch-begin 1 600 800", "touch-move 1 400 800", "touch-end 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Played r = inLevelOne(c.lines);
        EXPECT_EQ(r.count("log", "Left"), 1);
        EXPECT_EQ(r.count("sound", "swipe"), 1);
    }
}

TEST(Flow, AKeyTapRollsOnceAndAHeldKeyKeepsRolling) {
    // A roll lasts 10 frames; a key held past it rolls again only once held
    // 0.3 s (18 frames) from its press. Level 1 has room for two rolls
    // forward from its start.
    struct Case {
        int heldFrames;
        int rolls;
    };
    for (const Case& c : {Case{8, 1}, Case{13, 1}, Case{15, 1}, Case{24, 2}}) {
        SCOPED_TRACE(c.heldFrames);
        Played r = inLevelOne({"key-down Up", "key-up Up"}, c.heldFrames);
        EXPECT_EQ(r.count("sound", "swipe"), c.rolls);
    }
}

TEST(Flow, PressesOnButtonsAndTapsNeverRollTheBlock) {
    // On the headless 1080 x 1920 screen the Hint button spans x 780..1040,
    // y 35..145 (bottom right), and Restart sits at the top right around (910, 1830).
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool hintPressed;
    };
    const Case cases[] = {
        {"a tap on Hint with jitter presses it", {"pointer-down 910 90", "pointer-up 912 92"}, true},
        {"a finger tap on Hint presses it", {"touch-begin 4 910 90", "touch-end 4"}, true},
        {"a drag from Hint up the board is neither", {"pointer-down 910 90", "pointer-up 910 700"}, false},
        {"a drag from Restart to the left is neither", {"pointer-down 910 1830", "pointer-up 500 1830"}, false},
        {"a 3-pixel tap on the board is no swipe", {"pointer-down 600 800", "pointer-up 603 800"}, false},
        {"a 1-pixel finger tap is no swipe", {"touch-begin 1 600 800", "touch-move 1 601 801", "touch-end 1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Played r = inLevelOne(c.lines);
        ASSERT_EQ(r.dumps.size(), 2u);
        EXPECT_EQ(r.count("sound", "swipe"), 0);
        EXPECT_EQ(object(r.dumps[1], "Block").at("position"), object(r.dumps[0], "Block").at("position"));
        // The hint button switches itself off once pressed.
        EXPECT_EQ(component(object(r.dumps[1], "Canvas/InGame/Hint"), "Button").at("enabled").get<bool>(),
                  !c.hintPressed);
    }
}

}  // namespace

namespace {
// The boards after the first sixteen, replayed the same way.
// Every board after the first sixteen that the folder holds (read when the tests are listed).
std::vector<int> boardsAfterSixteen() {
    std::vector<int> numbers;
    for (int n = 17; n <= boardCount(); ++n) numbers.push_back(n);
    return numbers;
}
INSTANTIATE_TEST_SUITE_P(MoreBoards, ReplaySolution, ::testing::ValuesIn(boardsAfterSixteen()), [](const auto& testCase) {
    return "Board" + std::to_string(testCase.param);
});
}  // namespace
