// PlayTracker from the rolling-block game's events alone: a small scene
// with the tracker, its undo button and one level object, and no block at
// all. Each case says what the game says, phase by phase, and what the
// tracker then shows: the moves, whether undo is offered, what it asks of
// the block.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rolling/block_events.h"
#include "runtime/memory_store.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"
#include "shell/level_par.h"
#include "shell/play_keys.h"
#include "shell/play_tracker.h"

using namespace tumble;

namespace {

constexpr float kFrame = 1 / 60.f;

BlockPose poseAt(float z) { return {{0, 1, z}, Quat::identity(), {2, 1, 1}}; }

// Hears what undo asks of the block.
class BlockStandIn : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<BlockStandIn>("BlockStandIn");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    void awake() override {
        scene().events().listen<PutBlockBack>(*this, [this](const PutBlockBack& e) { asked.push_back(e.pose); });
    }
    std::vector<BlockPose> asked;
};

struct Tracked {
    MemoryStore store;
    Scene scene{Services{.store = &store}};
    PlayTracker* tracker = nullptr;
    Button* undo = nullptr;
    GameObject* board = nullptr;
    BlockStandIn* block = nullptr;
    float z = 0;  // where the next roll starts

    Tracked() {
        scene.beginLoad();
        GameObject* canvas = scene.createObject("Canvas");
        tracker = canvas->addComponent<PlayTracker>();
        GameObject* undoButton = scene.createObject("Undo", canvas);
        undo = undoButton->addComponent<Button>();
        undo->target = canvas;
        undo->operation = "Undo";
        tracker->undoButton = undoButton;
        GameObject* next = scene.createObject("Next", canvas);
        GameObject* toEnding = scene.createObject("ToEnding", canvas);
        tracker->nextButton = next;
        tracker->endingNextButton = toEnding;
        board = scene.createObject("1");
        board->addComponent<LevelPar>()->par = 2;
        block = scene.createObject("Block")->addComponent<BlockStandIn>();
        scene.endLoad();
        scene.frame(kFrame);
        say(BlockPlaced{PlaceCause::LevelEntry, board, 1});
    }
    // Posts and delivers, as the scene does at the end of the phase it was posted in.
    template <class E> void say(E event) {
        scene.events().post(std::move(event));
        scene.events().deliver();
    }
    void frame() { scene.frame(kFrame); }
    void rollStarts() { say(RollStarted{RollDirection::Up, poseAt(z)}); }
    void rollEnds() {
        say(RollEnded{RollDirection::Up, poseAt(z), poseAt(z + 1.5f)});
        z += 1.5f;
    }
    void roll() {
        rollStarts();
        frame();
        rollEnds();
        frame();
    }
    int moves() const { return tracker->moves; }
    bool undoable() const { return undo->interactable; }
    // How many rolls undo takes back, pressed while it is offered.
    int undoDepth() {
        int depth = 0;
        while (undo->interactable && depth < 10 && scene.press(undo->gameObject())) {
            ++depth;
            frame();
        }
        return depth;
    }
};

TEST(TrackerFromEvents, MovesAndUndoFollowWhatTheBlockSaysFrameByFrame) {
    struct Case {
        const char* name;
        void (*play)(Tracked&);
        int moves;
        int undoable;  // rolls undo takes back
    };
    const Case cases[] = {
        {"two rolls", [](Tracked& t) { t.roll(), t.roll(); }, 2, 2},
        // A held key: the next roll starts in the first fixed step after the
        // last one ended, and both are taken in at that frame.
        {"a held key",
         [](Tracked& t) {
             t.rollStarts(), t.frame(), t.rollEnds(), t.rollStarts(), t.frame(), t.rollEnds(), t.frame();
         },
         2, 2},
        {"a roll under way", [](Tracked& t) { t.roll(), t.rollStarts(), t.frame(); }, 1, 0},
        {"a special tile where the roll ends, seen before the end",
         [](Tracked& t) {
             t.roll();
             t.rollStarts(), t.frame();
             t.say(EffectStarted{TileEffect::Slide}), t.rollEnds(), t.frame();
             t.frame(), t.say(EffectEnded{TileEffect::Slide}), t.frame();
         },
         2, 0},
        // The frame that ends the roll ran no fixed step: the tile is met in the next one.
        {"a special tile where the roll ends, seen after the end",
         [](Tracked& t) {
             t.roll();
             t.rollStarts(), t.frame();
             t.rollEnds(), t.say(EffectStarted{TileEffect::Shrink}), t.frame();
             t.say(EffectEnded{TileEffect::Shrink}), t.frame();
         },
         2, 0},
        {"the reveal on the way",
         [](Tracked& t) {
             t.roll();
             t.rollStarts(), t.say(EffectStarted{TileEffect::Reveal}), t.say(EffectEnded{TileEffect::Reveal});
             t.frame(), t.rollEnds(), t.frame();
         },
         2, 0},
        {"the effect still holds the block",
         [](Tracked& t) {
             t.roll();
             t.rollStarts(), t.say(EffectStarted{TileEffect::DropThrough}), t.rollEnds(), t.frame();
         },
         2, 0},
        {"a fall mid-roll, not yet back",
         [](Tracked& t) {
             t.roll(), t.rollStarts(), t.say(BlockFell{FallCause::KillVolume}), t.rollEnds(), t.frame();
         },
         0, 0},
        // Undo takes back the roll after the fall, then the one onto the breaking tile.
        {"a breaking tile, back on the start, then a roll",
         [](Tracked& t) {
             t.roll(), t.say(BlockFell{FallCause::BreakingTile}), t.frame();
             t.say(BlockPlaced{PlaceCause::Respawn, t.board, 1}), t.frame(), t.roll();
         },
         1, 2},
        {"a fall mid-roll, back on the start",
         [](Tracked& t) {
             t.roll(), t.rollStarts(), t.say(BlockFell{FallCause::KillVolume}), t.rollEnds(), t.frame();
             t.say(BlockPlaced{PlaceCause::Respawn, t.board, 1}), t.frame();
         },
         0, 2},
        // The tile's effect, not the roll, took the block off the board.
        {"a slide off the edge, back on the start",
         [](Tracked& t) {
             t.roll(), t.rollStarts(), t.say(EffectStarted{TileEffect::Slide}), t.rollEnds(), t.frame();
             t.say(BlockFell{FallCause::KillVolume}), t.frame();
             t.say(EffectEnded{TileEffect::Slide}), t.say(BlockPlaced{PlaceCause::Respawn, t.board, 1}), t.frame();
         },
         0, 0},
        {"a fall, then Restart",
         [](Tracked& t) {
             t.roll(), t.rollStarts(), t.say(BlockFell{FallCause::KillVolume}), t.rollEnds(), t.frame();
             t.say(BlockPlaced{PlaceCause::Respawn, t.board, 1}), t.frame();
             t.say(BlockPlaced{PlaceCause::Restart, t.board, 1}), t.frame();
         },
         0, 0},
        {"Restart",
         [](Tracked& t) {
             t.roll(), t.roll(), t.say(BlockPlaced{PlaceCause::Restart, t.board, 1}), t.frame();
         },
         0, 0},
        // Restart after a breaking tile's fall was heard but before the tracker
        // took it in: the old attempt's fall is void, the new one plays on.
        {"Restart before a fall was taken in",
         [](Tracked& t) {
             t.roll(), t.say(BlockFell{FallCause::BreakingTile});
             t.say(BlockPlaced{PlaceCause::Restart, t.board, 1}), t.frame(), t.roll();
         },
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tracked t;
        c.play(t);
        EXPECT_EQ(t.moves(), c.moves);
        EXPECT_EQ(t.undoDepth(), c.undoable);
    }
}

TEST(TrackerFromEvents, TheBlocksEventsAreTakenInAtTheNextFrame) {
    Tracked t;
    t.rollStarts();
    t.rollEnds();
    EXPECT_EQ(t.moves(), 0);  // heard, not yet taken in
    t.frame();
    EXPECT_EQ(t.moves(), 1);
    EXPECT_TRUE(t.undoable());
}

TEST(TrackerFromEvents, UndoAsksTheBlockBackToWhereTheLastRollStartedAndTakesTheMoveBack) {
    Tracked t;
    t.roll(), t.roll();
    ASSERT_EQ(t.moves(), 2);
    ASSERT_TRUE(t.scene.press(t.undo->gameObject()));
    ASSERT_EQ(t.block->asked.size(), 1u);
    EXPECT_EQ(t.block->asked[0].position.z, 1.5f);
    EXPECT_EQ(t.moves(), 1);
    ASSERT_TRUE(t.scene.press(t.undo->gameObject()));
    ASSERT_EQ(t.block->asked.size(), 2u);
    EXPECT_EQ(t.block->asked[1].position.z, 0.0f);
    EXPECT_EQ(t.moves(), 0);
    EXPECT_FALSE(t.undoable());
    t.scene.press(t.undo->gameObject());  // nothing left to undo
    EXPECT_EQ(t.block->asked.size(), 2u);
}

TEST(TrackerFromEvents, UndoAfterAFallPutsTheBlockWhereTheFallingRollBeganWithItsMoves) {
    Tracked t;
    t.roll(), t.roll();
    t.rollStarts(), t.frame();
    t.say(BlockFell{FallCause::KillVolume}), t.frame();
    EXPECT_EQ(t.moves(), 0);
    EXPECT_FALSE(t.undoable()) << "while the block falls";
    t.rollEnds(), t.frame();
    t.say(BlockPlaced{PlaceCause::Respawn, t.board, 1}), t.frame();
    ASSERT_TRUE(t.undoable());
    ASSERT_TRUE(t.scene.press(t.undo->gameObject()));
    ASSERT_EQ(t.block->asked.size(), 1u);
    EXPECT_EQ(t.block->asked[0].position.z, 3.0f);
    EXPECT_EQ(t.moves(), 2);
    t.frame();
    ASSERT_TRUE(t.scene.press(t.undo->gameObject()));
    EXPECT_EQ(t.block->asked.back().position.z, 1.5f);
    EXPECT_EQ(t.moves(), 1);
}

// The roll into the hole counts though the sink takes the block before the
// roll says its end; the finish stores stars and best and ends the level.
TEST(TrackerFromEvents, TheFinishCountsTheRollIntoTheHoleAndStoresTheStars) {
    for (int levels : {3, 1}) {
        SCOPED_TRACE(levels);
        Tracked t;
        t.roll();
        t.rollStarts(), t.frame();
        t.say(LevelCompleting{}), t.frame();
        EXPECT_EQ(t.moves(), 2);
        EXPECT_FALSE(t.undoable());
        t.rollEnds(), t.frame();
        EXPECT_EQ(t.moves(), 2);
        t.say(LevelFinished{1, levels});
        EXPECT_EQ(t.tracker->level, 1);  // taken in at the next frame
        t.frame();
        EXPECT_EQ(t.tracker->level, 0);
        EXPECT_EQ(t.store.getInt(play::starsKey(1), 0), 3);
        EXPECT_EQ(t.store.getInt(play::bestKey(1), 0), 2);
        // After the last level the panel offers the ending instead of Next.
        EXPECT_EQ(t.tracker->nextButton->activeSelf(), levels > 1);
        EXPECT_EQ(t.tracker->endingNextButton->activeSelf(), levels == 1);
    }
}

}  // namespace
