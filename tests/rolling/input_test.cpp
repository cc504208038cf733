// The block's input poll: arrow keys in priority order, else the pointer
// swipe; the gate that lets one roll run at a time.

#include <functional>

#include "board_fixture.h"
#include "rolling/win.h"

namespace blocktest {
namespace {

// Which way the last roll tipped the block from upright at the origin.
enum class Tip { None, Forward, Backward, Right, Left };

const char* tipName(Tip t) {
    switch (t) {
        case Tip::None: return "none";
        case Tip::Forward: return "+z";
        case Tip::Backward: return "-z";
        case Tip::Right: return "+x";
        case Tip::Left: return "-x";
    }
    return "?";
}

class InputTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        setSpeed(90);  // one-step rolls keep the cases short
        frame();
    }
    // From upright at (0, 1, 0), the block lies 1.5 units off in the roll's direction.
    Tip tipOf() const {
        Vec3 p = blockPos();
        if (p.z > 1) return Tip::Forward;
        if (p.z < -1) return Tip::Backward;
        if (p.x > 1) return Tip::Right;
        if (p.x < -1) return Tip::Left;
        return Tip::None;
    }
    void settle() { runUntil([&] { return player_->readyTurn; }, 20); }
};

TEST_F(InputTest, FirstHeldKeyInOrderUpDownRightLeftWins) {
    struct Case {
        std::vector<Key> held;
        Tip expected;
    };
    const Case cases[] = {
        {{Key::Left, Key::Right, Key::Down, Key::Up}, Tip::Forward},
        {{Key::Left, Key::Right, Key::Down}, Tip::Backward},
        {{Key::Left, Key::Right}, Tip::Right},
        {{Key::Left}, Tip::Left},
        {{Key::Up, Key::Left}, Tip::Forward},
        {{Key::Down, Key::Right}, Tip::Backward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tipName(c.expected));
        placeUpright(0, 0);
        for (Key k : c.held) hold(k);
        runUntil([&] { return !player_->readyTurn; }, 5);
        releaseAllKeys();
        settle();
        EXPECT_EQ(tipOf(), c.expected) << tipName(tipOf());
    }
}

TEST_F(InputTest, AHeldKeyRepeatsOnlyOnceHeldPastTheRepeatDelayThenAfterEachRoll) {
    load();
    setSpeed(9);
    hold(Key::Up);
    const double pressed = scene_->time();
    std::vector<std::int64_t> starts;
    std::vector<double> startTimes;
    bool wasReady = true;
    for (int n = 0; n < 60; ++n) {
        frame();
        if (wasReady && !player_->readyTurn) {
            starts.push_back(frameIndex() - 1);
            startTimes.push_back(scene_->time());
        }
        wasReady = player_->readyTurn;
    }
    const auto completions = framesOf("sound", "swipe");
    ASSERT_GE(starts.size(), 4u);
    ASSERT_GE(completions.size(), 3u);
    EXPECT_EQ(completions[0], starts[0] + 10);
    // The first repeat waits for the delay from the press, though the first roll ended long before.
    EXPECT_GE(startTimes[1] - pressed, Player::kRepeatDelay - 1e-6);
    EXPECT_LT(startTimes[1] - pressed, Player::kRepeatDelay + 0.05);
    EXPECT_GT(starts[1], completions[0] + 3);
    for (std::size_t k = 1; k + 1 < starts.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(completions[k], starts[k] + 10);
        // From then on the next roll starts in the next frame that runs a fixed step.
        std::int64_t next = completions[k] + 1;
        if ((next + 1) * 5 / 6 == next * 5 / 6) ++next;
        EXPECT_EQ(starts[k + 1], next);
    }
    EXPECT_GT(blockPos().z, 4.0f);  // each roll carried it further toward +z
}

TEST_F(InputTest, AKeyPressShorterThanTheRepeatDelayRollsOnce) {
    // Presses just longer than one roll (10 frames) used to roll twice.
    struct Case {
        int frames;  // how long the key is held, at 60 frames a second
        int rolls;
    };
    const Case cases[] = {{9, 1}, {11, 1}, {13, 1}, {17, 1}, {24, 2}, {32, 3}};
    load();
    setSpeed(9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        placeUpright(0, 0);
        frame();
        const int before = count("sound", "swipe");
        hold(Key::Up);
        frames(c.frames);
        release(Key::Up);
        frames(40);
        EXPECT_EQ(count("sound", "swipe") - before, c.rolls);
    }
}

TEST_F(InputTest, SwipeTable) {
    struct Case {
        const char* name;
        Pixel down, up;
        const char* log;  // nullptr: none
        Tip expected;
    };
    // `diffPos` is press minus release: a pointer moved left tips the block toward -x.
    const Case cases[] = {
        {"moved left", {600, 500}, {400, 500}, "Left", Tip::Left},
        {"moved right", {400, 500}, {600, 500}, "Right", Tip::Right},
        {"moved down the screen", {500, 600}, {500, 400}, "Backward", Tip::Backward},
        {"moved up the screen", {500, 400}, {500, 600}, "Forward", Tip::Forward},
        {"45 degrees up-left is horizontal", {500, 400}, {400, 500}, "Left", Tip::Left},
        {"45 degrees down-right is horizontal", {400, 500}, {500, 400}, "Right", Tip::Right},
        {"48 degrees is still horizontal", {1669, 1743}, {1000, 1000}, "Left", Tip::Left},
        {"49 degrees is vertical", {1656, 1755}, {1000, 1000}, "Backward", Tip::Backward},
        {"a tap starts nothing", {500, 500}, {500, 500}, nullptr, Tip::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeUpright(0, 0);
        const std::size_t logsBefore = logLines().size();
        pointerDown(c.down);
        frames(2);
        pointerUp(c.up);
        settle();
        EXPECT_EQ(tipOf(), c.expected) << tipName(tipOf());
        auto logs = logLines();
        std::vector<std::string> fresh(logs.begin() + static_cast<long>(logsBefore), logs.end());
        if (c.log)
            EXPECT_EQ(fresh, std::vector<std::string>{c.log});
        else
            EXPECT_TRUE(fresh.empty()) << fresh.front();
    }
}

TEST_F(InputTest, APressIsRecordedWhenTheBlockIsNotReady) {
    // Pressed while a roll is under way, while a key is held or while the
    // level is being won, and released once the block is ready again: the
    // swipe is measured from that press, not from an earlier one.
    struct Case {
        const char* name;
        std::function<void()> shutTheGate, openTheGate;
    };
    const Case cases[] = {
        {"during a roll",
         [&] {
             hold(Key::Up);
             runUntil([&] { return !player_->readyTurn; }, 5);
             release(Key::Up);
         },
         [&] {
             settle();
             placeUpright(0, 0);
         }},
        {"while a key is held", [&] { hold(Key::Right); },
         [&] {
             release(Key::Right);
             settle();
             placeUpright(0, 0);
         }},
        {"while the level is won", [&] { setWinning(true); }, [&] { setWinning(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load();
        setSpeed(9);  // a roll long enough to press into
        frame();
        pointerDown({500, 500});
        pointerUp({500, 800});  // "Forward", the last press was at (500, 500)
        settle();
        placeUpright(0, 0);
        c.shutTheGate();
        frame();
        pointerDown({900, 100});
        c.openTheGate();
        pointerUp({500, 100});  // from (900, 100): "Left"; from (500, 500) it would be "Backward"
        settle();
        EXPECT_EQ(logLines().back(), "Left");
        EXPECT_EQ(tipOf(), Tip::Left) << tipName(tipOf());
    }
}

TEST_F(InputTest, NoSwipeIsLostToFramesWithoutAFixedStep) {
    // At 1/60 s one frame in six runs no fixed step; press and release land
    // in such frames, or both in one frame.
    auto toStepless = [&] {
        while ((frameIndex() + 1) * 5 / 6 != frameIndex() * 5 / 6) frame();
    };
    struct Case {
        const char* name;
        bool sameFrame;
    };
    for (const Case& c : {Case{"press and release in frames without a step", false},
                          Case{"press and release in one frame", true}}) {
        SCOPED_TRACE(c.name);
        load();
        frame();
        toStepless();
        input().pressPointer({600, 500});
        if (!c.sameFrame) {
            frame();
            ASSERT_EQ(scene_->stats().fixedSteps, 0);
            toStepless();
        }
        input().releasePointer({400, 500});
        frame();
        ASSERT_EQ(scene_->stats().fixedSteps, 0);
        settle();
        EXPECT_EQ(logLines(), std::vector<std::string>{"Left"});
        EXPECT_EQ(tipOf(), Tip::Left) << tipName(tipOf());
    }
}

TEST_F(InputTest, ADragShorterThanTheDeadZoneIsNoSwipe) {
    // The dead zone is 3% of the screen's shorter side.
    struct Case {
        Vec2 screen;
        float drag;
        bool rolls;
    };
    const Case cases[] = {
        {Scene::kHeadlessScreen, 3, false}, {Scene::kHeadlessScreen, 32, false}, {Scene::kHeadlessScreen, 33, true},
        {{400, 300}, 8.9f, false},          {{400, 300}, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.y) + " px high, drag " + std::to_string(c.drag));
        load();
        scene_->setScreenSize(c.screen);
        frame();
        pointerDown({100, 100});
        pointerUp({100 - c.drag, 100});
        settle();
        EXPECT_EQ(tipOf(), c.rolls ? Tip::Left : Tip::None) << tipName(tipOf());
    }
}

TEST_F(InputTest, AHeldKeyWinsOverASwipeInTheSameStep) {
    skipToFixedStepFrame();
    hold(Key::Right);
    input().pressPointer({500, 500});
    input().releasePointer({500, 800});  // a swipe "Forward" in the same frame as the key
    frame();
    release(Key::Right);
    settle();
    EXPECT_EQ(tipOf(), Tip::Right);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(InputTest, WinningStopsInputAndLeavesTheBlockDisarmed) {
    setWinning(true);
    hold(Key::Up);
    pointerDown({500, 500});
    pointerUp({400, 500});
    frames(10);
    release(Key::Up);
    EXPECT_TRUE(player_->readyTurn);
    expectNear(blockPos(), {0, 1, 0});
    setWinning(false);

    // A roll under way when the level is won completes silently and stays disarmed.
    load();
    setSpeed(9);
    frame();
    hold(Key::Up);
    runUntil([&] { return !player_->readyTurn; }, 5);
    release(Key::Up);
    setWinning(true);
    frames(15);
    EXPECT_FALSE(player_->readyTurn);
    EXPECT_EQ(count("sound", "swipe"), 0);
    expectNear(blockPos(), {0, 0.5f, 1.5f});  // the roll still turned to its end
}

TEST_F(InputTest, DisabledPlayerPollsNothingButFinishesItsRoll) {
    load();
    setSpeed(9);
    frame();
    hold(Key::Up);
    runUntil([&] { return !player_->readyTurn; }, 5);
    player_->setEnabled(false);
    frames(30);
    EXPECT_EQ(count("sound", "swipe"), 1);  // the roll under way ended normally
    EXPECT_TRUE(player_->readyTurn);
    expectNear(blockPos(), {0, 0.5f, 1.5f});  // and no second roll while off
    player_->setEnabled(true);
    runUntil([&] { return !player_->readyTurn; }, 5);
    EXPECT_FALSE(player_->readyTurn);
}

TEST_F(InputTest, InertOperationsChangeNothing) {
    const std::string before = scene_->dump(&registry_);
    EXPECT_TRUE(block_->callOperation("WinSound"));
    EXPECT_EQ(scene_->dump(&registry_), before);
}

}  // namespace
}  // namespace blocktest
