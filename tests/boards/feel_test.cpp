// How the rolling block answers an impatient player, through the real game:
// a press made while a roll turns or a tile holds the block is kept and
// played when the block is free again, never more than one, never one made
// before the tile took the block.

#include "replay.h"

#include <cmath>
#include <optional>

using namespace replay;

namespace {

void expectBlockAt(const json& dump, Vec3 at, const std::string& what) {
    expectNear(object(dump, "Block").at("position"), at.x, at.y, at.z, what, 0.01f);
}

// A tap of an arrow key at `frame`, two frames long.
void key(Script& s, long long frame, solver::Move m) {
    s.at(frame, std::string("key-down ") + solver::keyName(m));
    s.at(frame + 2, std::string("key-up ") + solver::keyName(m));
}

StoreFile storeFor(int level) { return level == 1 ? StoreFile() : StoreFile({std::to_string(level)}); }

// A swipe of the pointer that asks for `m`, in one frame.
void swipe(Script& s, long long frame, solver::Move m) {
    int dx = 0, dy = 0;
    switch (m) {
        case solver::Move::Up: dy = 300; break;
        case solver::Move::Down: dy = -300; break;
        case solver::Move::Right: dx = 300; break;
        case solver::Move::Left: dx = -300; break;
    }
    s.at(frame, "pointer-down 540 900");
    s.at(frame + 1, "pointer-up " + std::to_string(540 + dx) + " " + std::to_string(900 + dy));
}

TEST(KeptPress, TheGrandTourAtOnePressEvery0_8SecondsWins) {
    // A player who presses on at an even pace and does not wait for each
    // tile to let the block go: 0.8 s from press to press, and after a
    // drop-through the next press once the block has grown back on the exit
    // (2.5 s after it sank in), half a second before its controls return.
    const int n = 33;
    board::Board b = loadBoard(n);
    solver::Solution sol = solver::solve(b);
    ASSERT_TRUE(sol.found);
    Script s;
    enterLevel(s, n);
    for (std::size_t i = 0; i < sol.moves.size(); ++i) {
        bool dropThrough = false;
        for (solver::Effect e : sol.effects[i]) dropThrough = dropThrough || e == solver::Effect::DropThrough;
        s.press(sol.moves[i], dropThrough ? 10 + 150 + 5 : 48);
    }
    s.wait(120);
    s.dump();
    Played r = run(s, storeFor(n));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_TRUE(shown(r.dumps[0], "Canvas/LevelComplete"));
    EXPECT_EQ(r.count("sound", "fail"), 0);
}

// The first board whose solution sets off a slide, and where: the moves up
// to and including the one whose roll ends on the slide.
struct SlideAt {
    int level = 0;
    std::size_t move = 0;
};

std::optional<SlideAt> firstSlide() {
    for (int n = 1; n <= 33; ++n) {
        if (!std::filesystem::exists(boardFile(n))) break;
        board::Board b = loadBoard(n);
        solver::Solution sol = solver::solve(b);
        for (std::size_t i = 0; i + 1 < sol.moves.size(); ++i)
            if (sol.effects[i] == std::vector<solver::Effect>{solver::Effect::Slide}) return SlideAt{n, i};
    }
    return std::nullopt;
}

solver::Move otherThan(solver::Move m) { return m == solver::Move::Up ? solver::Move::Down : solver::Move::Up; }

TEST(KeptPress, OnePressMadeWhileASlideHoldsTheBlockIsPlayedWhenItLetsGo) {
    const std::optional<SlideAt> at = firstSlide();
    ASSERT_TRUE(at) << "no board's solution slides";
    const board::Board b = loadBoard(at->level);
    const solver::Solution sol = solver::solve(b);
    // Where the block rests after the slide, and after the solution's next move.
    solver::State state = solver::startState(b);
    for (std::size_t i = 0; i <= at->move; ++i) state = solver::step(b, state, sol.moves[i]).next;
    const solver::Move next = sol.moves[at->move + 1];
    const Vec3 afterSlide = centreOf(b, state), afterNext = centreOf(b, solver::step(b, state, next).next);

    // Frames are counted from the press of the roll onto the slide: the roll
    // turns for ten frames, the slide then holds the block for 1.0 s.
    struct Case {
        const char* name;
        void (*impatient)(Script&, long long from, solver::Move next);
        bool played;
        int knocks;  // refused presses: the bump clip
    };
    const Case cases[] = {
        {"a key during the slide",
         [](Script& s, long long from, solver::Move m) { key(s, from + 30, m); },
         true, 0},
        {"a swipe during the slide",
         [](Script& s, long long from, solver::Move m) { swipe(s, from + 30, m); },
         true, 0},
        {"two keys: the last one counts",
         [](Script& s, long long from, solver::Move m) { key(s, from + 20, otherThan(m)), key(s, from + 40, m); },
         true, 0},
        {"a key during the roll onto the slide is dropped",
         [](Script& s, long long from, solver::Move m) { key(s, from + 4, m); },
         false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script s;
        enterLevel(s, at->level);
        for (std::size_t i = 0; i < at->move; ++i) s.press(sol.moves[i], settleFrames(sol.effects[i]));
        const long long from = s.frame;
        s.press(sol.moves[at->move], 10 + 60 + 30);
        c.impatient(s, from, next);
        s.dump();
        Played r = run(s, storeFor(at->level));
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 1u);
        expectBlockAt(r.dumps[0], c.played ? afterNext : afterSlide, "at rest after the slide");
        EXPECT_EQ(r.count("sound", "bump"), c.knocks);
    }
}

// The block's look, leaned away from where the block is, or not.
float leanOf(const json& dump) {
    const json c = component(object(dump, "Block"), "Visual").at("center");
    return std::fabs(c[0].get<float>()) + std::fabs(c[1].get<float>()) + std::fabs(c[2].get<float>());
}

TEST(KeptPress, APressWhileTheBlockFallsIsNotKeptItKnocks) {
    const board::Board b = loadBoard(1);
    const auto fall = solver::shortestTo(b, solver::Outcome::Fall);
    ASSERT_TRUE(fall);
    Script s;
    enterLevel(s, 1);
    s.play(b, std::vector<solver::Move>(fall->begin(), fall->end() - 1));
    s.press(fall->back(), 40);
    s.press(solver::Move::Up, 4);  // after the fall, before the respawn (2 s)
    s.dump();
    s.wait(120);
    s.dump();
    Played r = run(s, storeFor(1));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.count("sound", "fail"), 1);
    EXPECT_EQ(r.count("sound", "bump"), 1);
    EXPECT_GT(leanOf(r.dumps[0]), 0.01f) << "the knock leans the block";
    EXPECT_EQ(leanOf(r.dumps[1]), 0.0f);
    expectOnStart(r.dumps[1], 1, "after the respawn");
}

TEST(Knock, APressWhileTheBlockSinksKnocksAndPlayedRollsDoNot) {
    const board::Board b = loadBoard(1);
    const solver::Solution sol = solver::solve(b);
    Script s;
    enterLevel(s, 1);
    s.play(sol.moves, sol.effects);  // the last press waits 14 frames: the sink is under way
    s.press(solver::Move::Left, 4);
    s.dump();
    s.wait(60);
    s.dump();
    Played r = run(s, storeFor(1));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_TRUE(shown(r.dumps[1], "Canvas/LevelComplete"));
    EXPECT_EQ(r.count("sound", "bump"), 1) << "only the press into the sink";
    EXPECT_GT(leanOf(r.dumps[0]), 0.01f);
}

// The ghost follows the level's Solution steps to the hole while the
// player's block, moves and stored progress stay as they were; Show me
// comes after the third fall or restart, and Stop takes the ghost away.
TEST(ShowMe, AfterThreeSetbacksTheGhostRollsTheSolutionAndLeavesTheGameAlone) {
    const board::Board b = loadBoard(1);
    const solver::Solution sol = solver::solve(b);
    solver::State end = solver::startState(b);
    for (solver::Move m : sol.moves) end = solver::step(b, end, m).next;
    const Vec3 hole = centreOf(b, end);

    Script s;
    enterLevel(s, 1);
    s.click("Canvas/InGame/Restart");
    s.click("Canvas/InGame/Restart");
    s.dump();  // 0: two restarts: not yet
    s.click("Canvas/InGame/Restart");
    s.dump();  // 1: offered
    s.click("Canvas/InGame/ShowMe");
    s.wait(60);
    s.dump();  // 2: the ghost under way
    // Each move: its roll (10 frames) and 0.3 s; then it stays on the hole for 1 s.
    s.wait(static_cast<int>(sol.moves.size()) * 28);
    s.dump();  // 3: the ghost on the hole
    s.wait(90);
    s.dump();  // 4: done, gone
    s.click("Canvas/InGame/ShowMe");
    s.wait(60);
    s.click("Canvas/InGame/ShowMe");
    s.dump();  // 5: stopped
    s.play(b, std::vector<solver::Move>(sol.moves.begin(), sol.moves.begin() + 1));
    s.dump();  // 6: the player plays on
    Played r = run(s, storeFor(1));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 7u);
    EXPECT_FALSE(shown(r.dumps[0], "Canvas/InGame/ShowMe"));
    EXPECT_TRUE(shown(r.dumps[1], "Canvas/InGame/ShowMe"));
    EXPECT_EQ(text(r.dumps[1], "Canvas/InGame/ShowMe/Label"), "Show me");
    EXPECT_TRUE(shown(r.dumps[2], "Ghost"));
    EXPECT_EQ(text(r.dumps[2], "Canvas/InGame/ShowMe/Label"), "Stop");
    EXPECT_TRUE(shown(r.dumps[3], "Ghost"));
    expectNear(object(r.dumps[3], "Ghost").at("position"), hole.x, hole.y, hole.z, "the ghost's last step", 0.01f);
    for (int i : {2, 3}) {
        SCOPED_TRACE(i);
        expectOnStart(r.dumps[i], 1, "the player's block");
        EXPECT_EQ(component(object(r.dumps[i], "Canvas"), "PlayTracker").at("moves").get<int>(), 0);
        EXPECT_EQ(r.dumps[i].at("store"), r.dumps[1].at("store"));
        EXPECT_TRUE(shown(r.dumps[i], "Canvas/InGame"));
    }
    EXPECT_FALSE(shown(r.dumps[4], "Ghost"));
    EXPECT_FALSE(shown(r.dumps[5], "Ghost"));
    EXPECT_EQ(text(r.dumps[5], "Canvas/InGame/ShowMe/Label"), "Show me");
    EXPECT_EQ(component(object(r.dumps[6], "Canvas"), "PlayTracker").at("moves").get<int>(), 1);
    EXPECT_EQ(r.count("sound", "fail"), 0);
    EXPECT_EQ(r.count("sound", "complete"), 0);
}


// Through every kind of tile: the ghost glides where a slide pushed the
// block, shrinks and grows, drops through, and still ends on the hole.
TEST(ShowMe, TheGhostFollowsTheTilesOfTheGrandTourToTheHole) {
    const int n = 33;
    const board::Board b = loadBoard(n);
    const solver::Solution sol = solver::solve(b);
    solver::State end = solver::startState(b);
    for (solver::Move m : sol.moves) end = solver::step(b, end, m).next;
    const Vec3 hole = centreOf(b, end);
    Script s;
    enterLevel(s, n);
    for (int i = 0; i < 3; ++i) s.click("Canvas/InGame/Restart");
    s.click("Canvas/InGame/ShowMe");
    int frames = 30;
    for (const auto& effects : sol.effects) {
        frames += 28;
        for (solver::Effect e : effects) frames += e == solver::Effect::DropThrough ? 40 : e == solver::Effect::Reveal ? 0 : 20;
    }
    s.wait(frames);
    s.dump();
    Played r = run(s, storeFor(n));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_TRUE(shown(r.dumps[0], "Ghost"));
    expectNear(object(r.dumps[0], "Ghost").at("position"), hole.x, hole.y, hole.z, "the ghost's last step", 0.01f);
    expectNear(object(r.dumps[0], "Ghost").at("scale"), 2, 1, 1, "the ghost's form", 0.01f);
    expectOnStart(r.dumps[0], n, "the player's block");
}

}  // namespace
