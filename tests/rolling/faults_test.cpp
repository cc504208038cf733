// Interruptions and authoring gaps the screen flow must survive: a sink or a
// respawn cut short by switching the block off, and buttons or level objects
// whose names give no level to enter.

#include <gtest/gtest.h>

#include <functional>

#include "rolling/block_world.h"

using namespace blockworld;

namespace {

using Names = std::vector<std::string>;

void enter(BlockWorld& w, int level) {
    w.store.setString(std::to_string(level), "1");
    ASSERT_TRUE(w.press(w.playBtn));
    ASSERT_TRUE(w.pressLevel(level));
    w.frames(2);
}

// How the player leaves a level while something runs on the block.
struct Interruption {
    const char* name;
    std::function<void(BlockWorld&)> leave;
};

const Interruption kInterruptions[] = {
    {"restart", [](BlockWorld& w) { ASSERT_TRUE(w.press(w.restartBtn)); }},
    {"levelSelection",
     [](BlockWorld& w) {
         w.cs->LevelSelection();  // the selection button sits on the complete panel; the flow must hold anyway
         ASSERT_TRUE(w.pressLevel(1));
     }},
};

TEST(Interrupted, ASinkCutShortLeavesTheBlockPlayable) {
    for (const Interruption& how : kInterruptions) {
        SCOPED_TRACE(how.name);
        BlockWorld w;
        enter(w, 1);
        GameObject* hole = w.tileUnderBlock("Hole");
        w.touch();
        w.scene->destroy(hole);
        w.frames(10);
        ASSERT_TRUE(w.winning());
        how.leave(w);
        EXPECT_FALSE(w.winning());
        expectNear(w.block->position(), w.startOf(1) + Vec3{0, 1, 0});
        expectNear(w.block->localScale(), {2, 1, 1});
        w.frames(60);
        EXPECT_FALSE(w.complete->activeSelf());  // the old sequence is gone for good
        EXPECT_TRUE(w.rollsOnce());
        EXPECT_GE(w.count("sound", "swipe"), 1);
    }
}

TEST(Interrupted, ASinkCutShortStillAllowsTheLevelToBeCompleted) {
    BlockWorld w;
    enter(w, 1);
    GameObject* hole = w.tileUnderBlock("Hole");
    w.touch();
    w.scene->destroy(hole);
    w.frames(10);
    w.press(w.restartBtn);
    w.frames(2);
    w.completeLevel();
    EXPECT_EQ(w.playedLvl(), 1);
    EXPECT_EQ(w.count("sound", "complete"), 2);
}

TEST(Interrupted, ARespawnCutShortLeavesTheBlockKinematicAndAlive) {
    for (const Interruption& how : kInterruptions) {
        SCOPED_TRACE(how.name);
        BlockWorld w;
        enter(w, 1);
        GameObject* die = w.tileUnderBlock("Die");
        w.touch();
        w.scene->destroy(die);
        w.runFor(0.3);
        ASSERT_TRUE(w.playerField("dying"));
        ASSERT_FALSE(w.body->isKinematic());
        ASSERT_LT(w.block->position().y, 1.0f);  // falling
        how.leave(w);
        EXPECT_FALSE(w.playerField("dying"));
        EXPECT_TRUE(w.body->isKinematic());
        Vec3 placed = w.startOf(1) + Vec3{0, 1, 0};
        expectNear(w.block->position(), placed);
        w.runFor(2.5);  // no fall, and no late put-back from the ended respawn
        expectNear(w.block->position(), placed);
        EXPECT_TRUE(w.player->readyTurn);
        int swipes = w.count("sound", "swipe");
        EXPECT_TRUE(w.rollsOnce());  // re-arms: the block is not dying any more
        EXPECT_EQ(w.count("sound", "swipe"), swipes + 1);
    }
}

TEST(Interrupted, ATileEffectCutShortEndsWithItsTweensAndLeavesTheBlockPlaced) {
    // Restart, the selection and back into level 1, or Next into level 1,
    // while a tile moves the block: the effect must not carry it off again.
    std::vector<Interruption> ways(std::begin(kInterruptions), std::end(kInterruptions));
    ways.push_back({"next", [](BlockWorld& w) {
                        w.playedLvl() = 0;  // Next enters levels[0]
                        w.levels[0]->setActive(false);
                        w.cs->Next();
                    }});
    const std::string right = "Right";
    struct Effect {
        const char* tag;
        const std::string* child;
        double cutAfter;  // seconds after the touch
    };
    const Effect effects[] = {
        {"Slide", &right, 0.1}, {"ScaleDown", nullptr, 0.1}, {"In", nullptr, 0.2}, {"In", nullptr, 2.0}};
    for (const Interruption& how : ways)
        for (const Effect& e : effects) {
            SCOPED_TRACE(std::string(how.name) + " during " + e.tag + " after " + std::to_string(e.cutAfter) + " s");
            BlockWorld w;
            enter(w, 1);
            GameObject* tile = w.tileUnderBlock(e.tag, e.child);
            double touched = w.touch();
            w.scene->destroy(tile);
            w.runFor(e.cutAfter - (w.scene->time() - touched));
            ASSERT_FALSE(w.player->enabled());
            how.leave(w);
            EXPECT_TRUE(w.player->enabled());  // the controls are back at once
            w.runFor(3.5);                      // past the end of every effect
            expectNear(w.block->position(), w.startOf(1) + Vec3{0, 1, 0});
            expectNear(w.block->localScale(), {2, 1, 1});
            EXPECT_TRUE(w.rollsOnce());
        }
}

// A flag may be set for a level that has no object (the one after the last),
// and a button may be misnamed: the press enters nothing and says so.
TEST(BadNames, ALevelButtonThatNamesNoLevelEntersNothing) {
    for (const char* name : {"4", "0", "-1", "abc", "2x", "99999999999"}) {
        SCOPED_TRACE(name);
        BlockWorld w;
        GameObject* odd = w.scene->createObject(name, w.selection);
        auto* button = odd->addComponent<Button>();
        button->target = w.canvas;
        button->operation = "LevelButtonPress";
        w.store.setString(name, "1");
        ASSERT_TRUE(w.press(w.playBtn));
        EXPECT_TRUE(w.press(odd));
        EXPECT_TRUE(w.activeLevels().empty());
        EXPECT_FALSE(w.block->activeSelf());
        EXPECT_TRUE(w.selection->activeSelf());
        EXPECT_EQ(w.label->text, std::string("Level - ") + name);
        EXPECT_TRUE(w.logged("names no level from 1 to 3"));
    }
}

TEST(BadNames, ALevelObjectNotNamedByANumberCannotBeEntered) {
    BlockWorld w(3, {"1", "x", "3"});
    w.store.setString("x", "1");
    ASSERT_TRUE(w.press(w.playBtn));
    EXPECT_TRUE(w.pressLevel(2));  // the button named "x"
    EXPECT_TRUE(w.activeLevels().empty());
    EXPECT_FALSE(w.block->activeSelf());
    EXPECT_TRUE(w.logged("names no level"));
}

TEST(BadNames, NextAfterTheLastLevelOpensTheSelectionAndSaysSo) {
    BlockWorld w;
    enter(w, 3);
    w.completeLevel();
    ASSERT_EQ(w.playedLvl(), 3);
    EXPECT_TRUE(w.press(w.nextBtn));
    EXPECT_TRUE(w.logged("no level after level 3"));
    EXPECT_TRUE(w.selection->activeSelf());
    EXPECT_FALSE(w.complete->activeSelf());
    EXPECT_TRUE(w.activeLevels().empty());
    EXPECT_EQ(w.store.getString("4"), "1");  // stored like any other flag
    // Its flag is set, yet the selection has no level 4 to enter.
    EXPECT_EQ(w.cs->lvlsBtns.size(), 3u);
}

TEST(BadNames, NextFromAnOutOfRangeNumberEntersNothing) {
    for (int played : {-1, 3, 40}) {
        SCOPED_TRACE(played);
        BlockWorld w;
        w.playedLvl() = played;
        w.cs->Next();
        EXPECT_TRUE(w.activeLevels().empty());
        EXPECT_TRUE(w.selection->activeSelf());
    }
}

}  // namespace
