// The breakable tile, the tile sensors and the level board's lists.

#include "board_fixture.h"
#include "boards/detect.h"
#include "rolling/block_events.h"
#include "rolling/breakable.h"

namespace blocktest {
namespace {

constexpr int kTileBackFrames = 108;   // 1.8 s
constexpr int kBlockBackFrames = 120;  // 2.0 s

class BreakableTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        frame();
        tile_ = object("1/Crack");
        tileBody_ = tile_->getComponent<RigidBody>();
        tileStart_ = tile_->position();
    }
    // Stands the block on the crack and returns the frame of the contact.
    std::int64_t standOnTheCrack() {
        placeUpright(-2, -2);
        runUntil([&] { return !tileBody_->isKinematic(); }, 5);
        return frameIndex() - 1;
    }
    void runToFrame(std::int64_t f) {
        while (frameIndex() <= f) frame();
    }
    GameObject* tile_ = nullptr;
    RigidBody* tileBody_ = nullptr;
    Vec3 tileStart_;
};

TEST_F(BreakableTest, TileFallsBlockRespawnsAFrameLaterTileReturnsFirst) {
    const std::int64_t contact = standOnTheCrack();
    ASSERT_FALSE(tileBody_->isKinematic());
    EXPECT_EQ(count("sound", "fail"), 0);
    frame();
    EXPECT_EQ(framesOf("sound", "fail"), std::vector<std::int64_t>{contact + 1});
    EXPECT_FALSE(blockBody_->isKinematic());

    runToFrame(contact + 1 + kTileBackFrames - 1);
    EXPECT_LT(tile_->position().y, -5.0f);  // fallen
    frame();
    EXPECT_TRUE(tileBody_->isKinematic());
    expectNear(tile_->position(), tileStart_);
    expectNear(tile_->rotation() * Vec3{0, 1, 0}, {0, 1, 0});

    runToFrame(contact + 1 + kBlockBackFrames - 1);
    EXPECT_TRUE(blockFlag("dying"));
    frame();
    expectNear(blockPos(), {0, 1, 0});
    EXPECT_TRUE(player_->readyTurn);
    // The returned tile stays put: the block does not stand on it now.
    frames(30);
    expectNear(tile_->position(), tileStart_);
    EXPECT_EQ(count("sound", "fail"), 1);
}

TEST_F(BreakableTest, SecondEndContactBeforeTheTileIsBackRunsASecondCycle) {
    const std::int64_t first = standOnTheCrack();
    frames(3);
    // Lift the falling block clear of the falling tile, then drop it back in.
    Vec3 lifted = tile_->position() + Vec3{0, 20, 0};
    block_->setPosition(lifted);
    frames(3);
    block_->setPosition(tile_->position() + Vec3{0, 1.1f, 0});
    runUntil([&] { return count("sound", "fail") == 2; }, 10);
    const auto fails = framesOf("sound", "fail");
    ASSERT_EQ(fails.size(), 2u);
    EXPECT_EQ(fails[0], first + 1);
    const std::int64_t secondContact = fails[1] - 1;

    runToFrame(first + 1 + kTileBackFrames);
    expectNear(tile_->position(), tileStart_);
    // Knock it out of place by hand: the second cycle puts it back again.
    tile_->setPosition(tileStart_ + Vec3{0, -3, 0});
    runToFrame(secondContact + 1 + kTileBackFrames - 1);
    expectNear(tile_->position(), tileStart_ + Vec3{0, -3, 0});
    frame();
    expectNear(tile_->position(), tileStart_);
    runToFrame(secondContact + 1 + kBlockBackFrames);
    expectNear(blockPos(), {0, 1, 0});
    EXPECT_FALSE(blockFlag("dying"));
}

// The block's fall and its put-back as game events: the fall in the frame
// its respawn begins (one after the contact), the put-back 2 s later.
TEST_F(BreakableTest, TheFallIsSaidAsTheRespawnBeginsAndThePutBackWhenTheBlockStands) {
    std::vector<std::pair<std::string, std::int64_t>> heard;
    EventBus& bus = scene_->events();
    bus.listen<BlockFell>(*player_, [&](const BlockFell& e) {
        heard.push_back({e.cause == FallCause::BreakingTile ? "fell on a breaking tile" : "fell", frameIndex()});
    });
    bus.listen<BlockPlaced>(*player_, [&](const BlockPlaced& e) {
        heard.push_back({e.cause == PlaceCause::Respawn ? "placed on the start" : "placed", frameIndex()});
    });
    const std::int64_t contact = standOnTheCrack();
    runToFrame(contact + 1 + kBlockBackFrames);
    using Heard = std::vector<std::pair<std::string, std::int64_t>>;
    EXPECT_EQ(heard, (Heard{{"fell on a breaking tile", contact + 1},
                            {"placed on the start", contact + 1 + kBlockBackFrames}}));
}

TEST_F(BreakableTest, OnlyTheEndPartBreaksTheTile) {
    object("Block/End")->setTag("Untagged");
    placeUpright(-2, -2);
    frames(30);
    EXPECT_TRUE(tileBody_->isKinematic());
    expectNear(tile_->position(), tileStart_);
    EXPECT_EQ(count("sound", "fail"), 0);
}

// --- sensors -------------------------------------------------------------------

class SensorTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        probe_ = object("Probe");
        d1_ = probe_->getComponent<Detect1>();
        d2_ = probe_->getComponent<Detect2>();
        frame();
    }
    void moveTo(Vec3 p) {
        probe_->setPosition(p);
        frames(3);
    }
    GameObject* probe_ = nullptr;
    Detect1* d1_ = nullptr;
    Detect2* d2_ = nullptr;
};

// Volumes (SensorVolumes): Left x 19..21 and Right x 20..22 at z = 3; Hole1
// x 19..21 and Hole2 x 20..22 at z = 6; an untagged one at z = 9; all at y = 10.
TEST_F(SensorTest, Detect1KeepsLeftAndRightApart) {
    EXPECT_FALSE(d1_->isLeft);
    EXPECT_FALSE(d1_->isRight);
    moveTo({20.5f, 10, 3});  // both
    EXPECT_TRUE(d1_->isLeft);
    EXPECT_TRUE(d1_->isRight);
    moveTo({19.5f, 10, 3});  // left only: leaving Right clears only its flag
    EXPECT_TRUE(d1_->isLeft);
    EXPECT_FALSE(d1_->isRight);
    moveTo({20, 10, 9});  // an untagged volume changes nothing
    EXPECT_FALSE(d1_->isLeft);
    moveTo({21.5f, 10, 3});
    EXPECT_FALSE(d1_->isLeft);
    EXPECT_TRUE(d1_->isRight);
}

TEST_F(SensorTest, Detect1InAHoleClearsBothAndLogsEveryFixedStep) {
    moveTo({20.5f, 10, 3});
    ASSERT_TRUE(d1_->isLeft && d1_->isRight);
    moveTo({19.5f, 10, 6});  // Hole1 only
    EXPECT_FALSE(d1_->isLeft);
    EXPECT_FALSE(d1_->isRight);
    int steps = 0;
    const int before = count("log", "1");
    for (int n = 0; n < 12; ++n) {
        frame();
        steps += scene_->stats().fixedSteps;
    }
    EXPECT_EQ(count("log", "1") - before, steps);
    // Leaving the hole changes nothing, and the "1" lines stop.
    moveTo({20, 10, 12});
    const int after = count("log", "1");
    frames(6);
    EXPECT_EQ(count("log", "1"), after);
}

TEST_F(SensorTest, Detect2LeavingOneOfTwoHolesClearsUntilTheNextStep) {
    moveTo({20.5f, 10, 6});  // in both holes
    EXPECT_TRUE(d2_->isStanding);
    // Leave Hole2 only: the exit clears the flag, the remaining hole's next step sets it again.
    probe_->setPosition({19.5f, 10, 6});
    skipToFixedStepFrame();
    frame();
    EXPECT_FALSE(d2_->isStanding);
    skipToFixedStepFrame();
    frame();
    EXPECT_TRUE(d2_->isStanding);
    moveTo({19.5f, 10, 3});  // "Left" is no hole
    EXPECT_FALSE(d2_->isStanding);
}

// --- level board -----------------------------------------------------------------

std::vector<std::string> names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> out;
    for (GameObject* o : objects) out.push_back(o ? o->name() : "(null)");
    return out;
}

TEST_F(BoardTest, LevelListsNamedTilesInChildOrderAndEveryFeatureTile) {
    Level* one = object("1")->getComponent<Level>();
    std::vector<std::string> expected;
    for (int z = -2; z <= 2; ++z)
        for (int x = -2; x <= 2; ++x)
            if (!(x == -2 && z == -2) && !(x == 2 && z == 2))
                expected.push_back(std::to_string(x) + "," + std::to_string(z));
    EXPECT_EQ(names(one->tiles), expected);  // no unnamed tile, no "Decal" grandchild
    EXPECT_EQ(names(one->featuredTiles), std::vector<std::string>{"Hidden"});  // inactive, listed
}

TEST_F(BoardTest, InactiveLevelListsItsTilesAtFirstActivation) {
    GameObject* two = object("2");
    Level* second = two->getComponent<Level>();
    Level* first = object("1")->getComponent<Level>();
    EXPECT_EQ(Level::instance, first);
    EXPECT_TRUE(second->tiles.empty());
    two->setActive(true);
    EXPECT_EQ(Level::instance, second);
    EXPECT_EQ(names(second->tiles), (std::vector<std::string>{"40,0", "41,0"}));
    EXPECT_TRUE(second->featuredTiles.empty());  // no feature parent
    // Built once: later changes to the board do not reach the lists.
    scene_->createObject("42,0", object("2/Tiles"));
    two->setActive(false);
    two->setActive(true);
    EXPECT_EQ(second->tiles.size(), 2u);
}

}  // namespace
}  // namespace blocktest
