// SDL events to the engine's frame input, without a window: key table,
// pixel units with y up on high-DPI screens, edges that come faster than
// frames, touches and the synthetic mouse touch.

#include <gtest/gtest.h>

#include "platform/sdl_input.h"

using namespace tumble;

namespace {

// Makes SDL events by hand, feeds them to an SdlInput and checks the frame input that comes out. A
// test calls frame() to begin a frame, hands events to handle() and reads the result within that
// same frame; the next frame() clears the edges and releases what was held back. Keys, mouse and
// fingers share that one input, and mouse and fingers also compete for the single pointer, so
// several tests count the pointer's edges as well as the touches.
SDL_Event key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL_Event is a union, so the type decides which member is filled. A `which` of SDL_TOUCH_MOUSEID
// marks an event SDL made from a touch; the default 0 stands for a real mouse.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        e.button.button = button;
    }
    return e;
}

// Positions are fractions of the window from its top left, as SDL reports fingers, not points as
// for the mouse. A device other than SDL_MOUSE_TOUCHID counts as a real touch screen.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 3) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Holds a fresh SdlInput for each test, with two pixels to a point, so forgetting the scale or the
// y flip gives visibly wrong positions.
struct InputTest : ::testing::Test {
    SdlInput in;
    // A high-DPI window: 400 x 300 points, 800 x 600 pixels.
    void SetUp() override { in.setViewport(400, 300, 800, 600); }
    // The returned reference is the live input, so events handled after this call still show in
    // it.
    const FrameInput& frame() {
        in.beginFrame();
        return in.input();
    }
    // Keeps the order of the touch list, so comparisons check that order along with the ids and
    // phases.
    std::vector<std::pair<int, TouchPhase>> phases() const {
        std::vector<std::pair<int, TouchPhase>> out;
        for (const Touch& t : in.input().touches) out.emplace_back(t.id, t.phase);
        return out;
    }
};

TEST(SdlKeys, EveryGameKeyHasOneScancode) {
    const std::pair<SDL_Scancode, Key> table[] = {
        {SDL_SCANCODE_UP, Key::Up},     {SDL_SCANCODE_DOWN, Key::Down},   {SDL_SCANCODE_LEFT, Key::Left},
        {SDL_SCANCODE_RIGHT, Key::Right}, {SDL_SCANCODE_W, Key::W},       {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_S, Key::S},       {SDL_SCANCODE_D, Key::D},         {SDL_SCANCODE_SPACE, Key::Space},
        {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_R, Key::R},     {SDL_SCANCODE_F3, Key::F3},
        {SDL_SCANCODE_F11, Key::F11},   {SDL_SCANCODE_U, Key::U},         {SDL_SCANCODE_BACKSPACE, Key::Backspace},
        {SDL_SCANCODE_RETURN, Key::Enter}, {SDL_SCANCODE_P, Key::P},
    };
    // A key added to the engine without a line in this table fails here. The keypad's Enter is a
    // second way to a key already listed, so it stands outside the count.
    ASSERT_EQ(std::size(table), FrameInput::kKeys);
    EXPECT_EQ(keyForScancode(SDL_SCANCODE_KP_ENTER), Key::Enter);
    for (auto [code, k] : table) EXPECT_EQ(keyForScancode(code), k) << SDL_GetScancodeName(code);
    EXPECT_EQ(keyForScancode(SDL_SCANCODE_Q), std::nullopt);
    EXPECT_EQ(keyForScancode(SDL_SCANCODE_LSHIFT), std::nullopt);
}

TEST_F(InputTest, KeysHoldAcrossFramesAndRepeatsAreNotNewPresses) {
    frame();
    in.handle(key(SDL_KEYDOWN, SDL_SCANCODE_UP));
    EXPECT_TRUE(in.input().keyDown(Key::Up));
    frame();
    // The system's auto-repeat arrives as another key-down event; taken as a press, it would make
    // a held key act again and again.
    in.handle(key(SDL_KEYDOWN, SDL_SCANCODE_UP, true));
    EXPECT_TRUE(in.input().key(Key::Up));
    EXPECT_FALSE(in.input().keyDown(Key::Up));
    frame();
    in.handle(key(SDL_KEYUP, SDL_SCANCODE_UP));
    EXPECT_TRUE(in.input().keyUp(Key::Up));
    EXPECT_FALSE(in.input().key(Key::Up));
    frame();
    // A tap between two frames: went down and up in the same frame.
    in.handle(key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    // Both edges of a key show in the same frame, unlike those of the pointer, whose release waits
    // for the next frame after a press.
    in.handle(key(SDL_KEYUP, SDL_SCANCODE_SPACE));
    EXPECT_TRUE(in.input().keyDown(Key::Space));
    EXPECT_TRUE(in.input().keyUp(Key::Space));
}

TEST_F(InputTest, PointerIsInPixelsFromTheBottomLeft) {
    frame();
    in.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    EXPECT_TRUE(in.input().pointerWentDown);
    // Points times two, then y flipped: x is 100 * 2 = 200 and y is 600 - 50 * 2 = 500.
    EXPECT_EQ(in.input().pointerPosition, (Vec2{200, 500}));
    frame();
    in.handle(mouse(SDL_MOUSEMOTION, 300, 250));
    in.handle(mouse(SDL_MOUSEBUTTONUP, 300, 250));
    EXPECT_TRUE(in.input().pointerWentUp);
    EXPECT_FALSE(in.input().pointerHeld);
    EXPECT_EQ(in.input().pointerPosition, (Vec2{600, 100}));
    // Only the left button is the pointer.
    frame();
    in.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT));
    EXPECT_FALSE(in.input().pointerWentDown);
}

TEST_F(InputTest, AClickWithinOneFrameShowsThePressThenTheRelease) {
    frame();
    in.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    // The motion comes after the press in the queue, so it waits with the release. If it were
    // applied at once, the press would seem to have happened at x 300 instead of 200 and might hit
    // another button.
    in.handle(mouse(SDL_MOUSEMOTION, 150, 100));
    in.handle(mouse(SDL_MOUSEBUTTONUP, 150, 100));
    EXPECT_TRUE(in.input().pointerWentDown);
    EXPECT_FALSE(in.input().pointerWentUp);
    EXPECT_EQ(in.input().pointerPosition, (Vec2{200, 400}));  // the press's position this frame
    frame();
    EXPECT_FALSE(in.input().pointerWentDown);
    EXPECT_TRUE(in.input().pointerWentUp);
    EXPECT_EQ(in.input().pointerPosition, (Vec2{300, 400}));
    ASSERT_EQ(in.pointerEdges().size(), 1u);
    EXPECT_FALSE(in.pointerEdges()[0].down);
}

TEST_F(InputTest, MouseEventsMadeFromTouchesAreIgnored) {
    frame();
    in.handle(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    // SDL may report one finger as a mouse too, and one mouse as a finger. Each copy is told by
    // its special device id; taking both would give two touches and two pointer edges for one
    // press.
    in.handle(mouse(SDL_MOUSEBUTTONDOWN, 200, 150, SDL_TOUCH_MOUSEID));
    in.handle(finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    EXPECT_EQ(phases(), (std::vector<std::pair<int, TouchPhase>>{{0, TouchPhase::Began}}));
    EXPECT_EQ(in.pointerEdges().size(), 1u);  // the finger's, not the mouse copy's
}

TEST_F(InputTest, FingersGetSmallIdsAndTheFirstOneIsThePointer) {
    frame();
    in.handle(finger(SDL_FINGERDOWN, 101, 0.25f, 0.5f));
    EXPECT_TRUE(in.input().pointerWentDown);
    EXPECT_EQ(in.input().pointerPosition, (Vec2{200, 300}));
    frame();
    in.handle(finger(SDL_FINGERDOWN, 202, 0.75f, 0.5f));
    EXPECT_FALSE(in.input().pointerWentDown);  // a second finger is not the pointer
    EXPECT_EQ(phases(), (std::vector<std::pair<int, TouchPhase>>{{0, TouchPhase::Stationary}, {1, TouchPhase::Began}}));
    frame();
    in.handle(finger(SDL_FINGERMOTION, 202, 0.75f, 0.25f));
    in.handle(finger(SDL_FINGERUP, 101, 0.25f, 0.5f));
    // The touch that ended stays in the list for this one frame, so that its end can be seen, and
    // is gone at the next.
    EXPECT_EQ(phases(), (std::vector<std::pair<int, TouchPhase>>{{0, TouchPhase::Ended}, {1, TouchPhase::Moved}}));
    EXPECT_TRUE(in.input().pointerWentUp);
    // The index is the place in the list, not the id. A quarter of the way down the window is y =
    // (1 - 0.25) * 600 = 450.
    EXPECT_EQ(in.input().touches[1].position, (Vec2{600, 450}));
    frame();
    EXPECT_EQ(phases(), (std::vector<std::pair<int, TouchPhase>>{{1, TouchPhase::Stationary}}));
    // The freed id is given again.
    in.handle(finger(SDL_FINGERDOWN, 303, 0.5f, 0.5f));
    // The new finger takes the lowest free id, 0, but goes to the end of the list, so ids need not
    // rise along it.
    EXPECT_EQ(phases(), (std::vector<std::pair<int, TouchPhase>>{{1, TouchPhase::Stationary}, {0, TouchPhase::Began}}));
}

TEST_F(InputTest, FastFingersShowEveryPhaseOneFrameEach) {
    frame();
    in.handle(finger(SDL_FINGERDOWN, 1, 0.125f, 0.1f));
    in.handle(finger(SDL_FINGERMOTION, 1, 0.25f, 0.1f));
    in.handle(finger(SDL_FINGERMOTION, 1, 0.375f, 0.1f));
    in.handle(finger(SDL_FINGERUP, 1, 0.375f, 0.1f));
    std::vector<std::pair<TouchPhase, float>> seen;
    // Reads before it advances, as the first phase belongs to the frame the events came in. The
    // two motions merge into one, which shows the last place, 0.375 * 800 = 300; the fourth round
    // finds no touch left.
    for (int f = 0; f < 4; ++f) {
        for (const Touch& t : in.input().touches) seen.emplace_back(t.phase, t.position.x);
        frame();
    }
    EXPECT_EQ(seen, (std::vector<std::pair<TouchPhase, float>>{
                        {TouchPhase::Began, 100}, {TouchPhase::Moved, 300}, {TouchPhase::Ended, 300}}));
}

TEST_F(InputTest, LosingFocusCancelsTouches) {
    frame();
    in.handle(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    frame();
    // The canceled phase shows in the current frame, and the touch leaves the list at the next.
    // The pointer is let go without a release edge.
    in.cancelTouches();
    EXPECT_EQ(phases(), (std::vector<std::pair<int, TouchPhase>>{{0, TouchPhase::Canceled}}));
    EXPECT_FALSE(in.input().pointerHeld);
    EXPECT_FALSE(in.input().pointerWentUp);  // a cancel is not a release (no swipe from it)
    frame();
    EXPECT_TRUE(in.input().touches.empty());
    // The finger's id was dropped with the cancel, so a motion without a new finger-down has no
    // touch to move.
    in.handle(finger(SDL_FINGERMOTION, 1, 0.7f, 0.5f));  // late events of that finger change nothing
    EXPECT_TRUE(in.input().touches.empty());
}

TEST_F(InputTest, AMouseDragDrivesOneSyntheticTouchButThePointerOnce) {
    frame();
    in.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 290));
    EXPECT_EQ(phases(), (std::vector<std::pair<int, TouchPhase>>{{SdlInput::kMouseTouchId, TouchPhase::Began}}));
    // The synthetic touch must not move the pointer a second time: one press, one edge.
    EXPECT_EQ(in.pointerEdges().size(), 1u);
    frame();
    in.handle(mouse(SDL_MOUSEMOTION, 60, 290));
    EXPECT_EQ(phases(), (std::vector<std::pair<int, TouchPhase>>{{SdlInput::kMouseTouchId, TouchPhase::Moved}}));
    // From (60, 290) in points: x is 60 * 2 = 120 and y is 600 - 290 * 2 = 20.
    EXPECT_EQ(in.input().touches[0].position, (Vec2{120, 20}));
    frame();
    EXPECT_EQ(phases(), (std::vector<std::pair<int, TouchPhase>>{{SdlInput::kMouseTouchId, TouchPhase::Stationary}}));
    in.handle(mouse(SDL_MOUSEBUTTONUP, 60, 290));
    EXPECT_EQ(phases(), (std::vector<std::pair<int, TouchPhase>>{{SdlInput::kMouseTouchId, TouchPhase::Ended}}));
    EXPECT_EQ(in.pointerEdges().size(), 1u);
    frame();
    EXPECT_TRUE(in.input().touches.empty());
    // A real finger that goes down while the mouse is held is not the pointer.
    in.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    in.handle(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    // The one edge is the mouse's press. The finger found the pointer taken, so it adds none.
    EXPECT_EQ(in.pointerEdges().size(), 1u);
}

}  // namespace
