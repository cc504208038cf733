// The special-tile effects: where each one takes the block, over what time,
// and the moment the controls come back; overlapping effects; Feature1.

#include <gtest/gtest.h>

#include "block_world.h"

using namespace blockworld;

namespace {

constexpr double kFrame = BlockWorld::kFrame;

// Runs until the block's controls are back; returns the time since `from`.
double controlsBackAfter(BlockWorld& w, double from) {
    EXPECT_LE(w.runUntil([&] { return w.player->enabled(); }, 400), 400) << "controls never came back";
    return w.scene->time() - from;
}

// A wait of `seconds` ends in the first frame at least that long after the touch.
void expectWait(double measured, double seconds) {
    EXPECT_GE(measured, seconds - 1e-6);
    EXPECT_LT(measured, seconds + kFrame);
}

// --- resize tiles --------------------------------------------------------------

struct ResizeCase {
    const char* name;
    const char* tag;
    bool startShrunk;
    float scaleX, height;  // where the block ends
};

class Resize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(Resize, CentresOnTheTileAtItsHeightAndGivesTheControlsBackAfterOneSecond) {
    const ResizeCase& c = GetParam();
    BlockWorld w;
    w.standAt(4, 4, c.startShrunk);
    // The tile object stands high: only its x and z count.
    Vec3 tileAt{4.3f, 3.0f, 3.8f};
    w.tile(c.tag, tileAt);
    double touched = w.touch();

    w.runFor(0.25);  // the 0.2 s tweens have landed
    expectNear(w.block->position(), {tileAt.x, c.height, tileAt.z});
    EXPECT_NEAR(w.block->localScale().x, c.scaleX, 1e-4f);
    EXPECT_FLOAT_EQ(w.block->localScale().y, 1.0f);
    EXPECT_FALSE(w.player->enabled());

    expectWait(controlsBackAfter(w, touched), 1.0);
    expectNear(w.block->position(), {tileAt.x, c.height, tileAt.z});
}

INSTANTIATE_TEST_SUITE_P(Tiles, Resize,
                         ::testing::Values(ResizeCase{"downFromNormal", "ScaleDown", false, 1.0f, 0.5f},
                                           ResizeCase{"downWhenShrunk", "ScaleDown", true, 1.0f, 0.5f},
                                           ResizeCase{"upFromShrunk", "ScaleUp", true, 2.0f, 1.0f},
                                           ResizeCase{"upWhenNormal", "ScaleUp", false, 2.0f, 1.0f}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Resize, StopsEveryTweenInTheSceneAtItsEnd) {
    for (const char* tag : {"ScaleDown", "ScaleUp"}) {
        SCOPED_TRACE(tag);
        BlockWorld w;
        GameObject* mover = w.scene->createObject("Mover");
        TweenDef far;
        far.target = mover;
        far.to.x = 100.0f;
        far.duration = 5;
        w.tweens.start(far);
        w.tileUnderBlock(tag);
        w.touch();
        w.runUntil([&] { return w.player->enabled(); });
        EXPECT_EQ(w.tweens.running(), 0u);
        float stoppedAt = mover->position().x;
        EXPECT_GT(stoppedAt, 0.0f);
        EXPECT_LT(stoppedAt, 100.0f);
        w.frames(10);
        EXPECT_FLOAT_EQ(mover->position().x, stoppedAt);
    }
}

// --- drop-through ---------------------------------------------------------------

TEST(InandOut, SinksIntoTheTileAndComesUpAboveTheExitTile) {
    for (bool shrunk : {false, true}) {
        SCOPED_TRACE(shrunk ? "shrunk" : "normal");
        BlockWorld w;
        Vec3 start = w.block->position();
        if (shrunk) w.standAt(start.x, start.z, true);
        Vec3 tileAt{start.x + 0.2f, 0, start.z - 0.1f};
        w.tile("In", tileAt);
        double touched = w.touch();
        Vec3 exit = w.board(1)->featuredTiles[1]->position();  // hidden, and still the exit

        w.runFor(0.55);
        expectNear(w.block->position(), {tileAt.x, 0, tileAt.z});
        EXPECT_NEAR(w.block->localScale().x, 0.0f, 1e-4f);

        // 1.5 s after the touch the block is set down 0.2 above the exit at once.
        EXPECT_LE(w.runUntil([&] { return std::fabs(w.block->position().x - exit.x) < 1e-3f; }, 120), 120);
        expectWait(w.scene->time() - touched, 1.5);
        EXPECT_NEAR(w.block->position().z, exit.z, 1e-3f);
        EXPECT_LT(w.block->position().y, 0.2f + 1.0f / 60.0f + 1e-3f);  // one growth step at most

        expectWait(controlsBackAfter(w, touched), 3.0);
        expectNear(w.block->position(), {exit.x, 1, exit.z});
        EXPECT_NEAR(w.block->localScale().x, 2.0f, 1e-4f);  // always the normal form
    }
}

TEST(InandOut, WithoutAnActiveLevelTheBlockGrowsBackWhereItSank) {
    BlockWorld w;
    w.levels[0]->setActive(false);
    Vec3 p = w.block->position();
    w.tileUnderBlock("In");
    double touched = w.touch();
    expectWait(controlsBackAfter(w, touched), 3.0);
    expectNear(w.block->position(), {p.x, 1, p.z});
    EXPECT_NEAR(w.block->localScale().x, 2.0f, 1e-4f);
}

TEST(InandOut, WithoutAnExitTileTheBlockStaysPlayableAndTheTileWaitsForItsReturn) {
    for (int keep : {0, 1}) {
        SCOPED_TRACE(keep);
        BlockWorld w;
        w.board(1)->featuredTiles.resize(static_cast<std::size_t>(keep));
        Vec3 p = w.block->position();
        w.tileUnderBlock("In");
        double touched = w.touch();
        EXPECT_TRUE(w.player->enabled());  // played on at once
        EXPECT_EQ(w.scene->time(), touched);
        w.runFor(4);
        // Standing where it was, whole, and the tile never acted again.
        expectNear(w.block->position(), p);
        EXPECT_NEAR(w.block->localScale().x, 2.0f, 1e-4f);
        EXPECT_EQ(w.count("log", "level '1' has no exit tile (second feature tile); the block stays"), 1);
        EXPECT_TRUE(w.rollsOnce());
    }
}

TEST(InandOut, WithTwoLevelsActiveTheLastOneInListOrderGivesTheExit) {
    BlockWorld w;
    w.levels[2]->setActive(true);
    w.tileUnderBlock("In");
    double touched = w.touch();
    controlsBackAfter(w, touched);
    Vec3 exit = w.board(3)->featuredTiles[1]->position();
    expectNear(w.block->position(), {exit.x, 1, exit.z});
}

// --- slides ---------------------------------------------------------------------

struct SlideCase {
    const char* name;
    const char* direction;  // the tile's first child; null: a tile without children
    Vec3 from, to;
};

class Slide : public ::testing::TestWithParam<SlideCase> {};

TEST_P(Slide, MovesOneUnitOnTheRoundedGridAndGivesTheControlsBackAfterOneSecond) {
    const SlideCase& c = GetParam();
    BlockWorld w;
    w.standAt(c.from.x, c.from.z, c.from.y < 1.0f);
    std::string child = c.direction ? c.direction : "";
    w.tile("Slide", {c.from.x, 0, c.from.z}, c.direction ? &child : nullptr);
    double touched = w.touch();
    w.runFor(0.25);
    expectNear(w.block->position(), c.to);
    EXPECT_FALSE(w.player->enabled());
    expectWait(controlsBackAfter(w, touched), 1.0);
    expectNear(w.block->position(), c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, Slide,
    ::testing::Values(SlideCase{"left", "Left", {3, 1, 5}, {2, 1, 5}},
                      SlideCase{"right", "Right", {3, 1, 5}, {4, 1, 5}},
                      SlideCase{"forward", "Forward", {3, 1, 5}, {3, 1, 6}},
                      SlideCase{"backward", "Backward", {3, 1, 5}, {3, 1, 4}},
                      SlideCase{"rightFromHalfway", "Right", {2.5f, 1, 0}, {4, 1, 0}},
                      SlideCase{"leftFromHalfway", "Left", {2.5f, 1, 0}, {2, 1, 0}},
                      SlideCase{"forwardRoundsXToEven", "Forward", {2.5f, 1, -1.3f}, {2, 1, 0}},
                      SlideCase{"backwardRoundsZToEven", "Backward", {-1.5f, 1, 1.5f}, {-2, 1, 0}},
                      SlideCase{"liftsAShrunkBlock", "Right", {3, 0.5f, 5}, {4, 1, 5}},
                      SlideCase{"lowerCaseName", "left", {3, 1, 5}, {3, 1, 5}},
                      SlideCase{"emptyName", "", {3, 1, 5}, {3, 1, 5}},
                      SlideCase{"noChild", nullptr, {3, 1, 5}, {3, 1, 5}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Slide, ATileWithoutAChildSaysSo) {
    BlockWorld w;
    w.tileUnderBlock("Slide");
    w.touch();
    EXPECT_TRUE(w.logged("has no direction child"));
}

// The first slide carries the sensor onto the next "Slide" tile: the second
// effect starts at once beside the first, reads the block mid-move, and the
// controls come back when the first effect ends.
TEST(Slide, AChainContinuesFromTheMovingBlock) {
    BlockWorld w;
    w.standAt(0, 0);
    const std::string right = "Right";
    w.tile("Slide", {0, 0, 0}, &right);
    double first = w.touch();
    w.tile("Slide", {1, 0, 0}, &right);
    double second = w.touch();
    EXPECT_GT(second, first);
    EXPECT_LT(second - first, 0.2);  // during the first move
    expectWait(controlsBackAfter(w, first), 1.0);
    w.runFor(0.5);
    expectNear(w.block->position(), {2, 1, 0});
    EXPECT_TRUE(w.player->enabled());
}

// An effect drives the block: the Restart button (block off, placed, on)
// mid-effect ends it, and the controls come back at once rather than when
// the effect would have ended.
TEST(Effects, RestartMidEffectEndsItAndGivesTheControlsBack) {
    const std::string right = "Right";
    for (const char* tag : {"Slide", "ScaleDown", "In"}) {
        SCOPED_TRACE(tag);
        BlockWorld w;
        ASSERT_TRUE(w.press(w.playBtn));
        ASSERT_TRUE(w.pressLevel(1));
        w.frames(2);
        w.tileUnderBlock(tag, tag == std::string("Slide") ? &right : nullptr);
        w.touch();
        EXPECT_FALSE(w.player->enabled());
        w.frames(3);
        EXPECT_GT(w.scene->runningRoutines(), 0u);
        EXPECT_TRUE(w.press(w.restartBtn)) << "restart button";
        EXPECT_TRUE(w.player->enabled());
        EXPECT_EQ(w.scene->runningRoutines(), 0u);
    }
}

// --- feature reveal -------------------------------------------------------------

TEST(Feature1, RevealsTheFeatureTilesAndRemovesOnlyTheFirstWall) {
    BlockWorld w;
    Level* board = w.board(1);
    GameObject* grandchild = w.scene->createObject("Deep", board->featuredTiles[0]);
    grandchild->setActive(false);
    board->featuredTiles[1]->setActive(true);  // already shown: stays shown

    for (int call = 0; call < 2; ++call) {
        w.features->Feature1(board->featureTilesParent, board->wallsParent);
        for (GameObject* f : board->featureTilesParent->children()) EXPECT_TRUE(f->activeSelf());
        EXPECT_FALSE(grandchild->activeSelf());
        EXPECT_FALSE(board->wallsParent->children()[0]->activeSelf());
        EXPECT_TRUE(board->wallsParent->children()[1]->activeSelf());
    }
}

TEST(Feature1, EmptyParentsAndMissingOnesDoNothing) {
    BlockWorld w;
    GameObject* noTiles = w.scene->createObject("NoTiles");
    GameObject* noWalls = w.scene->createObject("NoWalls");
    Level* board = w.board(1);
    w.features->Feature1(noTiles, board->wallsParent);
    EXPECT_FALSE(board->wallsParent->children()[0]->activeSelf());  // the wall step still runs
    w.features->Feature1(board->featureTilesParent, noWalls);
    EXPECT_TRUE(board->featuredTiles[0]->activeSelf());
    w.features->Feature1(nullptr, nullptr);
}

}  // namespace
