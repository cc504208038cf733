#pragma once
// Turns SDL events into the engine's per-frame input (runtime/input.h).
//
// Positions are drawable pixels from the bottom-left corner, y up, on a
// high-DPI screen too (window points are scaled to pixels), so the game's
// swipe distances are in the same units as the picture.
//
// The pointer is mouse button 0, or the first real touch (the one that went
// down while no other finger was on the screen; the rule is FrameInput's,
// shared with scripted touches). A left-button drag also
// drives one synthetic touch with id kMouseTouchId that never feeds the
// pointer again. SDL's own mouse events made from touches (SDL_TOUCH_MOUSEID)
// and touch events made from the mouse (SDL_MOUSE_TOUCHID) are ignored, so
// nothing counts twice.
//
// No edge is lost when events come faster than frames: a finger that begins
// and moves or ends within one frame reports Began in that frame and the rest
// in the frames after, one phase a frame; the pointer stays at its press
// position for the frame it went down in and reports its moves and release
// in the next frame.

#include <SDL.h>

#include <deque>
#include <optional>
#include <vector>

#include "runtime/input.h"

namespace tumble {

// The engine key for an SDL scancode (keys by position, so W A S D sit
// where they are on any keyboard layout).
std::optional<Key> keyForScancode(SDL_Scancode code);

class SdlInput {
public:
    static constexpr int kMouseTouchId = -1;

    // The window's size in points and its drawable size in pixels.
    void setViewport(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // Starts the next frame: per-frame edges clear, held keys and the pointer
    // stay, touches turn Stationary, then each deferred touch phase lands.
    void beginFrame();
    void handle(const SDL_Event& event);
    // Every touch still on the screen ends as Canceled (the window lost focus).
    void cancelTouches();

    const FrameInput& input() const { return input_; }
    // The same, for scripted events applied on top of what SDL delivered.
    FrameInput& state() { return input_; }
    // The pointer's presses and releases in this frame, in order (buttons use them).
    const std::vector<PointerEdge>& pointerEdges() const { return input_.pointerEdges; }

private:
    struct Finger {
        SDL_TouchID device = 0;
        SDL_FingerID finger = 0;
        int id = 0;
        Vec2 position;
        std::deque<std::pair<TouchPhase, Vec2>> queue;  // phases waiting for later frames
    };

    Vec2 mousePixels(int x, int y) const;
    Vec2 touchPixels(float x, float y) const;
    int freeTouchId() const;
    Touch* touch(int id);
    Finger* findFinger(SDL_TouchID device, SDL_FingerID finger);
    void fingerDown(SDL_TouchID device, SDL_FingerID finger, Vec2 position);
    void fingerEvent(Finger& f, TouchPhase phase, Vec2 position);
    void applyPhase(Finger& f, TouchPhase phase, Vec2 position);

    FrameInput input_;
    std::vector<Finger> fingers_;
    std::optional<Vec2> pendingPointerUp_, pendingPointerMove_;
    int windowWidth_ = 1, windowHeight_ = 1, drawableWidth_ = 1, drawableHeight_ = 1;
};

}  // namespace tumble
