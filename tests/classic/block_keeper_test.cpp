// The course keeper of the pivot block: a roll off the tiles (or about a
// pivot that is not the block's edge) makes the block fall, the kill volume
// brings a fresh block back to the start, the end marker takes only a block
// at rest on it and then ends the drags so its sink runs whole, a drag or
// key that cannot tip is refused with a bump and a sound, and the block
// leaves with its level.

#include "course_world.h"

using namespace pivotworld;

namespace {

// Off the tiles, the course being the cells 0 to 3 along x.
TEST(Keeper, ARollOffTheCourseFallsAndAFreshBlockStandsOnTheStart) {
    for (const char* drags : {"F", "B", "L", "RF"}) {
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
        EXPECT_FALSE(movement->locked()) << "the fresh block takes drags";
        EXPECT_EQ(field<int>(*movement, "swipedRight"), 0) << "a fresh controller";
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
    EXPECT_TRUE(w.block->getComponent<PlayerMovement>()->locked());
    EXPECT_EQ(w.count("sound", "bump"), 1) << "the refused drag says so";
    expectNear(w.block->position(), {3, -0.6f, 0});
    EXPECT_TRUE(w.endScript->completedTxt->gameObject().activeSelf());
    EXPECT_EQ(w.count("log", "the block fell off the course"), 0) << "a sinking block is not falling";
}

// A tip about an edge the block is not on (what the running counts of drags
// once did), made by hand here so that it does not hang on the controller's
// pivot rule: lying over the cells 1 and 2, the block turns right about
// x = 1.5. Its far end sweeps through the end marker's volume on the cell
// at 3 and it ends half in the floor over the cell at 2. The marker must
// not take it: only a block that comes to rest flat on it counts.
TEST(Keeper, ABlockThatBrushesTheMarkerMidTipIsNotTakenAndFalls) {
    Course w;
    w.frames(2);
    w.roll('R');
    expectNear(w.block->position(), {1.5f, 0.5f, 0});
    w.pivot->setPosition({1.5f, 0, 0});
    w.block->setParent(w.pivot);
    w.scene->events().post(classic::BlockTipping{w.block, classic::Tip::Right});
    startTween(*w.scene, {.target = w.pivot, .kind = TweenKind::Rotate, .to = {.x = 0.0f, .y = 0.0f, .z = -90.0f},
                          .duration = 0.5f, .ease = "linear"});
    w.frames(32);
    w.block->setParent(nullptr);
    w.pivot->setEulerAngles({0, 0, 0});
    w.scene->events().post(classic::BlockTipped{w.block, classic::Tip::Right});
    w.frames(120);
    EXPECT_EQ(w.count("log", "Completed"), 0);
    EXPECT_EQ(w.count("log", "the block fell off the course"), 1) << "half in the floor is off the course";
    EXPECT_EQ(w.endScript->playerObj, nullptr);
    EXPECT_FALSE(w.endScript->completedTxt->gameObject().activeSelf());
    EXPECT_EQ(w.count("log", "the block is back on the start"), 1);
}

// A block that falls or that the marker has takes no tip: a drag or key then,
// and a drag kept for after the tip that made it fall, are each refused with
// the bump clip and a short lean of the block toward them and back.
TEST(Refusal, ADragOrKeyThatCannotTipLeansTheBlockAndSounds) {
    Course w;
    w.frames(2);
    w.drag({500, 800}, {0, 200});  // off the tiles
    w.frames(10);
    w.drag({500, 800}, {200, 0});  // kept; the fall drops it
    w.frames(30);
    EXPECT_EQ(w.count("log", "the block fell off the course"), 1);
    EXPECT_EQ(w.count("sound", "bump"), 1) << "the kept drag was dropped";
    EXPECT_EQ(w.count("log", "Right"), 0);

    const float x = w.block->position().x;
    w.input.pressKey(Key::D);
    w.frames(4);
    w.input.releaseKey(Key::D);
    EXPECT_EQ(w.count("sound", "bump"), 2);
    EXPECT_GT(w.block->position().x, x + 0.03f) << "leans toward the key's side";
    const float y = w.block->position().y;
    w.frames(10);
    EXPECT_NEAR(w.block->position().x, x, 1e-4) << "and back";
    EXPECT_LT(w.block->position().y, y) << "while it goes on falling";
    EXPECT_EQ(w.count("log", "Right"), 0);
}

// On the pad: the refused drag leans the sinking block, which still sinks
// onto the pad's centre.
TEST(Refusal, TheBlockOnThePadLeansAndStillSinksOntoIt) {
    Course w;
    w.frames(2);
    w.roll('R');
    w.roll('R');
    EXPECT_EQ(w.count("log", "Completed"), 1);
    w.drag({500, 800}, {0, -200});
    w.frames(3);
    EXPECT_LT(w.block->position().z, -0.03f);
    EXPECT_EQ(w.count("sound", "bump"), 1);
    w.frames(200);
    expectNear(w.block->position(), {3, -0.6f, 0});
    EXPECT_EQ(w.count("log", "Backward"), 0);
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
