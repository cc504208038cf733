// The screen flow: which panels, levels and block each trigger leaves on,
// the level buttons' colours and entry check, placement and pose resets.

#include <gtest/gtest.h>

#include <functional>

#include "rolling/block_world.h"

using namespace blockworld;

namespace {

using Names = std::vector<std::string>;

// The two tints a level button is expected to have: white when the stored flag for its level is
// exactly "1", grey for any other value or none.
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};

// The ASSERT here ends only this helper. A refused press is recorded as a failure, but the calling
// test carries on with its next line.
void play(BlockWorld& w) { ASSERT_TRUE(w.press(w.playBtn)); }
// Writes the level's flag before opening the selection, because the button colours and the entry
// check depend on it. That lets a test start directly in level 3 without finishing 1 and 2.
void enter(BlockWorld& w, int level) {
    w.store.setString(std::to_string(level), "1");
    play(w);
    ASSERT_TRUE(w.pressLevel(level));
    w.frames(2);
}
// The button must carry an Image itself, since the result of the lookup is dereferenced straight
// away.
Color colourOf(GameObject* button) { return button->getComponent<Image>()->color; }

struct PanelCase {
    // Also becomes the suffix of the generated test name, so it has to be unique in the list and
    // free of spaces and punctuation.
    const char* name;
    std::function<void(BlockWorld&)> course;
    bool menu, selection, inGame, complete;
    // Compared as a whole list, so order counts, and an empty list means that no level may be
    // active.
    Names levelsOn;
    bool blockOn;
};

class Panels : public ::testing::TestWithParam<PanelCase> {};

TEST_P(Panels, EachTriggerLeavesItsPanelsLevelsAndBlock) {
    const PanelCase& c = GetParam();
    BlockWorld w;
    c.course(w);
    EXPECT_EQ(w.menu->activeSelf(), c.menu);
    EXPECT_EQ(w.selection->activeSelf(), c.selection);
    EXPECT_EQ(w.inGame->activeSelf(), c.inGame);
    EXPECT_EQ(w.complete->activeSelf(), c.complete);
    EXPECT_EQ(w.activeLevels(), c.levelsOn);
    EXPECT_EQ(w.block->activeSelf(), c.blockOn);
    // Holds for every course, including those that have just completed a level.
    EXPECT_FALSE(w.winning());
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, Panels,
    ::testing::Values(
        // The scene loads with level 1 and the block on; the first step leaves them.
        PanelCase{"atStart", [](BlockWorld&) {}, true, false, false, false, {"1"}, true},
        PanelCase{"play", [](BlockWorld& w) { play(w); }, false, true, false, false, {}, false},
        PanelCase{"levelButtonFlagSet", [](BlockWorld& w) { enter(w, 2); }, false, false, true, false, {"2"}, true},
        PanelCase{"levelButtonFlagNotSet",
                  [](BlockWorld& w) {
                      play(w);
                      // With no flag for level 3 the in-game panel opens while the selection stays
                      // on, and neither a level nor the block appears.
                      w.pressLevel(3);
                  },
                  false, true, true, false, {}, false},
        PanelCase{"restart",
                  [](BlockWorld& w) {
                      enter(w, 1);
                      w.press(w.restartBtn);
                  },
                  false, false, true, false, {"1"}, true},
        PanelCase{"levelCompleted",
                  [](BlockWorld& w) {
                      enter(w, 1);
                      w.completeLevel();
                  },
                  false, false, false, true, {}, false},
        PanelCase{"next",
                  [](BlockWorld& w) {
                      enter(w, 1);
                      w.completeLevel();
                      // The course itself stores a flag for level 1 only, yet Next is expected to
                      // bring up level 2.
                      w.press(w.nextBtn);
                  },
                  false, false, true, false, {"2"}, true},
        PanelCase{"levelSelection",
                  [](BlockWorld& w) {
                      enter(w, 1);
                      w.completeLevel();
                      w.press(w.levelsBtn);
                  },
                  false, true, false, false, {}, false},
        // There is no level after the last: Next goes back to the selection.
        PanelCase{"nextAfterTheLastLevel",
                  [](BlockWorld& w) {
                      enter(w, 3);
                      w.completeLevel();
                      w.press(w.nextBtn);
                  },
                  false, true, false, false, {}, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(LevelSelection, AFreshStoreGivesButtonOneWhiteAndTheRestGrey) {
    BlockWorld w;
    play(w);
    // The whole journal is compared, so opening the selection must write this one flag and nothing
    // more. Calling play() rather than enter() keeps the test's own writes out of it.
    EXPECT_EQ(w.store.journal, Names{"set 1=1"});  // no save asked for
    EXPECT_EQ(colourOf(w.buttons[0]), kWhite);
    EXPECT_EQ(colourOf(w.buttons[1]), kGrey);
    EXPECT_EQ(colourOf(w.buttons[2]), kGrey);
}

// The flag is matched as text, not read as a number or a truth value: "01" and "1 " leave level 2
// locked just as an empty string does.
TEST(LevelSelection, OnlyExactlyOneUnlocks) {
    struct FlagCase {
        const char* value;
        bool unlocked;
    };
    for (FlagCase c : {FlagCase{"1", true}, FlagCase{"true", false}, FlagCase{"01", false}, FlagCase{" 1", false},
                       FlagCase{"1 ", false}, FlagCase{"", false}}) {
        SCOPED_TRACE(std::string("'") + c.value + "'");
        BlockWorld w;
        w.store.setString("2", c.value);
        play(w);
        // Buttons count from zero, so index 1 is the button of level 2.
        EXPECT_EQ(colourOf(w.buttons[1]), c.unlocked ? kWhite : kGrey);
        w.pressLevel(2);
        EXPECT_EQ(w.activeLevels(), c.unlocked ? Names{"2"} : Names{});
    }
}

TEST(LevelSelection, FlagsNeedNotBeContiguous) {
    BlockWorld w;
    w.store.setString("3", "1");
    play(w);
    EXPECT_EQ(colourOf(w.buttons[1]), kGrey);
    EXPECT_EQ(colourOf(w.buttons[2]), kWhite);
    w.pressLevel(2);
    EXPECT_TRUE(w.activeLevels().empty());
    // The refused press on level 2 must not block a later press on an unlocked level.
    w.pressLevel(3);
    EXPECT_EQ(w.activeLevels(), Names{"3"});
}

TEST(LevelSelection, AGreyButtonIsPressableButEntersNothing) {
    BlockWorld w;
    play(w);
    EXPECT_TRUE(w.pressLevel(2));
    EXPECT_TRUE(w.selection->activeSelf());
    EXPECT_TRUE(w.inGame->activeSelf());
    // The label and tempStr change even though entry is refused, so neither of them shows which
    // level is active.
    EXPECT_EQ(w.label->text, "Level - 2");
    EXPECT_EQ(w.cs->tempStr, "2");
    EXPECT_TRUE(w.activeLevels().empty());
    EXPECT_FALSE(w.block->activeSelf());
}

TEST(LevelSelection, EnteringALevelPutsTheBlockOneUnitAboveItsStartMarker) {
    BlockWorld w;
    enter(w, 3);
    EXPECT_EQ(w.activeLevels(), Names{"3"});
    expectNear(w.block->position(), w.startOf(3) + Vec3{0, 1, 0});
    EXPECT_EQ(w.label->text, "Level - 3");
    EXPECT_FALSE(w.selection->activeSelf());
}

TEST(ScreenFlow, NextEntersTheFollowingLevelReadyInTheStartPose) {
    BlockWorld w;
    enter(w, 2);
    w.completeLevel();
    EXPECT_EQ(w.number->text, "2");
    w.press(w.nextBtn);
    EXPECT_EQ(w.activeLevels(), Names{"3"});
    EXPECT_EQ(w.label->text, "Level - 3");
    expectNear(w.block->position(), w.startOf(3) + Vec3{0, 1, 0});
    expectNear(w.block->localScale(), w.player->startScale);
    // A quarter turn about z stands the block's long x axis upright. Its x scale is 2, and half of
    // that equals the one unit between marker and block.
    expectSameRotation(w.block->rotation(), Quat::euler({0, 0, 90}));
    EXPECT_TRUE(w.player->readyTurn);
    // Tries a real roll, since readyTurn alone would not show that the block responds.
    EXPECT_TRUE(w.rollsOnce());
}

TEST(ScreenFlow, WithTwoLevelsActiveThePlacementUsesTheLaterOne) {
    BlockWorld w;
    enter(w, 1);
    // Index 2 is level 3, so levels 1 and 3 are now both on, and the restart must pick the marker
    // of 3.
    w.levels[2]->setActive(true);
    w.press(w.restartBtn);
    expectNear(w.block->position(), w.startOf(3) + Vec3{0, 1, 0});
}

TEST(ScreenFlow, LevelSelectionRestoresTheStartPoseOfTheHiddenBlock) {
    BlockWorld w;
    enter(w, 1);
    w.completeLevel();  // sank to scale x 0
    // Cleared by hand so that the final check can pass only if the button press sets it again,
    // even on an inactive block.
    w.player->readyTurn = false;
    w.press(w.levelsBtn);
    EXPECT_FALSE(w.block->activeSelf());
    expectNear(w.block->localScale(), {2, 1, 1});
    expectSameRotation(w.block->rotation(), Quat::euler({0, 0, 90}));
    EXPECT_TRUE(w.player->readyTurn);
}

TEST(ScreenFlow, RestartInTheMiddleOfARollStopsItAndPutsTheBlockBack) {
    BlockWorld w;
    enter(w, 1);
    w.input.pressKey(Key::Up);
    w.runUntil([&] { return !w.player->readyTurn; }, 10);
    // Released before the restart, as a key still held could start a new roll during the 20 frames
    // that follow.
    w.input.releaseKey(Key::Up);
    w.frames(3);
    // Makes sure the roll is still under way after three frames; otherwise the restart would
    // interrupt nothing.
    ASSERT_FALSE(w.player->readyTurn);
    w.press(w.restartBtn);
    w.frames(20);  // the roll ended with the deactivation: nothing turns the block any more
    expectNear(w.block->position(), w.startOf(1) + Vec3{0, 1, 0});
    expectSameRotation(w.block->rotation(), Quat::euler({0, 0, 90}));
    EXPECT_TRUE(w.player->readyTurn);
    EXPECT_FALSE(w.complete->activeSelf());
}

}  // namespace
