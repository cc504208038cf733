// Every paint board's shortest solution played through the real game,
// headless, by keys and by swipes, to the win screen; and the whole game from
// a fresh store to the last level and back, across restarts.

#include "paint_replay.h"

using namespace paintreplay;

namespace {

struct Way {
    int level;
    bool swipes;
};

void PrintTo(const Way& w, std::ostream* os) { *os << "board " << w.level << (w.swipes ? " by swipes" : " by keys"); }

class ReplaySolution : public ::testing::TestWithParam<Way> {};

TEST_P(ReplaySolution, ReachesTheWinScreen) {
    const auto [n, swipes] = GetParam();
    if (n > boardCount()) GTEST_SKIP() << "no board " << n;
    paintsolver::Solution sol = solution(n);
    ASSERT_TRUE(sol.found);
    const std::string level = "Level" + std::to_string(n);

    // Keys start from the menu, which offers the stored level; swipes start
    // in the level's scene.
    StoreFile store(n);
    Script s;
    if (!swipes) s.click("Canvas/Play");
    s.dump();
    if (swipes)
        s.swipes(sol.moves);
    else
        s.keys(sol.moves);
    s.wait(kWinFrames);
    s.dump();
    Played r = run(s, store, swipes ? level : "");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.count("scene", level), 1);
    EXPECT_FALSE(shown(r.dumps[0], "Canvas/GameWin"));
    EXPECT_EQ(text(r.dumps[0], "Canvas/Hud/Level"), "LEVEL " + std::to_string(n));

    const json& done = r.dumps[1];
    EXPECT_TRUE(shown(done, "Canvas/GameWin")) << paintsolver::movesText(sol.moves);
    EXPECT_EQ(component(object(done, "Game"), "LevelManager").at("TotalCube"), 0);
    EXPECT_EQ(text(done, "Canvas/Hud/Moves"), "MOVES " + std::to_string(sol.moves.size()))
        << "a swipe the game refused, or one too many";
    EXPECT_EQ(counter(done), n + 1);
    EXPECT_EQ(r.count("ad", "interstitial"), 1);
    if (swipes) {
        int logged = 0;
        for (const char* line : {"left", "right", "up", "down"})
            logged += r.count("log", std::string(line) + " swipe here...");
        EXPECT_EQ(logged, static_cast<int>(sol.moves.size()));
    }
    EXPECT_EQ(r.out.find(" ray "), std::string::npos) << "a swipe met a wall";
}

std::vector<Way> ways() {
    std::vector<Way> out;
    for (int n = 1; n <= boardCount(); ++n)
        for (bool swipes : {false, true}) out.push_back({n, swipes});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Boards, ReplaySolution, ::testing::ValuesIn(ways()), [](const auto& way) {
    return "Board" + std::to_string(way.param.level) + (way.param.swipes ? "Swipes" : "Keys");
});

// Plays level `n` from its scene's start with keys, then waits for the win screen.
void solveLevel(Script& s, int n) {
    s.keys(solution(n).moves);
    s.wait(kWinFrames);
}

TEST(Flow, FromAFreshStoreThroughEveryLevelAndBackAfterARestart) {
    const int last = boardCount();
    ASSERT_GE(last, 20);
    StoreFile store;

    // First run: two levels, then the player quits.
    Script first;
    first.dump();
    first.click("Canvas/Play");
    solveLevel(first, 1);
    first.click("Canvas/GameWin/Next");
    solveLevel(first, 2);
    first.dump();
    Played one = run(first, store);
    ASSERT_EQ(one.code, 0) << one.err;
    EXPECT_EQ(text(one.dumps[0], "Canvas/Level"), "LEVEL 1");
    EXPECT_EQ(counter(one.dumps[1]), 3);

    // Second run, same store: the menu offers level 3; play to the end.
    Script second;
    second.dump();
    second.click("Canvas/Play");
    for (int n = 3; n <= last; ++n) {
        solveLevel(second, n);
        if (n < last) second.click("Canvas/GameWin/Next");
    }
    second.wait(100);  // the ending's stars counted up
    second.dump();
    second.click("Canvas/GameWin/Next");  // hidden now: nothing happens
    second.click("Canvas/GameWin/Menu");
    second.wait(3);
    second.dump();
    Played two = run(second, store);
    ASSERT_EQ(two.code, 0) << two.err;
    ASSERT_EQ(two.dumps.size(), 3u);
    EXPECT_EQ(text(two.dumps[0], "Canvas/Level"), "LEVEL 3");
    for (int n = 3; n <= last; ++n) EXPECT_EQ(two.count("scene", "Level" + std::to_string(n)), 1) << n;
    // A request on every win; the desktop cap shows one in three at most, 120 s apart.
    const int wins = last - 2;
    EXPECT_EQ(two.count("ad", "interstitial"), wins);
    int shownAds = two.count("ad", "shown"), skipped = 0;
    for (std::size_t at = two.out.find(" ad skipped ("); at != std::string::npos; at = two.out.find(" ad skipped (", at + 1))
        ++skipped;
    EXPECT_EQ(shownAds + skipped, wins);
    EXPECT_GE(shownAds, 1);
    EXPECT_LE(shownAds, wins / 3);
    const json& end = two.dumps[1];
    EXPECT_EQ(counter(end), last + 1);
    EXPECT_TRUE(shown(end, "Canvas/GameWin/AllDone"));
    EXPECT_FALSE(shown(end, "Canvas/GameWin/Next"));
    EXPECT_EQ(text(end, "Canvas/GameWin/AllDone/Replay/Label"), "Replay level 1");
    // Every board played at par across the two runs: the ending's totals say so.
    EXPECT_EQ(text(end, "Canvas/GameWin/AllDone/Dance/Text"), "All levels done!");
    EXPECT_EQ(text(end, "Canvas/GameWin/AllDone/Totals"), std::to_string(last) + " of " + std::to_string(last) +
                                                              " boards done \u00b7 " + std::to_string(3 * last) +
                                                              " of " + std::to_string(3 * last) + " \u2605");
    const json& menu = two.dumps[2];
    EXPECT_EQ(text(menu, "Canvas/Level"), "LEVEL " + std::to_string(last + 1));
    EXPECT_FALSE(shown(menu, "Canvas/Play"));
    EXPECT_FALSE(shown(menu, "Canvas/Level")) << "no level to name";
    EXPECT_TRUE(shown(menu, "Canvas/AllDone"));
    EXPECT_EQ(two.count("scene", "Menu"), 2);

    // Third run: still all done; Replay plays level 1 and its win keeps counting.
    Script third;
    third.click("Canvas/AllDone/Replay");
    solveLevel(third, 1);
    third.dump();
    third.click("Canvas/GameWin/AllDone/Replay");
    third.dump();
    Played three = run(third, store);
    ASSERT_EQ(three.code, 0) << three.err;
    EXPECT_EQ(three.count("scene", "Level1"), 1);
    EXPECT_EQ(counter(three.dumps[0]), last + 2);
    EXPECT_TRUE(shown(three.dumps[0], "Canvas/GameWin/AllDone"));
    EXPECT_EQ(text(three.dumps[0], "Canvas/GameWin/AllDone/Replay/Label"), "Replay level 2");
    EXPECT_EQ(three.count("scene", "Level2"), 1);
}

TEST(Flow, ALevelStartedDirectlyCountsFromTheStoreNotItsName) {
    StoreFile store(5);
    Script s;
    solveLevel(s, 3);
    s.click("Canvas/GameWin/Next");
    s.dump();
    Played r = run(s, store, "Level3");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(counter(r.dumps[0]), 6);
    EXPECT_EQ(r.count("scene", "Level6"), 1);
}

}  // namespace
