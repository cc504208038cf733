// The game events of the rolling-block game: who says what, in which order
// and in which frame, for a roll, a fall, a special tile and a finish; the
// undo's request; and Win's values, which live in each scene of their own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_world.h"
#include "rolling/block_events.h"
#include "rolling/rolling_types.h"

using namespace blockworld;

namespace {

const char* nameOf(RollDirection d) {
    switch (d) {
        case RollDirection::Up: return "Up";
        case RollDirection::Down: return "Down";
        case RollDirection::Right: return "Right";
        case RollDirection::Left: return "Left";
    }
    return "?";
}

const char* nameOf(TileEffect e) {
    switch (e) {
        case TileEffect::DropThrough: return "DropThrough";
        case TileEffect::Shrink: return "Shrink";
        case TileEffect::Grow: return "Grow";
        case TileEffect::Slide: return "Slide";
        case TileEffect::Reveal: return "Reveal";
    }
    return "?";
}

const char* nameOf(PlaceCause c) {
    switch (c) {
        case PlaceCause::LevelEntry: return "LevelEntry";
        case PlaceCause::Restart: return "Restart";
        case PlaceCause::Next: return "Next";
        case PlaceCause::Respawn: return "Respawn";
    }
    return "?";
}

// A component that only listens.
class Recorder : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<Recorder>("EventRecorder");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
};

// Every block event heard in a world, one line each, with the frame it was heard in.
struct Heard {
    struct Line {
        std::int64_t frame;
        std::string what;
    };
    std::vector<Line> lines;
    RollStarted lastStart{};
    RollEnded lastEnd{};

    explicit Heard(BlockWorld& w) {
        EventBus& bus = w.scene->events();
        Component& ear = *w.canvas->addComponent<Recorder>();
        auto note = [this, &w](std::string what) { lines.push_back({w.scene->frameIndex(), std::move(what)}); };
        bus.listen<RollStarted>(ear, [=, this](const RollStarted& e) {
            lastStart = e;
            note(std::string("RollStarted ") + nameOf(e.direction));
        });
        bus.listen<RollEnded>(ear, [=, this](const RollEnded& e) {
            lastEnd = e;
            note(std::string("RollEnded ") + nameOf(e.direction));
        });
        bus.listen<BlockFell>(ear, [=](const BlockFell& e) {
            note(e.cause == FallCause::KillVolume ? "BlockFell KillVolume" : "BlockFell BreakingTile");
        });
        bus.listen<BlockPlaced>(ear, [=](const BlockPlaced& e) {
            note(std::string("BlockPlaced ") + nameOf(e.cause) + " " + std::to_string(e.level));
        });
        bus.listen<EffectStarted>(ear, [=](const EffectStarted& e) { note(std::string("EffectStarted ") + nameOf(e.effect)); });
        bus.listen<EffectEnded>(ear, [=](const EffectEnded& e) {
            note(std::string("EffectEnded ") + nameOf(e.effect) + (e.cutShort ? " cut short" : ""));
        });
        bus.listen<LevelCompleting>(ear, [=](const LevelCompleting&) { note("LevelCompleting"); });
        bus.listen<LevelFinished>(ear, [=](const LevelFinished& e) {
            note("LevelFinished " + std::to_string(e.level) + " of " + std::to_string(e.levels));
        });
    }
    std::vector<std::string> said() const {
        std::vector<std::string> out;
        for (const Line& l : lines) out.push_back(l.what);
        return out;
    }
    std::int64_t frameOf(const std::string& what) const {
        for (const Line& l : lines)
            if (l.what == what) return l.frame;
        return -1;
    }
};

void expectPose(const BlockPose& pose, const GameObject& block) {
    EXPECT_EQ(pose.position.x, block.position().x);
    EXPECT_EQ(pose.position.y, block.position().y);
    EXPECT_EQ(pose.position.z, block.position().z);
    EXPECT_EQ(pose.scale.x, block.localScale().x);
    expectSameRotation(pose.rotation, block.rotation());
}

TEST(BlockEvents, ARollSaysItsStartAndInTheFrameItIsDoneItsEndWithBothPoses) {
    BlockWorld w;
    Heard heard(w);
    const Vec3 at = w.block->position();
    const Quat turned = w.block->rotation();
    ASSERT_TRUE(w.rollsOnce());
    EXPECT_EQ(heard.said(), (std::vector<std::string>{"RollStarted Up", "RollEnded Up"}));
    // Heard in the frame the block is ready again, with the pose it left and the one it reached.
    EXPECT_EQ(heard.frameOf("RollEnded Up"), w.scene->frameIndex() - 1);
    EXPECT_EQ(heard.lastStart.from.position.z, at.z);
    expectSameRotation(heard.lastEnd.from.rotation, turned);
    expectPose(heard.lastEnd.to, *w.block);
    EXPECT_NE(heard.lastEnd.to.position.z, at.z);
}

// A kill volume in the roll's way: the fall comes at the contact, the cut-short
// roll still says its end, and the block is placed on the start 2 s after the fall.
TEST(BlockEvents, AFallMidRollComesBetweenTheRollsStartAndEndAndThePutBackTwoSecondsLater) {
    BlockWorld w;
    Heard heard(w);
    w.input.pressKey(Key::Up);
    w.frames(3);
    w.input.releaseKey(Key::Up);
    ASSERT_FALSE(w.player->readyTurn);
    // A kill volume wherever the block turns.
    GameObject* kill = w.scene->createObject("Kill");
    kill->setTag("Die");
    auto* volume = kill->addComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = {100, 100, 100};
    w.frame();
    kill->setActive(false);
    ASSERT_LE(w.runUntil([&] { return heard.frameOf("BlockPlaced Respawn 1") >= 0; }, 200), 200);
    EXPECT_EQ(heard.said(), (std::vector<std::string>{"RollStarted Up", "BlockFell KillVolume", "RollEnded Up",
                                                      "BlockPlaced Respawn 1"}));
    EXPECT_EQ(heard.frameOf("BlockPlaced Respawn 1") - heard.frameOf("BlockFell KillVolume"), 120);
    EXPECT_EQ(w.framesOf("sound", "fail"), std::vector<std::int64_t>{heard.frameOf("BlockFell KillVolume")});
}

// Each special tile, and the reveal: its start at the touch, its end in the
// frame the controls come back; a Restart meanwhile ends it first.
TEST(BlockEvents, AnEffectSaysItsStartAtTheTouchAndItsEndWhenTheControlsComeBack) {
    const std::string right = "Right";
    struct Case {
        const char* tag;
        const std::string* child;
        const char* effect;
        bool takesControls;
    };
    for (Case c : {Case{"Slide", &right, "Slide", true}, Case{"ScaleDown", nullptr, "Shrink", true},
                   Case{"ScaleUp", nullptr, "Grow", true}, Case{"In", nullptr, "DropThrough", true},
                   Case{"Feature1", nullptr, "Reveal", false}}) {
        for (bool restart : {false, true}) {
            SCOPED_TRACE(std::string(c.tag) + (restart ? ", restarted" : ""));
            BlockWorld w;
            Heard heard(w);
            GameObject* tile = w.tileUnderBlock(c.tag, c.child);
            // The reveal trigger switches itself off at the touch, before the sensor meets it.
            if (c.takesControls) w.touch();
            else w.frames(2);
            const std::string started = std::string("EffectStarted ") + c.effect;
            const std::string ended = std::string("EffectEnded ") + c.effect;
            ASSERT_GE(heard.frameOf(started), 0);
            if (!c.takesControls) {
                EXPECT_EQ(heard.said(), (std::vector<std::string>{started, ended}));
                EXPECT_EQ(heard.frameOf(ended), heard.frameOf(started));
                break;
            }
            EXPECT_EQ(heard.said(), std::vector<std::string>{started});
            if (restart) {
                w.frames(5);
                w.scene->destroy(tile);  // or the block, put back on the start, meets it again
                w.cs->Restart();
                w.scene->events().deliver();
                EXPECT_EQ(heard.said(),
                          (std::vector<std::string>{started, ended + " cut short", "BlockPlaced Restart 1"}));
                w.frames(200);  // the cut effect says nothing more
                EXPECT_EQ(heard.said().size(), 3u);
                continue;
            }
            w.runUntil([&] { return w.player->enabled(); }, 400);
            EXPECT_EQ(heard.said(), (std::vector<std::string>{started, ended}));
            EXPECT_EQ(heard.frameOf(ended), w.scene->frameIndex() - 1);
        }
    }
}

// The hole: LevelCompleting at the touch, LevelFinished in the frame the panel shows.
TEST(BlockEvents, TheHoleSaysTheCompletionAtTheTouchAndTheFinishWithThePanel) {
    BlockWorld w;
    Heard heard(w);
    w.tileUnderBlock("Hole");
    w.touch();
    EXPECT_EQ(heard.said(), std::vector<std::string>{"LevelCompleting"});
    ASSERT_LE(w.runUntil([&] { return w.complete->activeSelf(); }, 120), 120);
    EXPECT_EQ(heard.said(), (std::vector<std::string>{"LevelCompleting", "LevelFinished 1 of 3"}));
    EXPECT_EQ(heard.frameOf("LevelFinished 1 of 3"), w.scene->frameIndex() - 1);
    // Next places the block on level 2.
    w.press(w.nextBtn);
    EXPECT_EQ(heard.said().back(), "BlockPlaced Next 2");
}

TEST(BlockEvents, TheUndoRequestPutsBackABlockAtRestAndNoOtherOne) {
    BlockWorld w;
    const BlockPose start{w.block->position(), w.block->rotation(), w.block->localScale()};
    ASSERT_TRUE(w.rollsOnce());
    const Vec3 rolled = w.block->position();

    // Mid-roll, mid-effect and while the level is being won, the block keeps its own way.
    w.input.pressKey(Key::Up);
    w.frames(3);
    w.input.releaseKey(Key::Up);
    ASSERT_FALSE(w.player->readyTurn);
    w.scene->events().post(PutBlockBack{start});
    w.scene->events().deliver();
    EXPECT_NE(w.block->position().z, start.position.z);
    w.runUntil([&] { return w.player->readyTurn; });
    w.setWinning(true);
    w.scene->events().post(PutBlockBack{start});
    w.scene->events().deliver();
    EXPECT_NE(w.block->position().z, start.position.z);
    w.setWinning(false);
    EXPECT_NE(w.block->position().z, rolled.z);

    w.scene->events().post(PutBlockBack{start});
    w.scene->events().deliver();
    expectPose(start, *w.block);
    // And it rolls on from there.
    ASSERT_TRUE(w.rollsOnce());
    EXPECT_EQ(w.block->position().z, rolled.z);
}

// Win's values belong to the scene: one world's win neither stops nor
// numbers another's, and each dump shows its own as Win's class values.
TEST(WinValues, TwoScenesInOneProcessDoNotShareTheWin) {
    BlockWorld a, b;
    a.completeLevel();
    EXPECT_EQ(a.playedLvl(), 1);
    EXPECT_EQ(b.playedLvl(), 0);
    a.setWinning(true);
    EXPECT_FALSE(b.winning());
    EXPECT_TRUE(b.rollsOnce());

    TypeRegistry registry;
    registerRollingTypes(registry);
    const std::string dumpA = a.scene->dump(&registry), dumpB = b.scene->dump(&registry);
    EXPECT_NE(dumpA.find("\"Win\":{\"winning\":true,\"playedLvl\":1}"), std::string::npos) << dumpA.substr(0, 400);
    EXPECT_NE(dumpB.find("\"Win\":{\"winning\":false,\"playedLvl\":0}"), std::string::npos);

    // Next in the second world follows its own last finish (none: levels[0]),
    // not the first world's level 1.
    b.levels[0]->setActive(false);
    b.cs->Next();
    EXPECT_EQ(b.activeLevels(), std::vector<std::string>{"1"});
}

}  // namespace
