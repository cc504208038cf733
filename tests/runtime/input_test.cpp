// Input edges as components see them: fixed steps get every edge once, even
// from frames that run no fixed step; update() gets its own frame's; each
// press and release keeps its own position; touches drive the pointer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/scene.h"
#include "support/scene_world.h"

using namespace tumble;

namespace {

// Writes what each hook sees of the pointer and the Space key.
class EdgeProbe : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<EdgeProbe>("EdgeProbe");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    std::vector<std::string> fixed, updates;
    void fixedUpdate() override { note(fixed); }
    void update() override { note(updates); }

private:
    void note(std::vector<std::string>& out) {
        const FrameInput& in = input();
        std::string frame = std::to_string(scene().frameIndex()) + ":";
        if (in.keyDown(Key::Space)) out.push_back(frame + "space down");
        if (in.keyUp(Key::Space)) out.push_back(frame + "space up");
        for (const PointerEdge& e : in.pointerEdges)
            out.push_back(frame + (e.down ? "press " : "release ") + std::to_string(int(e.position.x)) + " from " +
                          std::to_string(int(e.pressedAt.x)));
    }
};

class InputEdges : public ::testing::Test {
protected:
    void SetUp() override { probe = scene.createObject("o")->addComponent<EdgeProbe>(); }
    // One frame of `dt` with what `act` does to the input, then the next frame's input.
    template <class Act>
    void frame(float dt, Act act) {
        act(input);
        testsupport::stepFrame(scene, input, dt);
    }
    void frame(float dt) {
        frame(dt, [](FrameInput&) {});
    }
    Scene scene;
    FrameInput input;
    EdgeProbe* probe = nullptr;
};

TEST_F(InputEdges, FixedStepsSeeEveryEdgeOnceAndUpdatesSeeTheirOwnFrame) {
    // At 1/144 s only about one frame in three runs a fixed step.
    constexpr float dt = 0.00694f;
    frame(dt, [](FrameInput& in) { in.pressKey(Key::Space); });           // frame 0: no step
    frame(dt, [](FrameInput& in) { in.pressPointer({10, 0}); });          // frame 1: no step
    frame(dt, [](FrameInput& in) { in.releasePointer({50, 0}); });        // frame 2: a step
    frame(dt, [](FrameInput& in) { in.releaseKey(Key::Space); });         // frame 3: no step
    for (int i = 0; i < 6; ++i) frame(dt);
    EXPECT_EQ(probe->fixed, (std::vector<std::string>{"2:space down", "2:press 10 from 10", "2:release 50 from 10",
                                                      "5:space up"}));
    EXPECT_EQ(probe->updates, (std::vector<std::string>{"0:space down", "1:press 10 from 10", "2:release 50 from 10",
                                                        "3:space up"}));
}

TEST_F(InputEdges, SeveralStepsInOneFrameShareNoEdge) {
    frame(0.07f, [](FrameInput& in) {  // three fixed steps
        in.pressKey(Key::Space);
        in.pressPointer({1, 0});
    });
    EXPECT_EQ(probe->fixed, (std::vector<std::string>{"0:space down", "0:press 1 from 1"}));
}

TEST_F(InputEdges, APressAndReleaseInOneFrameKeepTheirOwnPositions) {
    frame(0.02f, [](FrameInput& in) {
        in.pressPointer({100, 0});
        in.movePointer({300, 0});
        in.releasePointer({400, 0});
        in.pressPointer({700, 0});  // and a second press in the same frame
    });
    EXPECT_EQ(probe->fixed, (std::vector<std::string>{"0:press 100 from 100", "0:release 400 from 100",
                                                      "0:press 700 from 700"}));
    EXPECT_TRUE(input.pointerHeld);
    frame(0.02f, [](FrameInput& in) { in.releasePointer({650, 0}); });
    EXPECT_EQ(probe->fixed.back(), "1:release 650 from 700");
}

TEST_F(InputEdges, APressGivenToAButtonNeverReachesTheGame) {
    frame(0.02f, [](FrameInput& in) {
        in.pressPointer({5, 0});
        in.givePressToButton(0);
    });
    frame(0.02f, [](FrameInput& in) { in.releasePointer({90, 0}); });  // its release belongs to the button too
    frame(0.02f, [](FrameInput& in) {
        in.pressPointer({20, 0});
        in.releasePointer({60, 0});
    });
    EXPECT_EQ(probe->fixed, (std::vector<std::string>{"2:press 20 from 20", "2:release 60 from 20"}));
    EXPECT_EQ(probe->updates, probe->fixed);
}

// The first finger down also acts as the pointer, by one rule for the window and scripts.
TEST(TouchPointer, TheFirstFingerIsThePointerAndOnlyItsEndReleasesIt) {
    FrameInput in;
    in.beginTouch(1, {600, 800});
    in.beginTouch(2, {100, 100});  // a second finger is no pointer
    ASSERT_EQ(in.pointerEdges.size(), 1u);
    EXPECT_TRUE(in.pointerHeld);
    in = in.carriedOver();
    in.setTouchPhase(2, TouchPhase::Moved, {150, 100});
    in.setTouchPhase(1, TouchPhase::Moved, {400, 800});
    EXPECT_EQ(in.pointerPosition, (Vec2{400, 800}));
    in.setTouchPhase(2, TouchPhase::Ended);
    EXPECT_TRUE(in.pointerHeld);
    in.setTouchPhase(1, TouchPhase::Ended);
    ASSERT_EQ(in.pointerEdges.size(), 1u);
    EXPECT_FALSE(in.pointerEdges[0].down);
    EXPECT_EQ(in.pointerEdges[0].position, (Vec2{400, 800}));
    EXPECT_EQ(in.pointerEdges[0].pressedAt, (Vec2{600, 800}));

    // A finger that lands while another is still down never becomes the pointer.
    in = in.carriedOver();
    in.beginTouch(3, {10, 10});
    in.beginTouch(4, {20, 20});
    in = in.carriedOver();
    in.setTouchPhase(3, TouchPhase::Ended);
    in = in.carriedOver();
    in.setTouchPhase(4, TouchPhase::Ended);
    EXPECT_FALSE(in.pointerWentDown);
    EXPECT_FALSE(in.pointerWentUp);

    // A cancel lets go of the pointer without a release.
    in = in.carriedOver();
    in.beginTouch(5, {10, 10});
    in = in.carriedOver();
    in.setTouchPhase(5, TouchPhase::Canceled);
    EXPECT_FALSE(in.pointerHeld);
    EXPECT_TRUE(in.pointerEdges.empty());
    // A touch that may not drive the pointer (the mouse's own) does not.
    in = in.carriedOver();
    in.beginTouch(-1, {1, 1}, false);
    EXPECT_FALSE(in.pointerHeld);
}

// A press that lands on a button takes the touch that made it along: the
// game sees none of its phases, whether a finger or the mouse made it, while
// other fingers and later touches still reach it.
TEST(TouchPointer, ATouchWhosePressAButtonTookNeverReachesTheGame) {
    const auto ids = [](const FrameInput& in) {
        std::vector<int> out;
        for (const Touch& t : in.forGame().touches) out.push_back(t.id);
        return out;
    };
    struct Case {
        const char* what;
        bool mouse;    // the mouse presses, and its own touch copies it
        bool onButton;
    };
    for (const Case& c : {Case{"a finger on a button", false, true}, Case{"the mouse on a button", true, true},
                          Case{"a finger on the board", false, false}}) {
        SCOPED_TRACE(c.what);
        FrameInput in;
        if (c.mouse) in.pressPointer({500, 100});
        in.beginTouch(1, {500, 100}, !c.mouse);
        ASSERT_EQ(in.pointerEdges.size(), 1u);
        if (c.onButton) in.givePressToButton(0);
        const std::vector<int> first = c.onButton ? std::vector<int>{} : std::vector<int>{1};
        const std::vector<int> both = c.onButton ? std::vector<int>{2} : std::vector<int>{1, 2};
        EXPECT_EQ(ids(in), first);
        in = in.carriedOver();
        in.setTouchPhase(1, TouchPhase::Moved, {100, 100});  // a swipe's worth, dragged off the button
        in.beginTouch(2, {900, 900});                        // a second finger is the game's
        EXPECT_EQ(ids(in), both);
        in = in.carriedOver();
        in.setTouchPhase(1, TouchPhase::Ended);
        if (c.mouse) in.releasePointer({100, 100});
        EXPECT_EQ(ids(in), both);
        in = in.carriedOver();
        in.setTouchPhase(2, TouchPhase::Ended);
        in = in.carriedOver();
        // The next touch starts afresh.
        in.beginTouch(1, {500, 100});
        EXPECT_EQ(ids(in), std::vector<int>{1});
        EXPECT_TRUE(in.buttonTouches.empty());
    }
}

}  // namespace

namespace {

// The last device is the latest press's, kept across frames and through the
// view fixed steps and the game see; the mouse's own touch stays the mouse's.
TEST(LastDevice, IsTheLatestPressAndOutlivesItsFrame) {
    struct Case {
        const char* what;
        void (*act)(FrameInput&);
        InputDevice device;
    };
    const Case cases[] = {
        {"nothing yet", [](FrameInput&) {}, InputDevice::None},
        {"a key", [](FrameInput& in) { in.pressKey(Key::Up); }, InputDevice::Keys},
        {"a key, then a finger", [](FrameInput& in) {
             in.pressKey(Key::Up);
             in.beginTouch(1, {5, 5});
         }, InputDevice::Touch},
        {"a finger on a button", [](FrameInput& in) {
             in.beginTouch(1, {5, 5});
             in.givePressToButton(0);
         }, InputDevice::Touch},
        {"a second finger after a key", [](FrameInput& in) {
             in.beginTouch(1, {5, 5});
             in.pressKey(Key::W);
             in.beginTouch(2, {9, 9});
         }, InputDevice::Touch},
        {"the mouse and its own touch", [](FrameInput& in) {
             in.beginTouch(1, {5, 5});
             in = in.carriedOver();
             in.setTouchPhase(1, TouchPhase::Ended);
             in = in.carriedOver();
             in.pressPointer({5, 5});
             in.beginTouch(-1, {5, 5}, false);
         }, InputDevice::Pointer},
        {"a finger, then a key", [](FrameInput& in) {
             in.beginTouch(1, {5, 5});
             in.pressKey(Key::Left);
         }, InputDevice::Keys},
        {"a key's release", [](FrameInput& in) {
             in.beginTouch(1, {5, 5});
             in.releaseKey(Key::Left);
         }, InputDevice::Touch},
    };
    for (const Case& c : cases) {
        FrameInput in;
        c.act(in);
        EXPECT_EQ(in.lastDevice, c.device) << c.what;
        EXPECT_EQ(in.carriedOver().carriedOver().lastDevice, c.device) << c.what << ", frames later";
        EXPECT_EQ(in.forGame().lastDevice, c.device) << c.what << ", as the game sees it";
        FrameInput latched;
        latched.latch(in);
        EXPECT_EQ(latched.lastDevice, c.device) << c.what << ", latched for a fixed step";
    }
}

}  // namespace
