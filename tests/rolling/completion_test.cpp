// The level-complete sequence: the sink counted in frames, the keys written,
// the finished level's number, and the state it leaves behind.

#include <gtest/gtest.h>

#include "block_world.h"

using namespace blockworld;

namespace {

using Journal = std::vector<std::string>;

struct SinkCase {
    const char* name;
    float step;        // frame step, seconds
    int panelFrames;   // frames from the touch to the panel: 40 sink steps, then 0.05 s
};

class Sink : public ::testing::TestWithParam<SinkCase> {};

// Sinking advances once per frame whatever the frame step, so both rates reach zero size 39 frames
// after the touch; only the wait that follows is measured in seconds.
TEST_P(Sink, FortyFramesOfSinkingThenTheLevelCompletePanel) {
    const SinkCase& c = GetParam();
    BlockWorld w;
    w.frameStep = c.step;
    Vec3 entry = w.block->position();
    w.tileUnderBlock("Hole");
    w.touch();
    // frameIndex() already names the next frame once a frame has run, so the touch happened one
    // before it.
    std::int64_t touchFrame = w.scene->frameIndex() - 1;
    // The first sink step runs in the frame of the touch.
    EXPECT_NEAR(w.block->localScale().x, 1.95f, 1e-5f);
    // Each of the 40 steps takes 2 / 40 = 0.05 off the long axis and lowers the centre by half of
    // that, so the bottom face stays put: 0.975 - 1.95 / 2 = 0.
    EXPECT_NEAR(w.block->position().y, entry.y - 0.025f, 1e-5f);
    EXPECT_EQ(w.count("sound", "complete"), 1);

    w.frames(39);
    EXPECT_NEAR(w.block->localScale().x, 0.0f, 1e-4f);
    EXPECT_NEAR(w.block->position().y, entry.y - 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(w.block->localScale().y, 1.0f);
    EXPECT_FLOAT_EQ(w.block->localScale().z, 1.0f);
    EXPECT_NEAR(w.block->position().x, entry.x, 1e-5f);
    EXPECT_NEAR(w.block->position().z, entry.z, 1e-5f);
    EXPECT_TRUE(w.winning());

    int more = w.runUntil([&] { return w.complete->activeSelf(); }, 20);
    EXPECT_EQ(w.scene->frameIndex() - 1 - touchFrame, c.panelFrames) << more;
    // Nothing sank after the fortieth step.
    EXPECT_NEAR(w.block->localScale().x, 0.0f, 1e-4f);
}

// The wait of 0.05 s is 3 frames at 1/60 s and 1.5, so 2 whole frames, at 1/30 s. Added to the 40
// frames of sinking, that gives 43 and 42.
INSTANTIATE_TEST_SUITE_P(FrameRates, Sink,
                         ::testing::Values(SinkCase{"sixty", 1.0f / 60.0f, 43}, SinkCase{"thirty", 1.0f / 30.0f, 42}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Completion, LeavesEveryLevelAndTheBlockOffAndShowsTheFinishedLevel) {
    BlockWorld w;
    w.completeLevel();
    EXPECT_FALSE(w.winning());
    EXPECT_EQ(w.playedLvl(), 1);
    EXPECT_EQ(w.number->text, "1");  // the finished level, not the next
    EXPECT_FALSE(w.block->activeSelf());
    EXPECT_TRUE(w.activeLevels().empty());
    EXPECT_FALSE(w.inGame->activeSelf());
    EXPECT_TRUE(w.complete->activeSelf());
    EXPECT_TRUE(w.player->enabled());
    EXPECT_EQ(w.store.journal, (Journal{"set 2=1", "save"}));
}

TEST(Completion, TheSameLevelTwiceRewritesTheSameKey) {
    BlockWorld w;
    w.completeLevel();
    w.press(w.levelsBtn);
    w.pressLevel(1);
    w.frames(2);
    // Drops what the first completion and the level selection wrote, so the comparison below
    // covers the second completion alone.
    w.store.journal.clear();
    w.completeLevel();
    EXPECT_EQ(w.store.journal, (Journal{"set 2=1", "save"}));
    EXPECT_EQ(w.store.getString("2"), "1");
    EXPECT_EQ(w.store.contents().size(), 2u);  // "1" from the selection, "2"
}

TEST(Completion, TheLastLevelStillUnlocksTheLevelAfterIt) {
    BlockWorld w;
    // The same key that completing level 2 would write, set before the level screen is opened.
    w.store.setString("3", "1");
    w.press(w.playBtn);
    w.pressLevel(3);
    w.frames(2);
    w.store.journal.clear();
    w.completeLevel();
    EXPECT_EQ(w.store.journal, (Journal{"set 4=1", "save"}));
    EXPECT_EQ(w.playedLvl(), 3);
    EXPECT_EQ(w.number->text, "3");
}

// Levels 1 and 3 are both active. Each is handled in list order with its own save, so key 2 comes
// before key 4 and the played level ends as 3.
TEST(Completion, EveryActiveLevelWritesItsOwnKeyAndTheLastGivesTheNumber) {
    BlockWorld w;
    w.levels[2]->setActive(true);
    w.completeLevel();
    EXPECT_EQ(w.store.journal, (Journal{"set 2=1", "save", "set 4=1", "save"}));
    EXPECT_EQ(w.playedLvl(), 3);
    EXPECT_TRUE(w.activeLevels().empty());
}

TEST(Completion, WithNoActiveLevelNothingIsWrittenAndTheLastNumberStays) {
    BlockWorld w;
    // A marker value no level here has: finding 7 afterwards shows that completion left the record
    // alone, though the panel still opens and displays it.
    w.playedLvl() = 7;
    w.levels[0]->setActive(false);
    w.completeLevel();
    EXPECT_TRUE(w.store.journal.empty());
    EXPECT_EQ(w.playedLvl(), 7);
    EXPECT_EQ(w.number->text, "7");
}

TEST(Completion, ALevelObjectNotNamedByANumberUnlocksNothingAndSaysSo) {
    BlockWorld w(3, {"1", "x", "3"});
    w.levels[0]->setActive(false);
    w.levels[1]->setActive(true);
    // Level 'x' is second in the list, so the block moves to (21, 1, 2), upright above that
    // level's start marker.
    w.block->setPosition(w.startOf(2) + Vec3{0, 1, 0});
    w.completeLevel();
    EXPECT_TRUE(w.store.journal.empty());
    EXPECT_EQ(w.playedLvl(), 0);
    EXPECT_EQ(w.number->text, "0");
    EXPECT_TRUE(w.logged("'x' is not named by a level number"));
    // A name that gives no key still lets the rest of the sequence finish: the level is turned off
    // and the winning flag cleared.
    EXPECT_TRUE(w.activeLevels().empty());
    EXPECT_FALSE(w.winning());
}

}  // namespace
