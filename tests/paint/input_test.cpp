// The cube's input: swipes and keys turned into Move calls after the wall test.

#include <gtest/gtest.h>

#include <optional>

#include "boards/detect.h"
#include "paint/new_input.h"
#include "paint_world.h"

using namespace painttest;

namespace {

// A cube in the middle of open floor: no wall within reach anywhere.
const char* kOpen = "paint:\n_____\n__o__\n_o1o_\n__o__\n_____\n";

constexpr Vec3 kLeft{-1, 0, 0}, kRight{1, 0, 0}, kForward{0, 0, 1}, kBack{0, 0, -1};

// Asks for the recording mover, so a test reads the steps the input requested from
// recorder()->calls, in order, with nothing cleared between frames by the helpers here.
std::unique_ptr<PaintWorld> recording(const char* board = kOpen) {
    WorldOptions o;
    o.recording = true;
    auto w = world(board, o);
    w->frames(2);
    return w;
}

// Puts a finger into the state the next frame will see, matching it by id and adding it when the
// id is new. For a finger already in the list, Ended keeps the old position and `at` is ignored.
void touch(PaintWorld& w, int id, TouchPhase phase, Vec2 at = {}) {
    for (Touch& t : w.input.touches)
        if (t.id == id) {
            t.phase = phase;
            if (phase != TouchPhase::Ended) t.position = at;
            return;
        }
    w.input.touches.push_back({id, phase, at});
}

std::vector<Vec3> directions(const PaintWorld& w) {
    std::vector<Vec3> out;
    for (const MoveCall& c : w.recorder()->calls) out.push_back(c.direction);
    return out;
}

// Keeps only the log lines that mention a swipe and closes each with a semicolon, so two swipes
// read as "a;b;" and none as an empty string.
std::string swipeLog(const PaintWorld& w) {
    std::string out;
    for (const std::string& l : w.lines("log"))
        if (l.find("swipe") != std::string::npos) out += l + ";";
    return out;
}

TEST(Swipe, ThresholdsAndTheirOrder) {
    struct Case {
        float dx, dy;  // fp - lp
        std::optional<Vec3> move;
        const char* log;
    };
    // Each axis must pass 80 strictly, and the vertical one counts only when the horizontal one
    // has not decided. So {100, -300} is a left swipe, while {50, -90} falls through to up because
    // 50 is too short.
    const Case cases[] = {
        {80, 0, {}, ""},  // exactly 80 is no swipe
        {80.5f, 0, kLeft, "left swipe here...;"},
        {-80, 0, {}, ""},
        {-80.5f, 0, kRight, "right swipe here...;"},
        {0, -80.5f, kForward, "up swipe here...;"},
        {0, 80.5f, kBack, "down swipe here...;"},
        {0, 80, {}, ""},
        {100, -300, kLeft, "left swipe here...;"},  // horizontal first, however far up
        {-100, 300, kRight, "right swipe here...;"},
        {50, -90, kForward, "up swipe here...;"},
        {-79, 81, kBack, "down swipe here...;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << ", dy " << c.dy);
        auto w = recording();
        const Vec2 first{500, 700};
        touch(*w, 0, TouchPhase::Began, first);
        w->frame();
        // The case gives fp - lp, so the offset is subtracted from the start: dx 80.5 moves the
        // finger from x 500 to 419.5, a left swipe. With dy -80.5 it goes from y 700 to 780.5, so
        // a larger y is higher on the screen.
        touch(*w, 0, TouchPhase::Moved, {first.x - c.dx, first.y - c.dy});
        w->frame();
        touch(*w, 0, TouchPhase::Ended);
        w->frame();
        auto got = directions(*w);
        if (c.move) {
            // Must stop the test on a wrong count, because got[0] is read next.
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0], *c.move);
        } else {
            EXPECT_TRUE(got.empty());
        }
        EXPECT_EQ(swipeLog(*w), c.log);
    }
}

TEST(Swipe, DecidesOnTheLastMovedPointNotWhereTheFingerLifts) {
    // Down and up with no move; then a short move with a long lift.
    auto w = recording();
    touch(*w, 0, TouchPhase::Began, {500, 500});
    w->frame();
    touch(*w, 0, TouchPhase::Ended, {100, 500});
    w->frame();
    touch(*w, 1, TouchPhase::Began, {500, 500});
    w->frame();
    // Here fp.x - lp.x is 500 - 450 = 50, too short for a swipe. If the lift at x 100 counted, it
    // would be 400 and log a left swipe.
    touch(*w, 1, TouchPhase::Moved, {450, 500});
    w->frame();
    // Written straight into the touch because touch() leaves the position alone on Ended. Index 0
    // means finger 1 only once the finished finger 0 has left the list.
    w->input.touches[0].position = {100, 500};  // reported with the Ended phase, unused
    w->input.touches[0].phase = TouchPhase::Ended;
    w->frame();
    EXPECT_TRUE(directions(*w).empty());
    EXPECT_EQ(swipeLog(*w), "");
}

TEST(Swipe, AllFingersShareOnePair) {
    auto w = recording();
    touch(*w, 0, TouchPhase::Began, {500, 500});
    w->frame();
    touch(*w, 0, TouchPhase::Moved, {490, 500});
    w->frame();
    // A second finger resets both points; the first one's moves then move lp.
    touch(*w, 0, TouchPhase::Stationary, {490, 500});
    touch(*w, 1, TouchPhase::Began, {1000, 500});
    w->frame();
    // Finger 1 must not read as Began in this frame: a second start would put both points back to
    // x 1000 and lose the 850 that finger 0 is about to set.
    touch(*w, 1, TouchPhase::Stationary, {1000, 500});
    touch(*w, 0, TouchPhase::Moved, {850, 500});
    w->frame();
    // Both lift in one frame: the same swipe (fp.x - lp.x = 150, a left swipe) twice.
    touch(*w, 0, TouchPhase::Ended);
    touch(*w, 1, TouchPhase::Ended);
    w->frame();
    // Each lifted finger tests the shared pair for itself, hence two equal calls. The real service
    // ignores a Move that arrives while a step is running.
    EXPECT_EQ(directions(*w), (std::vector<Vec3>{kLeft, kLeft}));
    EXPECT_EQ(swipeLog(*w), "left swipe here...;left swipe here...;");
}

TEST(Keys, EachKeyDownStepsInItsOrderAndLogsOnlyWhileStanding) {
    for (bool standing : {false, true}) {
        SCOPED_TRACE(standing ? "standing" : "not standing");
        auto w = recording();
        w->component<Detect2>("Board/Cubes/Cube1")->isStanding = standing;
        w->input.pressKey(Key::D);
        w->input.pressKey(Key::W);
        w->frame();
        // D was pressed first, yet W comes first: the order is that of the checks, not of the
        // presses. S and A below show the same, S before A.
        EXPECT_EQ(directions(*w), (std::vector<Vec3>{kForward, kRight})) << "W before D";
        w->input.releaseKey(Key::D);
        w->input.releaseKey(Key::W);
        w->frame();  // a held key does not step again
        w->input.pressKey(Key::S);
        w->input.pressKey(Key::A);
        w->frame();
        // The recorder still holds the first two calls, so the whole history is compared.
        EXPECT_EQ(directions(*w), (std::vector<Vec3>{kForward, kRight, kBack, kLeft}));
        // Stays empty when not standing: the four steps are still requested, only their log lines
        // are missing.
        std::vector<std::string> expected;
        if (standing) expected = {"<b>Forward</b>", "<b>Right</b>", "<b>Backward</b>", "<b>Left</b>"};
        EXPECT_EQ(w->lines("log"), expected);
    }
}

TEST(WallTest, ReachDependsOnStandingAndABlockedStepDrawsItsRay) {
    // A wall two cells east: its near face 1.5 from the cube's centre.
    const char* board = "paint:\n__o__\n_o1_X\n__o__\n";
    struct Case {
        bool standing;
        Key key;
        bool moves;
    };
    // The wall face at 1.5 lies beyond the short reach but within the standing reach of 2.0, so
    // only the standing D is blocked. The standing A shows that the long reach alone stops
    // nothing: there is no wall to the west.
    for (Case c : {Case{false, Key::D, true}, Case{true, Key::D, false}, Case{true, Key::A, true}}) {
        SCOPED_TRACE(testing::Message() << (c.standing ? "standing " : "not standing ") << keyName(c.key));
        auto w = recording(board);
        w->component<Detect2>("Board/Cubes/Cube1")->isStanding = c.standing;
        w->input.pressKey(c.key);
        w->frame();
        EXPECT_EQ(w->recorder()->calls.size(), c.moves ? 1u : 0u);
        const auto& rays = w->scene->debugLines();
        ASSERT_EQ(rays.size(), c.moves ? 0u : 1u);
        if (!c.moves) {
            const Vec3 at = w->object("Board/Cubes/Cube1")->position();
            EXPECT_EQ(rays[0].start, at);
            EXPECT_EQ(rays[0].end, at + kRight) << "one unit long, not the reach";
            EXPECT_EQ(rays[0].color, (Color{0, 0, 1, 1}));
            // `until` is a point in scene time, so the current time is subtracted to get the
            // second that is left. The tolerance leaves room for the frame that has just run.
            EXPECT_NEAR(rays[0].until - w->scene->time(), 1.0, 0.02);
        }
    }
}

TEST(WallTest, EachDirectionHasItsColourAndASwipeStillLogs) {
    // Walls right next to the cube on every side.
    const char* board = "paint:\n_oXo_\noX1Xo\n_oXo_\n";
    struct Case {
        Key key;
        Color color;
    };
    // The wall faces are 0.5 from the cube's centre, so the short reach is enough and isStanding
    // can stay as loaded. Each case needs a fresh world, or the rays of earlier keys would add to
    // the count of one.
    const Case cases[] = {{Key::W, {1, 0.92156863f, 0.015686275f, 1}},
                          {Key::S, {0, 1, 0, 1}},
                          {Key::A, {1, 0, 0, 1}},
                          {Key::D, {0, 0, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(keyName(c.key));
        auto w = recording(board);
        w->input.pressKey(c.key);
        w->frame();
        EXPECT_TRUE(w->recorder()->calls.empty());
        ASSERT_EQ(w->scene->debugLines().size(), 1u);
        EXPECT_EQ(w->scene->debugLines()[0].color, c.color);
    }
    auto w = recording(board);
    touch(*w, 0, TouchPhase::Began, {500, 500});
    w->frame();
    // A left swipe of 500 - 300 = 200. The wall holds back the Move but not the log line, which
    // therefore cannot be taken as proof of a step.
    touch(*w, 0, TouchPhase::Moved, {300, 500});
    w->frame();
    touch(*w, 0, TouchPhase::Ended);
    w->frame();
    EXPECT_TRUE(w->recorder()->calls.empty());
    EXPECT_EQ(swipeLog(*w), "left swipe here...;");
}

TEST(WallTest, TheHoleCellsSensorSetsTheLongReach) {
    // Real service: the cube rolls onto a "Hole" cell; from there the wall two
    // cells further on stops it, which it would not from a plain cell.
    const char* board = "paint:\no1h_X\n";
    auto w = world(board);
    w->frames(2);
    auto* sensor = w->component<Detect2>("Board/Cubes/Cube1");
    w->input.pressKey(Key::D);
    w->frame();
    w->input.releaseKey(Key::D);
    // A step lasts about 12 frames, so 30 let it finish before the cell and the sensor are read.
    w->frames(30);
    ASSERT_EQ(w->mover()->cells(), (std::vector<GridCell>{{2, 0}}));
    EXPECT_TRUE(sensor->isStanding);
    w->input.pressKey(Key::D);
    w->frame();
    w->input.releaseKey(Key::D);
    w->frames(30);
    EXPECT_EQ(w->mover()->cells(), (std::vector<GridCell>{{2, 0}})) << "reach 2.0 sees the wall";
    EXPECT_EQ(w->mover()->moves(), 1);
    // Two presses give one line. The first was made from a plain cell, where nothing is logged;
    // the second was made while standing and logs although the wall stops it.
    EXPECT_EQ(w->lines("log"), (std::vector<std::string>{"<b>Right</b>"}));
}

// Two paint scenes in one process; the one loaded last holds the service's
// class-wide instance. A key in the first steps the first one's cube only.
TEST(Keys, EachSceneStepsItsOwnCubes) {
    auto first = world("paint:\n1oo\n");
    auto second = world("paint:\n1oo\n");
    first->frames(2);
    second->frames(2);
    first->input.pressKey(Key::D);
    first->frame();
    first->input.releaseKey(Key::D);
    first->frames(20);
    second->frames(20);
    EXPECT_EQ(first->scene->findFirst<CubeMovement>()->cells(), (std::vector<GridCell>{{1, 0}}));
    EXPECT_EQ(second->scene->findFirst<CubeMovement>()->cells(), (std::vector<GridCell>{{0, 0}}));
}

}  // namespace
