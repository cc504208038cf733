// The pivot controller: which drags and keys roll, where the pivot goes for
// each roll, the timeline of one roll, and one roll at a time with the drag
// made meanwhile kept for after it.

#include "classic/block_bounds.h"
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
    // The dead zone: 3% of the headless screen's shorter side (1080 px) is 32.4 px.
    {"wobble", {2, 1}, ""},  // a tap's wobble
    {"underDeadZone", {32, 0}, ""},
    {"overDeadZone", {33, 0}, "Right"},
    {"overDeadZoneForward", {0, 33}, "forward"},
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

// From upright on the cell at the origin, each drag waited out before the
// next. The first rows are where the running counts of earlier drags also
// put the pivot; from "RL" on they put it elsewhere (RL: at x = -0.5, so the
// block swung through the air instead of rolling back).
const Sequence kSequences[] = {
    {"RRR", {0.5f, 2.5f, 3.5f}},
    {"FBF", {0.5f, 0.5f, 0.5f}},   // back and forth over the one edge
    {"L", {-0.5f}},
    {"LL", {-0.5f, -2.5f}},
    {"BB", {-0.5f, -2.5f}},
    {"FF", {0.5f, 2.5f}},
    {"RRFF", {0.5f, 2.5f, 0.5f, 2.5f}},
    {"RL", {0.5f, 0.5f}},
    {"LR", {-0.5f, -0.5f}},
    {"RLR", {0.5f, 0.5f, 0.5f}},
    {"RRL", {0.5f, 2.5f, 2.5f}},
    {"RFL", {0.5f, 0.5f, 0.5f}},   // lying along x, a forward tip keeps its x
    {"BBF", {-0.5f, -2.5f, -2.5f}},
};

TEST(Pivot, IsTheBlocksOwnBottomEdgeOnTheDragsSide) {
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
            // y is 0, the floor, and the other axis too: the pivot lies on a world axis.
            EXPECT_FLOAT_EQ(p.y, 0);
            EXPECT_FLOAT_EQ(d == 'R' || d == 'L' ? p.z : p.x, 0);
        }
    }
    // Right then left rolls the block back where it stood.
    PivotWorld w;
    w.frames(2);
    w.roll('R');
    w.roll('L');
    expectNear(w.block->position(), {0, 1, 0});
    expectNear(w.block->transformDirection({0, 1, 0}), {0, 1, 0});
}

// Every sequence of four drags from the start: each tip lands the block flat
// on the floor beside where it lay, on the drag's side, its near face where
// its far face was. (Going by running counts, two thirds of these sequences
// tipped the block about an edge it was not on at least once.)
TEST(Pivot, EveryFourDragSequenceTipsOverTheBlocksOwnEdges) {
    const char kDirs[] = {'R', 'L', 'F', 'B'};
    for (int code = 0; code < 256; ++code) {
        std::string drags;
        for (int k = 0; k < 4; ++k) drags += kDirs[(code >> (2 * k)) & 3];
        SCOPED_TRACE(drags);
        PivotWorld w;
        w.frames(2);
        for (char d : drags) {
            const classic::Box before = classic::worldBounds(*w.block);
            w.roll(d);
            const classic::Box after = classic::worldBounds(*w.block);
            ASSERT_EQ(w.block->parent(), nullptr);
            ASSERT_NEAR(after.min.y, 0, 1e-3) << "flat on the floor after " << d;
            float nearFace = 0, farFace = 0;
            switch (d) {
                case 'R': nearFace = after.min.x, farFace = before.max.x; break;
                case 'L': nearFace = after.max.x, farFace = before.min.x; break;
                case 'F': nearFace = after.min.z, farFace = before.max.z; break;
                default: nearFace = after.max.z, farFace = before.min.z; break;
            }
            ASSERT_NEAR(nearFace, farFace, 1e-3) << "beside where it lay after " << d;
            // The block's height becomes its length along the tip, and back.
            const float height = after.max.y - after.min.y;
            const float was = d == 'R' || d == 'L' ? before.max.x - before.min.x : before.max.z - before.min.z;
            ASSERT_NEAR(height, was, 1e-3);
        }
    }
}

TEST(Pivot, FlagsNameTheLastRollOfEachAxis) {
    PivotWorld w;
    w.frames(2);
    for (char d : std::string("RFRB")) w.roll(d);
    EXPECT_EQ(field<int>(*w.movement, "swipedRight"), 1);
    EXPECT_EQ(field<int>(*w.movement, "swipedForward"), 2);
    w.roll('L');
    w.roll('F');
    EXPECT_EQ(field<int>(*w.movement, "swipedRight"), 2);
    EXPECT_EQ(field<int>(*w.movement, "swipedForward"), 1);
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

// Two drags 0.7 s apart: the second is kept while the first roll runs and
// starts the moment that roll's routine has stopped (at 1.0 s). Started
// sooner, the earlier stop would end its turn at 54 of its 90 degrees,
// leaving the block tilted on the pivot.
TEST(Roll, ADragDuringARollIsKeptAndPlayedOnceItEnds) {
    PivotWorld w;
    w.frames(2);
    w.drag({400, 700}, {200, 0});
    const double start = w.scene->time();
    w.frames(40);  // 0.7 s after the first roll began
    w.drag({400, 700}, {200, 0});
    while (w.scene->time() < start + 1.0 - 1e-6) {
        EXPECT_EQ(w.lines("log"), std::vector<std::string>{"Right"}) << "kept until the stop";
        w.frame();
    }
    w.frame();
    EXPECT_EQ(w.lines("log"), (std::vector<std::string>{"Right", "Right"}));
    EXPECT_FLOAT_EQ(w.pivot->position().x, 2.5f);
    EXPECT_EQ(w.block->parent(), w.pivot);
    w.frames(70);
    EXPECT_EQ(w.block->parent(), nullptr);
    expectNear(w.block->position(), {3, 1, 0});
    expectAngles(w.block->eulerAngles(), {0, 0, 180});
    expectAngles(w.pivot->eulerAngles(), {0, 0, 0});
}

// Only one drag waits: a later one made during the same roll replaces it.
TEST(Roll, TheLatestDragMadeDuringARollIsTheOneKept) {
    PivotWorld w;
    w.frames(2);
    w.drag({400, 700}, {200, 0});
    w.frames(10);
    w.drag({400, 700}, {0, 200});
    w.frames(10);
    w.drag({400, 700}, {-200, 0});
    w.frames(150);
    EXPECT_EQ(w.lines("log"), (std::vector<std::string>{"Right", "Left"}));
    expectNear(w.block->position(), {0, 1, 0});  // rolled back onto the start
}

// A drag every 0.8 s, a natural pace: every one rolls (the second roll
// starts at the first's stop, and each later one waits a little longer).
TEST(Roll, DragsAtANaturalPaceAllRoll) {
    PivotWorld w;
    w.frames(2);
    for (int i = 0; i < 4; ++i) {
        w.drag({400, 700}, {200, 0});
        w.frames(46);
    }
    w.frames(200);
    EXPECT_EQ(w.count("log", "Right"), 4);
    EXPECT_EQ(w.block->parent(), nullptr);
    expectNear(w.block->position(), {6, 1, 0});
}

struct KeyCase {
    Key key;
    const char* log;
};
const KeyCase kKeys[] = {
    {Key::Right, "Right"}, {Key::D, "Right"},      {Key::Left, "Left"},     {Key::A, "Left"},
    {Key::Up, "forward"},  {Key::W, "forward"},    {Key::Down, "Backward"}, {Key::S, "Backward"},
};

// The arrow keys and W, A, S, D tip the block as drags do: once a press,
// however long it is held.
TEST(Keys, TipTheBlockLikeDrags) {
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.log);
        PivotWorld w;
        w.frames(2);
        w.input.pressKey(c.key);
        w.frames(150);
        w.input.releaseKey(c.key);
        w.frames(2);
        EXPECT_EQ(w.lines("log"), std::vector<std::string>{c.log});
        EXPECT_EQ(w.block->parent(), nullptr);
        EXPECT_NEAR(classic::worldBounds(*w.block).min.y, 0, 1e-3);
    }
    // A key pressed during a roll waits for it, like a drag.
    PivotWorld w;
    w.frames(2);
    w.input.pressKey(Key::Right);
    w.frames(20);
    w.input.releaseKey(Key::Right);
    w.input.pressKey(Key::W);
    w.frame();
    w.input.releaseKey(Key::W);
    w.frames(120);
    EXPECT_EQ(w.lines("log"), (std::vector<std::string>{"Right", "forward"}));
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
