// The goal sensor's dispatch: which tags act, the hole's form test, and the
// tiles ignored while a level-complete sequence runs.

#include <gtest/gtest.h>

#include "block_world.h"

using namespace blockworld;

namespace {

struct HoleCase {
    const char* name;
    float scaleX;
    bool accepted;
};

class HoleForm : public ::testing::TestWithParam<HoleCase> {};

TEST_P(HoleForm, OnlyTheNormalFormStartsTheSequence) {
    const HoleCase& c = GetParam();
    BlockWorld w;
    // Standing on the board: the sensor stays just above the bottom face.
    Vec3 p = w.block->position();
    w.block->setLocalScale({c.scaleX, 1, 1});
    w.block->setPosition({p.x, c.scaleX / 2, p.z});
    w.tileUnderBlock("Hole");
    w.touch();
    EXPECT_EQ(w.winning(), c.accepted);
    EXPECT_EQ(w.count("sound", "complete"), c.accepted ? 1 : 0);
    EXPECT_TRUE(w.player->enabled());  // the hole never touches the controls
}

INSTANTIATE_TEST_SUITE_P(Scales, HoleForm,
                         ::testing::Values(HoleCase{"normal", 2.0f, true}, HoleCase{"long", 2.7f, true},
                                           HoleCase{"justShort", 1.99f, false}, HoleCase{"shrunk", 1.0f, false},
                                           HoleCase{"three", 3.0f, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(GoalSensor, AFallingBlockThatDropsThroughTheHoleDoesNotWin) {
    BlockWorld w;
    w.player->startRoutine(w.player->Respawn());
    ASSERT_TRUE(w.player->isDying());
    w.tileUnderBlock("Hole");
    w.touch();
    EXPECT_FALSE(w.winning());
    EXPECT_EQ(w.count("sound", "complete"), 0);
}

TEST(GoalSensor, ARefusedHoleIsNotRetriedWhileTheSensorStaysInside) {
    BlockWorld w;
    Vec3 p = w.block->position();
    w.standAt(p.x, p.z, true);
    w.tileUnderBlock("Hole");
    w.touch();
    w.standAt(p.x, p.z);  // normal form now, still inside the same volume
    w.frames(30);
    EXPECT_FALSE(w.winning());
    EXPECT_EQ(w.count("sound", "complete"), 0);
}

// Tags that differ from the goal and the special tiles only in case, and
// others, do nothing: no sequence, no effect, controls kept, block unmoved.
TEST(GoalSensor, TagsMatchExactly) {
    for (const char* tag :
         {"hole", "HOLE", "in", "IN", "scaledown", "Scaleup", "slide", "SLIDE", "Die ", "", "Untagged"}) {
        SCOPED_TRACE(tag);
        BlockWorld w;
        Vec3 before = w.block->position();
        const std::string right = "Right";
        w.tileUnderBlock(tag, &right);
        w.touch();
        EXPECT_TRUE(w.player->enabled());
        w.runFor(1.5);
        EXPECT_FALSE(w.winning());
        EXPECT_TRUE(w.player->enabled());
        expectNear(w.block->position(), before);
        EXPECT_FLOAT_EQ(w.block->localScale().x, 2.0f);
        EXPECT_EQ(w.tweens.running(), 0u);
    }
}

TEST(GoalSensor, SpecialTilesTakeTheControlsAtTheTouch) {
    const std::string left = "Left";
    for (const char* tag : {"In", "ScaleDown", "ScaleUp", "Slide"}) {
        SCOPED_TRACE(tag);
        BlockWorld w;
        w.tileUnderBlock(tag, std::string(tag) == "Slide" ? &left : nullptr);
        w.touch();
        EXPECT_FALSE(w.player->enabled());
        EXPECT_GT(w.tweens.running(), 0u);  // the effect began in the same frame
        EXPECT_FALSE(w.winning());
    }
}

TEST(GoalSensor, EveryTileIsIgnoredWhileALevelIsBeingWon) {
    const std::string right = "Right";
    for (const char* tag : {"Hole", "In", "ScaleDown", "ScaleUp", "Slide"}) {
        SCOPED_TRACE(tag);
        BlockWorld w;
        w.tileUnderBlock("Hole");
        w.touch();
        ASSERT_TRUE(w.winning());
        w.tileUnderBlock(tag, &right);
        w.touch();
        w.frames(5);
        EXPECT_TRUE(w.player->enabled());
        EXPECT_EQ(w.count("sound", "complete"), 1);  // a second hole starts no second sequence
        EXPECT_EQ(w.tweens.running(), 0u);
        EXPECT_EQ(w.scene->runningRoutines(), 1u);  // the sink alone
    }
}

TEST(GoalSensor, WiringAtStartTakesTheBlockAndTheSingletons) {
    BlockWorld w;
    auto ref = [&](const char* field) {
        const FieldInfo* f = Win::typeInfo().findField(field);
        EXPECT_NE(f, nullptr) << field;
        Value v = f->get(*w.win);
        if (auto* o = std::get_if<GameObject*>(&v)) return static_cast<const void*>(*o);
        return static_cast<const void*>(std::get<Component*>(v));
    };
    EXPECT_EQ(ref("playerObj"), w.block);
    EXPECT_EQ(ref("playerScript"), static_cast<Component*>(w.player));
    EXPECT_EQ(ref("CScript"), static_cast<Component*>(w.cs));
    EXPECT_EQ(ref("addFeatures"), static_cast<Component*>(w.features));
    EXPECT_EQ(ref("adsManager"), static_cast<Component*>(w.ads));
    EXPECT_EQ(ref("lvlScript"), static_cast<Component*>(Level::instance));
}

}  // namespace
