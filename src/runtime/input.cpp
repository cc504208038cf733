#include "runtime/input.h"

#include <algorithm>

namespace tumble {

namespace {
constexpr std::array<std::string_view, FrameInput::kKeys> kKeyNames = {
    "Up", "Down", "Left", "Right", "W", "A", "S", "D", "Space", "Escape", "R", "F3", "F11",
};
constexpr std::array<std::string_view, 5> kPhaseNames = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
}  // namespace

std::string_view keyName(Key key) { return kKeyNames[static_cast<std::size_t>(key)]; }

std::optional<Key> keyFromName(std::string_view name) {
    auto it = std::find(kKeyNames.begin(), kKeyNames.end(), name);
    if (it == kKeyNames.end()) return std::nullopt;
    return static_cast<Key>(it - kKeyNames.begin());
}

std::string_view touchPhaseName(TouchPhase phase) { return kPhaseNames[static_cast<std::size_t>(phase)]; }

FrameInput FrameInput::carriedOver() const {
    FrameInput next;
    next.held = held;
    next.pointerHeld = pointerHeld;
    next.pointerPosition = pointerPosition;
    for (const Touch& t : touches) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        next.touches.push_back({t.id, TouchPhase::Stationary, t.position});
    }
    return next;
}

void FrameInput::pressKey(Key k) {
    auto i = static_cast<std::size_t>(k);
    if (!held[i]) wentDown[i] = true;
    held[i] = true;
}

void FrameInput::releaseKey(Key k) {
    auto i = static_cast<std::size_t>(k);
    if (held[i]) wentUp[i] = true;
    held[i] = false;
}

}  // namespace tumble
