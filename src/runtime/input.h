#pragma once
// The input of one frame, latched at the frame's start by a backend (the
// window) or by a scripted input file (headless runs). Positions are pixels
// from the bottom-left corner, y up.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/math.h"

namespace tumble {

enum class Key { Up, Down, Left, Right, W, A, S, D, Space, Escape, R, F3, F11, Count };

// Key names as scripted input files and traces write them.
std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
std::string_view touchPhaseName(TouchPhase phase);

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
};

struct FrameInput {
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    std::array<bool, kKeys> held{}, wentDown{}, wentUp{};

    // The primary pointer: mouse button 0, or the first touch on a touch screen.
    bool pointerHeld = false, pointerWentDown = false, pointerWentUp = false;
    Vec2 pointerPosition;

    std::vector<Touch> touches;

    bool key(Key k) const { return held[static_cast<std::size_t>(k)]; }
    bool keyDown(Key k) const { return wentDown[static_cast<std::size_t>(k)]; }
    bool keyUp(Key k) const { return wentUp[static_cast<std::size_t>(k)]; }

    // Builds the next frame's input from this one: held keys and the pointer
    // stay, the per-frame edges clear, ended touches go and the rest become
    // Stationary until something moves them.
    FrameInput carriedOver() const;
    void pressKey(Key k);
    void releaseKey(Key k);
};

}  // namespace tumble
