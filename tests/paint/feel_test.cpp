// How play feels beyond the rules: a refused step knocks, the arrow keys
// step as the letters do.

#include <gtest/gtest.h>

#include <algorithm>

#include "boards/detect.h"
#include "runtime/visual.h"
#include "paint_replay.h"
#include "paint_world.h"

using namespace painttest;

namespace {

constexpr Vec3 kLeft{-1, 0, 0}, kRight{1, 0, 0}, kForward{0, 0, 1};

void press(PaintWorld& w, Key key) {
    w.input.pressKey(key);
    w.frame();
    w.input.releaseKey(key);
}

float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A refused step: the knock plays once and every cube's body leans toward
// what stopped it, then rests again on the cube's own cell; nothing moves or
// counts. Whether the wall test or the service refused it, it feels the same.
TEST(Bump, ARefusedStepKnocksAndLeansEveryCubeTowardWhatStoppedIt) {
    struct Case {
        const char* what;
        const char* board;
        Key key;
        Vec3 toward;
        bool refused;
    };
    const Case cases[] = {
        {"a wall in front of cube 1 (the wall test)", "paint:\nX1o\n_2o\n", Key::A, kLeft, true},
        {"the board's edge (the service)", "paint:\n1o\n2o\n", Key::A, kLeft, true},
        {"void ahead (the service)", "paint:\no1.\n", Key::D, kRight, true},
        {"a free step", "paint:\n1o\n2o\n", Key::D, kRight, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = world(c.board);
        w->frames(2);
        const auto cells = w->mover()->cells();
        std::vector<GameObject*> bodies;
        for (const char* cube : {"Board/Cubes/Cube1/Body", "Board/Cubes/Cube2/Body"})
            if (GameObject* b = w->object(cube)) bodies.push_back(b);
        press(*w, c.key);
        std::vector<float> lean(bodies.size(), 0);
        for (int i = 0; i < 30; ++i) {
            w->frame();
            for (std::size_t b = 0; b < bodies.size(); ++b)
                lean[b] = std::max(lean[b], dot(bodies[b]->localPosition(), c.toward));
        }
        EXPECT_EQ(w->count("sound", "bump"), c.refused ? 1 : 0);
        if (!c.refused) continue;
        for (std::size_t b = 0; b < bodies.size(); ++b) {
            EXPECT_GT(lean[b], 0.05f) << bodies[b]->path() << " leans toward it";
            EXPECT_EQ(bodies[b]->localPosition(), (Vec3{})) << bodies[b]->path() << " rests again";
            EXPECT_EQ(bodies[b]->localScale(), (Vec3{1, 1, 1}));
        }
        EXPECT_EQ(w->mover()->cells(), cells);
        EXPECT_EQ(w->mover()->moves(), 0);
    }
}

// The wall test still runs while the cubes roll (its ray shows), but a step
// asked for then would be ignored anyway: no knock. The menu's demonstration
// (no input) is refused in silence.
TEST(Bump, NoKnockWhileTheCubesRollNorForTheDemonstration) {
    // Cube 1 between two walls, free ahead; at the far end a wall to its right.
    auto w = world("paint:\nXoX\nX1X\n");
    w->frames(2);
    press(*w, Key::W);
    press(*w, Key::D);  // next frame: rolling, the wall beside it
    EXPECT_EQ(w->lines("ray").size(), 1u);
    w->frames(30);
    EXPECT_EQ(w->count("sound", "bump"), 0);
    press(*w, Key::D);  // at rest now
    EXPECT_EQ(w->count("sound", "bump"), 1);

    WorldOptions demo;
    demo.input = false;
    auto menu = world("paint:\n1o\n", demo);
    menu->frames(2);
    menu->mover()->Move(kLeft);
    menu->frames(30);
    EXPECT_EQ(menu->count("sound", "bump"), 0);
}

// Each arrow does what its letter does: the same Move calls, log lines (while
// standing) and wall-test rays.
TEST(Arrows, StepTheCubesAsTheLettersDo) {
    // A wall two cells east: within reach only while standing.
    const char* board = "paint:\n__o__\n_o1_X\n__o__\n";
    struct Case {
        Key arrow, letter;
    };
    const Case cases[] = {{Key::Up, Key::W}, {Key::Down, Key::S}, {Key::Left, Key::A}, {Key::Right, Key::D}};
    for (bool standing : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << keyName(c.arrow) << (standing ? " standing" : ""));
            struct Seen {
                std::vector<Vec3> moves;
                std::vector<std::string> logs, rays;
            };
            const auto run = [&](Key key) {
                WorldOptions o;
                o.recording = true;
                auto w = world(board, o);
                w->frames(2);
                w->component<Detect2>("Board/Cubes/Cube1")->isStanding = standing;
                press(*w, key);
                Seen seen{{}, w->lines("log"), w->lines("ray")};
                for (const MoveCall& m : w->recorder()->calls) seen.moves.push_back(m.direction);
                return seen;
            };
            const Seen letter = run(c.letter), arrow = run(c.arrow);
            EXPECT_FALSE(letter.moves.empty() && letter.rays.empty());
            EXPECT_EQ(arrow.moves, letter.moves);
            EXPECT_EQ(arrow.logs, letter.logs);
            EXPECT_EQ(arrow.rays, letter.rays);
        }
    // An arrow and a letter in one frame: the letter's step first.
    WorldOptions o;
    o.recording = true;
    auto w = world(board, o);
    w->frames(2);
    w->input.pressKey(Key::Up);
    press(*w, Key::D);
    ASSERT_EQ(w->recorder()->calls.size(), 2u);
    EXPECT_EQ(w->recorder()->calls[0].direction, kRight);
    EXPECT_EQ(w->recorder()->calls[1].direction, kForward);
}

// Hole cells read as holes: dark under their paint and without it, where
// plain floor is light; the paint on them is the same paint as elsewhere.
TEST(Looks, HoleCellsAreDark) {
    auto w = world("paint:\n1Hho_\n");
    const auto colour = [&](const std::string& path) { return w->component<Visual>(path)->color; };
    const auto light = [](Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
    for (const char* hole : {"Board/Floor/Floor 1,0", "Board/Floor/Floor 2,0"}) {
        SCOPED_TRACE(hole);
        EXPECT_LT(light(colour(hole)), 0.25f);
        EXPECT_LT(light(colour(std::string(hole) + "/Hole")), 0.25f);
    }
    for (const char* plain : {"Board/Floor/Floor 3,0", "Board/Floor/Floor 4,0"}) EXPECT_GT(light(colour(plain)), 0.6f);
    EXPECT_EQ(colour("Board/Floor/Floor 1,0/Paint"), colour("Board/Floor/Floor 3,0/Paint"));
}

// A finger that lands on a button belongs to it: dragged from the HUD's Menu
// button across the board it neither swipes nor, let go off the button,
// presses it. The same drag begun on the board swipes.
TEST(ButtonTouch, ADragFromAButtonNeverSwipes) {
    // Menu: anchored top left, centred 105 px in and 95 px down the
    // 1080 x 1920 headless screen; a drag from it runs right, across the board.
    struct Case {
        const char* what;
        int x, y, dx;
        const char* swipe;
        bool swipes;
    };
    for (const Case& c : {Case{"from the Menu button", 105, 1825, 330, "right swipe here...", false},
                          Case{"from the board", 700, 900, -330, "left swipe here...", true}}) {
        SCOPED_TRACE(c.what);
        paintreplay::Script s;
        s.now("touch-begin 1 " + std::to_string(c.x) + " " + std::to_string(c.y));
        s.wait(1);
        s.now("touch-move 1 " + std::to_string(c.x + c.dx) + " " + std::to_string(c.y));
        s.wait(1);
        s.now("touch-end 1");
        s.wait(30);
        paintreplay::StoreFile store;
        testsupport::Played r = paintreplay::run(s, store, "Level1");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.count("log", c.swipe), c.swipes ? 1 : 0);
        EXPECT_EQ(r.count("scene", "Menu"), 0) << "let go off the button: not pressed";
    }
}

}  // namespace
