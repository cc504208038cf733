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

}  // namespace
