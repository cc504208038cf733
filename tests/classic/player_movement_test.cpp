// The pivot controller: which drags roll, where the pivot goes for each roll,
// the timeline of one roll, and one roll at a time.

#include "pivot_world.h"

using namespace pivotworld;

namespace {

struct DragCase {
    const char* name;
    Vec2 by;
    const char* log;  // "" for no roll
};

// Normalised drags: the bands are strict, 0.25 on the other axis.
const DragCase kDrags[] = {
    {"right", {100, 20}, "Right"},        // y = 0.196
    {"rightSteep", {100, 30}, ""},        // y = 0.287
    {"rightEdgeInside", {100, 25.8f}, "Right"},  // y = 0.2498
    {"rightEdgeOutside", {100, 26}, ""},  // y = 0.2516
    {"left", {-100, -20}, "Left"},
    {"forward", {20, 100}, "forward"},
    {"backward", {-20, -100}, "Backward"},
    {"diagonal", {100, 100}, ""},
    {"still", {0, 0}, ""},
    {"tiny", {0.000001f, 0}, ""},  // at or under 1e-5 normalises to zero
};

TEST(Drag, ClassifiesByTheStrictBands) {
    for (const DragCase& c : kDrags) {
        SCOPED_TRACE(c.name);
        PivotWorld w;
        w.frames(2);
        w.drag({400, 700}, c.by);
        std::vector<std::string> expected;
        if (*c.log) expected.push_back(c.log);
        EXPECT_EQ(w.lines("log"), expected);
        EXPECT_EQ(w.block->parent() != nullptr, *c.log != 0) << "the block hangs on the pivot only for a roll";
    }
}

// With no press since the start the drag is the release position itself.
TEST(Drag, AReleaseWithoutAPressMeasuresFromTheCorner) {
    for (auto [at, log] : {std::pair{Vec2{400, 50}, "Right"}, std::pair{Vec2{400, 300}, ""}}) {
        PivotWorld w;
        w.frames(2);
        w.release(at);
        std::vector<std::string> expected;
        if (*log) expected.push_back(log);
        EXPECT_EQ(w.lines("log"), expected) << at.x << "," << at.y;
        expectNear(field<Vec3>(*w.movement, "mouseDownPos"), {0, 0, 0});
    }
}

struct Sequence {
    const char* drags;
    std::vector<float> pivots;  // x for R and L, z for F and B, after each drag
};

// From the initial coordinates, each drag waited out before the next.
const Sequence kSequences[] = {
    {"RRR", {0.5f, 2.5f, 3.5f}},
    {"FBF", {0.5f, 0.5f, 0.5f}},   // backward takes the forward pivot, forward the backward one
    {"RL", {0.5f, -0.5f}},         // a right roll leaves the left pivot where it was
    {"L", {-0.5f}},
    {"LL", {-0.5f, -2.5f}},
    {"BB", {-0.5f, -2.5f}},
    {"FF", {0.5f, 2.5f}},
    {"RRFF", {0.5f, 2.5f, 0.5f, 2.5f}},
};

TEST(Pivot, FollowsTheRunningCoordinates) {
    for (const Sequence& s : kSequences) {
        SCOPED_TRACE(s.drags);
        PivotWorld w;
        w.frames(2);
        std::string drags = s.drags;
        for (std::size_t i = 0; i < drags.size(); ++i) {
            char d = drags[i];
            w.roll(d);
            Vec3 p = w.pivot->position();
            float along = d == 'R' || d == 'L' ? p.x : p.z;
            EXPECT_FLOAT_EQ(along, s.pivots[i]) << "drag " << i + 1;
            // y is always 0, and the other axis too: the pivot lies on a world axis.
            EXPECT_FLOAT_EQ(p.y, 0);
            EXPECT_FLOAT_EQ(d == 'R' || d == 'L' ? p.z : p.x, 0);
        }
    }
}

TEST(Pivot, CountersAndFlagsAfterAMixedSequence) {
    PivotWorld w;
    w.frames(2);
    for (char d : std::string("RFRB")) w.roll(d);
    EXPECT_EQ(field<int>(*w.movement, "countRight"), 0);
    EXPECT_EQ(field<int>(*w.movement, "countForward"), 1);
    EXPECT_EQ(field<int>(*w.movement, "countBackward"), 1);
    EXPECT_EQ(field<int>(*w.movement, "countLeft"), 0);
    EXPECT_EQ(field<int>(*w.movement, "swipedRight"), 1);
    EXPECT_EQ(field<int>(*w.movement, "swipedForward"), 2);
    EXPECT_FLOAT_EQ(field<float>(*w.movement, "tempRight"), 2.5f);
    EXPECT_FLOAT_EQ(field<float>(*w.movement, "tempForward"), 0.5f);
    EXPECT_FLOAT_EQ(field<float>(*w.movement, "tempBackward"), 0.5f);  // took the forward pivot
    EXPECT_FLOAT_EQ(field<float>(*w.movement, "tempLeft"), 0.5f);
}

// One right roll from upright: turning about the edge at x = 0.5 lays the
// block along x over the cells at 1 and 2.
TEST(Roll, TimelineOfOneRoll) {
    PivotWorld w;
    w.frames(2);
    w.drag({400, 700}, {200, 0});  // the release frame starts the roll
    const double start = w.scene->time();
    EXPECT_EQ(w.block->parent(), w.pivot);
    EXPECT_TRUE(w.movement->moving());

    // The turn lands on its 30th tween phase, counting the starting frame's: 29 frames on.
    w.frames(28);
    EXPECT_EQ(w.block->parent(), w.pivot) << "still turning just before 0.5 s";
    EXPECT_GT(w.pivot->eulerAngles().z, 180.0f);  // between 270 and 360: turning by -90
    w.frame();
    EXPECT_NEAR(w.scene->time() - start, 0.5 - PivotWorld::kFrame, 1e-4);
    EXPECT_EQ(w.block->parent(), nullptr) << "released at 0.5 s";
    expectAngles(w.pivot->eulerAngles(), {0, 0, 0});
    expectNear(w.block->position(), {1.5f, 0.5f, 0});
    expectAngles(w.block->eulerAngles(), {0, 0, 270});
    EXPECT_TRUE(w.movement->moving());
    EXPECT_EQ(w.tweens.running(), 0u);

    // The stop: the first frame at least 1.0 s after the roll's start.
    while (w.scene->time() < start + 1.0 - 1e-6) {
        EXPECT_TRUE(w.movement->moving());
        w.frame();
    }
    EXPECT_FALSE(w.movement->moving());
    expectNear(w.block->position(), {1.5f, 0.5f, 0});
}

// Two drags 0.7 s apart: the earlier roll's stop (at 1.0 s) would end the
// later turn at 54 of its 90 degrees, leaving the block tilted on the
// pivot. A drag that ends while a roll is under way starts nothing.
TEST(Roll, ADragDuringARollStartsNothing) {
    PivotWorld w;
    w.frames(2);
    w.drag({400, 700}, {200, 0});
    w.frames(40);  // 0.7 s after the first roll began
    w.drag({400, 700}, {200, 0});
    w.frames(60);
    EXPECT_EQ(w.lines("log"), std::vector<std::string>{"Right"});
    EXPECT_EQ(w.block->parent(), nullptr);
    expectNear(w.block->position(), {1.5f, 0.5f, 0});
    expectAngles(w.block->eulerAngles(), {0, 0, 270});
    expectAngles(w.pivot->eulerAngles(), {0, 0, 0});
    EXPECT_FLOAT_EQ(field<float>(*w.movement, "tempRight"), 0.5f) << "the refused drag moved no pivot coordinate";

    // Once the stop has run, the next drag rolls the block on: upright on the cell at 3.
    w.roll('R');
    EXPECT_FLOAT_EQ(w.pivot->position().x, 2.5f);
    EXPECT_EQ(w.block->parent(), nullptr);
    expectNear(w.block->position(), {3, 1, 0});
}

// A press during a roll and its release after the stop still make a drag.
TEST(Roll, APressDuringARollCountsWhenReleasedAfterIt) {
    PivotWorld w;
    w.frames(2);
    w.drag({400, 700}, {200, 0});
    w.frames(10);
    w.drag({400, 700}, {0, 200}, 60);
    EXPECT_EQ(w.lines("log"), (std::vector<std::string>{"Right", "forward"}));
}

// The stop at 1.0 s ends every tween of the scene, whoever started it.
TEST(Roll, TheStopEndsEveryTweenInTheScene) {
    PivotWorld w;
    GameObject* other = w.scene->createObject("Other");
    w.frames(2);
    w.drag({400, 700}, {200, 0});
    startTween(*w.scene, {.target = other, .kind = TweenKind::Move, .to = {.y = 10.0f}, .duration = 5.0f});
    w.frames(62);
    EXPECT_EQ(w.tweens.running(), 0u);
    float y = other->position().y;
    EXPECT_GT(y, 0.5f);
    EXPECT_LT(y, 3.0f);
    w.frames(30);
    EXPECT_FLOAT_EQ(other->position().y, y) << "stopped where it was";
}

TEST(Roll, ACompletedTurnLeavesThePivotAtZeroForTheNextRoll) {
    PivotWorld w;
    w.frames(2);
    w.roll('F');
    expectAngles(w.pivot->eulerAngles(), {0, 0, 0});
    expectNear(w.block->position(), {0, 0.5f, 1.5f});
    w.roll('F');
    expectNear(w.block->position(), {0, 1, 3});
    expectNear(w.block->transformDirection({0, 1, 0}), {0, -1, 0});  // upright again, upside down
}

}  // namespace
