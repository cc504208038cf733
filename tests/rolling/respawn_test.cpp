// Contacts of the block: "Die" starts a full respawn each time, "Feature1"
// reveals the level's feature tiles once; and the placement that re-arms a
// block whose respawn was cut short.

#include <cmath>

#include "board_fixture.h"
#include "rolling/win.h"

namespace blocktest {
namespace {

constexpr int kRespawnFrames = 120;  // 2.0 s at 60 frames per second

class RespawnTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        frame();
        startRot_ = block_->rotation();
    }
    // Rolls toward the "Die" strip from cell (2, z) and returns the frame of
    // the contact (its fail sound), or -1.
    std::int64_t rollIntoTheStrip(float z) {
        placeUpright(2, z);
        hold(Key::Right);
        runUntil([&] { return !player_->readyTurn; }, 5);
        rollStart_ = frameIndex() - 1;
        release(Key::Right);
        runUntil([&] { return count("sound", "fail") > 0; }, 30);
        auto fails = framesOf("sound", "fail");
        return fails.empty() ? -1 : fails.front();
    }
    void runToFrame(std::int64_t f) {
        while (frameIndex() <= f) frame();
    }
    void expectStandingOnTheStart(Vec3 marker = {0, 0, 0}) {
        expectNear(blockPos(), marker + Vec3{0, 1, 0});
        expectSameLine(longAxis(), {0, 1, 0});
        // The start rotation itself, not just an upright one (q and -q are the same turn).
        const Quat q = block_->rotation();
        EXPECT_NEAR(std::fabs(q.x * startRot_.x + q.y * startRot_.y + q.z * startRot_.z + q.w * startRot_.w), 1.0f,
                    1e-4f);
        expectNear(block_->localScale(), {2, 1, 1});
        EXPECT_TRUE(player_->readyTurn);
        EXPECT_FALSE(blockFlag("dying"));
        EXPECT_TRUE(blockBody_->isKinematic());
    }
    Quat startRot_;
    std::int64_t rollStart_ = -1;
};

TEST_F(RespawnTest, DieMidRollFallsAndStandsAgainTwoSecondsLater) {
    const std::int64_t contact = rollIntoTheStrip(0);
    ASSERT_GE(contact, 0);
    // The contact came before the roll's end (10 frames at speed 9), which
    // then neither re-arms nor sounds.
    EXPECT_LT(contact, rollStart_ + 10);
    EXPECT_FALSE(player_->readyTurn);
    EXPECT_TRUE(blockFlag("dying"));
    EXPECT_FALSE(blockBody_->isKinematic());
    runToFrame(contact + kRespawnFrames - 1);
    EXPECT_TRUE(blockFlag("dying"));
    EXPECT_LT(blockPos().y, -5.0f);  // it has been falling under gravity
    EXPECT_EQ(count("sound", "swipe"), 0);
    frame();  // 2.0 s after the contact
    expectStandingOnTheStart();
    EXPECT_EQ(framesOf("sound", "fail"), std::vector<std::int64_t>{contact});
    EXPECT_EQ(count("sound", "swipe"), 0);
    // And it takes input again.
    ASSERT_TRUE(rollWithKey(Key::Up));
    expectNear(blockPos(), {0, 0.5f, 1.5f});
    EXPECT_EQ(count("sound", "swipe"), 1);
}

TEST_F(RespawnTest, SecondDieWhileFallingRunsASecondRespawn) {
    const std::int64_t first = rollIntoTheStrip(2);
    ASSERT_GE(first, 0);
    // The fall carries the block through the deep volume under row z = 2.
    runUntil([&] { return count("sound", "fail") == 2; }, 100);
    const auto fails = framesOf("sound", "fail");
    ASSERT_EQ(fails.size(), 2u);
    const std::int64_t second = fails[1];
    ASSERT_LT(second, first + kRespawnFrames);

    runToFrame(first + kRespawnFrames);
    expectStandingOnTheStart();  // the first put-back re-arms the block
    ASSERT_TRUE(rollWithKey(Key::Up));
    expectNear(blockPos(), {0, 0.5f, 1.5f});
    ASSERT_LT(frameIndex(), second + kRespawnFrames);

    runToFrame(second + kRespawnFrames - 1);
    expectNear(blockPos(), {0, 0.5f, 1.5f});
    frame();  // the second put-back, 2.0 s after the second contact
    expectStandingOnTheStart();
    EXPECT_EQ(count("sound", "fail"), 2);
}

TEST_F(RespawnTest, DieStartsARespawnWhileThePlayerIsOffOrTheLevelIsWon) {
    player_->setEnabled(false);  // as the goal sensor does while a tile acts
    setWinning(true);
    GameObject* strip = object("1/Hazards/Kill");
    strip->setPosition({0, 0.5f, 0});  // around the standing block
    frame();
    EXPECT_EQ(count("sound", "fail"), 1);
    EXPECT_TRUE(blockFlag("dying"));
}

TEST_F(RespawnTest, WithoutAnActiveLevelTheBlockStaysWhereItFell) {
    object("1")->setActive(false);
    object("Ads")->setActive(false);  // no advert hook either: the respawn goes on
    block_->setLocalScale({1, 1, 1});
    block_->setRotation(Quat::euler({30, 0, 0}));
    scene_->startRoutine(*player_, player_->Respawn());
    frames(kRespawnFrames - 1);
    const float fallen = blockPos().y;
    EXPECT_LT(fallen, -10.0f);
    frame();
    EXPECT_LT(blockPos().y, -10.0f);
    EXPECT_NEAR(blockPos().y, fallen, 0.5f);
    expectSameLine(longAxis(), {0, 1, 0});
    expectNear(block_->localScale(), {2, 1, 1});
    EXPECT_TRUE(player_->readyTurn);
    EXPECT_FALSE(blockFlag("dying"));
    EXPECT_TRUE(blockBody_->isKinematic());
}

TEST_F(RespawnTest, OtherTagsDoNothing) {
    for (const char* tag : {"Hole", "In", "End", "die", "Untagged"}) {
        SCOPED_TRACE(tag);
        GameObject* volume = scene_->createObject("Volume");
        volume->setActive(false);
        volume->setTag(tag);
        volume->setPosition({0, 0.5f, 1.5f});
        auto* box = volume->addComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {0.9f, 0.4f, 1.9f};
        volume->setActive(true);
        placeUpright(0, 0);
        ASSERT_TRUE(rollWithKey(Key::Up));  // into the volume
        ASSERT_TRUE(rollWithKey(Key::Down));
        scene_->destroy(volume);
    }
    EXPECT_EQ(count("sound", "fail"), 0);
    EXPECT_EQ(count("sound", "swipe"), 10);
}

// --- feature trigger ----------------------------------------------------------

TEST_F(RespawnTest, FeatureTriggerActsOnceAndStaysOff) {
    GameObject* trigger = object("1/Hazards/Feature");
    GameObject* hidden = object("1/FeatureTiles/Hidden");
    GameObject* wall = object("1/Walls/Wall");
    placeUpright(-2, 0);
    ASSERT_TRUE(rollWithKey(Key::Up));  // lies over cells z = 1, 2
    EXPECT_FALSE(trigger->getComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(hidden->activeSelf());
    EXPECT_FALSE(wall->activeSelf());

    // Put the wall back by hand: a second pass must not remove it again, also
    // not after the level is restarted.
    wall->setActive(true);
    ASSERT_TRUE(rollWithKey(Key::Down));
    object("UI")->callOperation("Restart");
    frame();
    placeUpright(-2, 0);
    ASSERT_TRUE(rollWithKey(Key::Up));
    EXPECT_TRUE(wall->activeSelf());
    EXPECT_FALSE(trigger->getComponent<BoxCollider>()->enabled());
    EXPECT_EQ(count("sound", "fail"), 0);
}

TEST_F(RespawnTest, TwoActiveLevelsEachRevealInListOrderAndTheLastPlacesTheBlock) {
    // Level 2 is pointed at level 1's parents the other way round, so the
    // order of the two calls shows in the result.
    GameObject* two = object("2");
    two->setActive(true);
    Level* second = two->getComponent<Level>();
    second->featureTilesParent = object("1/Walls");
    second->wallsParent = object("1/FeatureTiles");
    placeUpright(-2, 0);
    ASSERT_TRUE(rollWithKey(Key::Up));
    // Level 1 first: Hidden shown, Wall hidden; then level 2: Wall shown, Hidden hidden.
    EXPECT_TRUE(object("1/Walls/Wall")->activeSelf());
    EXPECT_FALSE(object("1/FeatureTiles/Hidden")->activeSelf());

    GameObject* strip = object("1/Hazards/Kill");
    strip->setPosition(blockPos());
    runUntil([&] { return count("sound", "fail") == 1; }, 10);
    frames(kRespawnFrames);
    expectStandingOnTheStart({40, 0, 0});  // level 2's start marker
}

// --- placement after a respawn cut short ---------------------------------------

TEST_F(RespawnTest, PlacedClearsDyingAndStopsTheFall) {
    scene_->startRoutine(*player_, player_->Respawn());
    frames(20);
    ASSERT_TRUE(blockFlag("dying"));
    // The screen flow deactivates the block (ending the respawn) and places it again.
    block_->setActive(false);
    block_->setActive(true);
    placeUpright(0, 0);
    player_->Placed();
    player_->readyTurn = true;
    EXPECT_FALSE(blockFlag("dying"));
    EXPECT_TRUE(blockBody_->isKinematic());
    frames(kRespawnFrames);
    expectNear(blockPos(), {0, 1, 0});  // it stays put: no fall, no late put-back
    ASSERT_TRUE(rollWithKey(Key::Up));
    EXPECT_EQ(count("sound", "swipe"), 1);
}

TEST_F(RespawnTest, RestartDuringARespawnRearmsTheBlock) {
    const std::int64_t contact = rollIntoTheStrip(0);
    ASSERT_GE(contact, 0);
    frames(30);
    object("UI")->callOperation("Restart");
    EXPECT_FALSE(blockFlag("dying"));
    EXPECT_TRUE(blockBody_->isKinematic());
    frames(kRespawnFrames);
    expectStandingOnTheStart();
    // The roll's sound never came and the respawn never finished: a new roll completes normally.
    ASSERT_TRUE(rollWithKey(Key::Up));
    EXPECT_EQ(count("sound", "swipe"), 1);
}

}  // namespace
}  // namespace blocktest
