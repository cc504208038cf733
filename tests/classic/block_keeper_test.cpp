// The course keeper of the pivot block: a roll off the tiles (or about a
// pivot that is not the block's edge) makes the block fall, the kill volume
// brings a fresh block back to the start, the end marker ends the drags so
// its sink runs whole, and the block leaves with its level.

#include "course_world.h"

using namespace pivotworld;

namespace {

// Off the tiles, or turned about a point that is not the block's edge.
TEST(Keeper, ARollOffTheCourseFallsAndAFreshBlockStandsOnTheStart) {
    for (const char* drags : {"F", "B", "L", "RL"}) {
        SCOPED_TRACE(drags);
        Course w;
        GameObject* spare = w.keeper->spare;
        const GameObject* fallen = w.block;  // freed once the way back has run: compared, never read
        w.frames(2);
        for (char d : std::string(drags)) w.roll(d);
        EXPECT_EQ(w.count("log", "the block fell off the course"), 1);
        w.frames(120);
        EXPECT_EQ(w.count("log", "the block is back on the start"), 1);
        GameObject* fresh = w.current();
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, fallen);
        int blocks = 0;
        for (GameObject* o : w.scene->allObjects()) blocks += o->name() == "Block";
        EXPECT_EQ(blocks, 1) << "the fallen block is gone";
        EXPECT_EQ(fresh->parent(), w.level);
        expectNear(fresh->position(), {0, 1, 0});
        auto* movement = fresh->getComponent<PlayerMovement>();
        ASSERT_NE(movement, nullptr);
        EXPECT_TRUE(movement->enabled());
        EXPECT_FLOAT_EQ(field<float>(*movement, "tempRight"), -0.5f) << "the pivot coordinates start over";
        EXPECT_EQ(fresh->getComponent<BlockKeeper>()->spare, spare);

        // The fresh block plays the course from the start.
        w.roll('R');
        w.roll('R');
        expectNear(fresh->position(), {3, 1, 0});
        EXPECT_EQ(w.count("log", "the block fell off the course"), 1);
        EXPECT_EQ(w.count("log", "Completed"), 1);
    }
}

TEST(Keeper, ABlockOnTheTilesStays) {
    Course w;
    w.frames(2);
    w.roll('R');
    w.frames(60);
    EXPECT_FALSE(field<bool>(*w.keeper, "falling"));
    expectNear(w.block->position(), {1.5f, 0.5f, 0});
    EXPECT_TRUE(w.keeper->onCourse());
}

// The last roll's stop comes 1.0 s after its start, the sink 1.6 s after the
// entry: a drag after that roll's stop would start a roll whose own stop cuts
// the sink short. Once the marker has the block the drags end, so it sinks whole.
TEST(Keeper, TheEndMarkerEndsTheDragsSoTheSinkRunsWhole) {
    Course w;
    w.frames(2);
    w.roll('R');
    w.drag({500, 800}, {200, 0});  // onto the marker
    w.frames(70);
    EXPECT_EQ(w.count("log", "Completed"), 1);
    w.drag({500, 800}, {-200, 0});  // 1.2 s after the last roll began
    w.frames(200);
    EXPECT_EQ(w.count("log", "Left"), 0);
    EXPECT_FALSE(w.block->getComponent<PlayerMovement>()->enabled());
    expectNear(w.block->position(), {3, -0.6f, 0});
    EXPECT_TRUE(w.endScript->completedTxt->gameObject().activeSelf());
    EXPECT_EQ(w.count("log", "the block fell off the course"), 0) << "a sinking block is not falling";
}

// Rolls make the block a top-level object; it still goes when its level goes.
TEST(Keeper, TheBlockLeavesWithItsLevel) {
    Course w;
    w.frames(2);
    w.roll('R');
    ASSERT_EQ(w.block->parent(), nullptr);
    w.level->setActive(false);
    w.frame();
    EXPECT_FALSE(w.block->activeSelf());
}

}  // namespace
