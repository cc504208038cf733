#pragma once
// The input of one frame, latched at the frame's start by a backend (the
// window) or by a scripted input file (headless runs). Positions are pixels
// from the bottom-left corner, y up.
//
// What a component sees through Component::input() depends on where it asks:
// in update() it is this frame's input; in fixedUpdate() it is the same held
// state with every edge (key went down/up, pointer press/release) since the
// last fixed step that ran, so an edge made in a frame that runs no fixed
// step reaches the next one, and no edge reaches two fixed steps. Touch
// phases are this frame's in both; read touches in update().

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/math.h"

namespace tumble {

enum class Key { Up, Down, Left, Right, W, A, S, D, Space, Escape, R, F3, F11, U, Backspace, Enter, P, Count };

// Key names as scripted input files and traces write them.
std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
std::string_view touchPhaseName(TouchPhase phase);

// What the player last played with, for words that name the controls: a
// finger on a touch screen, the mouse (or another pointer that is no finger),
// or the keyboard. None until the first press of the run.
enum class InputDevice { None, Keys, Pointer, Touch };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
};

// One press or release of the primary pointer, where it happened.
struct PointerEdge {
    static constexpr int kNoTouch = -1000000;
    bool down = false;  // false: a release
    Vec2 position;
    // For a release: where its press went down (perhaps in an earlier frame).
    Vec2 pressedAt;
    // The press landed on a button (this edge, or the press this release
    // ends): it belongs to the button, and the game never sees it.
    bool onButton = false;
    // For a press: the touch that made it (the finger acting as the pointer,
    // or the mouse's own touch), which is the button's too if the press is.
    int touch = kNoTouch;
};

struct FrameInput {
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    static constexpr int kNoTouch = PointerEdge::kNoTouch;
    std::array<bool, kKeys> held{}, wentDown{}, wentUp{};

    // The primary pointer: mouse button 0, or the first touch on a touch screen.
    // `pointerWentDown` / `pointerWentUp` sum up `pointerEdges`, which keep
    // each press and release in order with its own position (a fast flick
    // can press and release within one frame).
    bool pointerHeld = false, pointerWentDown = false, pointerWentUp = false;
    Vec2 pointerPosition;
    std::vector<PointerEdge> pointerEdges;
    // Where the pointer went down last (kept across frames).
    Vec2 pointerPressPosition;
    // The touch that also acts as the pointer, or kNoTouch.
    int pointerTouch = kNoTouch;
    // The press under way belongs to a button (kept until its release).
    bool pointerOnButton = false;
    // Touches whose press belongs to a button, kept while they are on the
    // screen: like the pointer's press, the game never sees them.
    std::vector<int> buttonTouches;

    std::vector<Touch> touches;

    // Text typed this frame (UTF-8, as the system's keyboard gives it): for
    // a text field such as the board maker's name. The keys above still go
    // down and up as well.
    std::string typed;

    // The device of the latest press: a key going down, the pointer's press,
    // a touch's Began (a finger, even one that also presses the pointer).
    // Kept across frames; the mouse's own touch leaves it at Pointer.
    InputDevice lastDevice = InputDevice::None;

    bool key(Key k) const { return held[static_cast<std::size_t>(k)]; }
    bool keyDown(Key k) const { return wentDown[static_cast<std::size_t>(k)]; }
    bool keyUp(Key k) const { return wentUp[static_cast<std::size_t>(k)]; }

    // Builds the next frame's input from this one: held keys and the pointer
    // stay, the per-frame edges clear, ended touches go and the rest become
    // Stationary until something moves them.
    FrameInput carriedOver() const;
    void pressKey(Key k);
    void releaseKey(Key k);

    void pressPointer(Vec2 position);
    void movePointer(Vec2 position) { pointerPosition = position; }
    void releasePointer(Vec2 position);
    // The press at pointerEdges[edge] landed on a button: it and its release
    // (in this frame or a later one) are the button's, and so is the touch
    // that made the press, from its Began to its end.
    void givePressToButton(std::size_t edge);

    // Touches. The first finger down while the pointer is up and no other
    // finger is on the screen also acts as the pointer: its Began presses it,
    // its moves move it, its Ended releases it, its Canceled lets go without a
    // release. `mayBePointer` false: a touch that never drives the pointer
    // (the window's mouse-made touch, when the mouse already does); begun
    // while the pointer's press of this frame has no touch, it goes with that
    // press.
    void beginTouch(int id, Vec2 position, bool mayBePointer = true);
    // Moved, Stationary, Ended or Canceled for a touch on the screen; the
    // position is kept for Stationary and Canceled. Unknown ids do nothing.
    void setTouchPhase(int id, TouchPhase phase, Vec2 position);
    void setTouchPhase(int id, TouchPhase phase);
    Touch* touch(int id);

    // The edges a game sees: everything but the presses that belong to
    // buttons and the touches that made them.
    FrameInput forGame() const;
    // Adds a later frame's edges to these and takes its held state (the view
    // fixed steps see when frames ran no fixed step in between).
    void latch(const FrameInput& later);
    void clearEdges();
};

}  // namespace tumble
