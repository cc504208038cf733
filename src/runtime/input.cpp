/*
 * Records key, pointer and touch events in a FrameInput and derives from it the views that others
 * read. carriedOver() starts a frame from the last one; the press, release and touch calls then
 * add edges and update the held state. givePressToButton() marks the edges a button took, and
 * forGame() returns a copy without them. latch() folds later frames into one input until
 * clearEdges() empties its edges. Pointer edges stay in order of arrival, since pairing a press
 * with its release depends on it.
 */
#include "runtime/input.h"

#include <algorithm>

namespace tumble {

namespace {
// Indexed by the value of Key, so the order must match the enum: a key added there needs its name
// at the same place here.
constexpr std::array<std::string_view, FrameInput::kKeys> kKeyNames = {
    "Up", "Down", "Left", "Right", "W", "A", "S", "D", "Space", "Escape", "R", "F3", "F11", "U", "Backspace", "Enter", "P",
};
constexpr std::array<std::string_view, 5> kPhaseNames = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
}  // namespace

// Key::Count has no entry in the table and must not be passed.
std::string_view keyName(Key key) { return kKeyNames[static_cast<std::size_t>(key)]; }

std::optional<Key> keyFromName(std::string_view name) {
    auto it = std::find(kKeyNames.begin(), kKeyNames.end(), name);
    if (it == kKeyNames.end()) return std::nullopt;
    return static_cast<Key>(it - kKeyNames.begin());
}

std::string_view touchPhaseName(TouchPhase phase) { return kPhaseNames[static_cast<std::size_t>(phase)]; }

namespace {
// Ended and Canceled touches stay in the list until carriedOver() drops them, so being in
// `touches` does not mean that a finger is down.
bool onScreen(const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; }
}  // namespace

// Starts from a default FrameInput, so whatever is not copied here, such as edges and typed text,
// begins empty. A new field that must last across frames has to be copied here too.
FrameInput FrameInput::carriedOver() const {
    FrameInput next;
    next.held = held;
    next.pointerHeld = pointerHeld;
    next.pointerPosition = pointerPosition;
    next.pointerPressPosition = pointerPressPosition;
    next.pointerOnButton = pointerOnButton;
    next.lastDevice = lastDevice;
    for (const Touch& t : touches) {
        if (!onScreen(t)) continue;
        next.touches.push_back({t.id, TouchPhase::Stationary, t.position});
        // This id and the button's are copied only along with a touch that goes on, so neither
        // outlives its touch.
        if (t.id == pointerTouch) next.pointerTouch = t.id;
        if (std::find(buttonTouches.begin(), buttonTouches.end(), t.id) != buttonTouches.end())
            next.buttonTouches.push_back(t.id);
    }
    return next;
}

void FrameInput::pressKey(Key k) {
    auto i = static_cast<std::size_t>(k);
    // A repeated press of a held key makes no second edge. Down and up within one frame leave both
    // edges set and `held` false.
    if (!held[i]) wentDown[i] = true;
    held[i] = true;
    lastDevice = InputDevice::Keys;
}

void FrameInput::releaseKey(Key k) {
    auto i = static_cast<std::size_t>(k);
    if (held[i]) wentUp[i] = true;
    held[i] = false;
}

void FrameInput::pressPointer(Vec2 position) {
    pointerHeld = true;
    pointerWentDown = true;
    pointerPosition = pointerPressPosition = position;
    pointerOnButton = false;
    pointerEdges.push_back({true, position, position, false});
    lastDevice = InputDevice::Pointer;
}

void FrameInput::releasePointer(Vec2 position) {
    pointerHeld = false;
    pointerWentUp = true;
    pointerPosition = position;
    // Reads pointerOnButton before the next line clears it: the release belongs to whoever had the
    // press.
    pointerEdges.push_back({false, position, pointerPressPosition, pointerOnButton});
    pointerOnButton = false;
}

void FrameInput::givePressToButton(std::size_t edge) {
    if (edge >= pointerEdges.size() || !pointerEdges[edge].down) return;
    pointerEdges[edge].onButton = true;
    const int t = pointerEdges[edge].touch;
    if (t != kNoTouch && std::find(buttonTouches.begin(), buttonTouches.end(), t) == buttonTouches.end())
        buttonTouches.push_back(t);
    // Looks for the release that ends this press. With edges down, up, down and `edge` 0, it marks
    // 0 and 1 and leaves the second press alone.
    for (std::size_t i = edge + 1; i < pointerEdges.size(); ++i) {
        if (pointerEdges[i].down) return;  // released and pressed again in this frame
        pointerEdges[i].onButton = true;
        return;
    }
    // No later edge: the press is still under way, unless a cancel, which adds no edge, has
    // already let the pointer go.
    pointerOnButton = pointerHeld;
}

Touch* FrameInput::touch(int id) {
    for (Touch& t : touches)
        if (t.id == id) return &t;
    return nullptr;
}

void FrameInput::beginTouch(int id, Vec2 position, bool mayBePointer) {
    bool othersDown = std::any_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.id != id && onScreen(t); });
    touches.push_back({id, TouchPhase::Began, position});
    // Set again below, after the pointer's press that a finger makes.
    if (mayBePointer) lastDevice = InputDevice::Touch;
    if (!mayBePointer) {
        // The mouse's touch, begun with the mouse press it copies.
        if (pointerHeld && !pointerEdges.empty() && pointerEdges.back().down && pointerEdges.back().touch == kNoTouch)
            pointerEdges.back().touch = id;
        return;
    }
    // A second finger, or one that lands while the mouse is held, stays a plain touch, so one
    // press never has two drivers.
    if (othersDown || pointerHeld || pointerTouch != kNoTouch) return;
    pointerTouch = id;
    pressPointer(position);
    pointerEdges.back().touch = id;
    lastDevice = InputDevice::Touch;
}

void FrameInput::setTouchPhase(int id, TouchPhase phase, Vec2 position) {
    Touch* t = touch(id);
    // A touch that has ended takes no further phase, so its pointer release cannot happen twice.
    if (!t || !onScreen(*t)) return;
    t->phase = phase;
    t->position = position;
    if (id != pointerTouch) return;
    switch (phase) {
        case TouchPhase::Moved: movePointer(position); break;
        case TouchPhase::Ended:
            releasePointer(position);
            pointerTouch = kNoTouch;
            break;
        case TouchPhase::Canceled:
            // A cancel is no release: nothing may act on it as a swipe.
            pointerHeld = false;
            pointerOnButton = false;
            pointerTouch = kNoTouch;
            break;
        default: break;
    }
}

void FrameInput::setTouchPhase(int id, TouchPhase phase) {
    if (Touch* t = touch(id)) setTouchPhase(id, phase, t->position);
}

FrameInput FrameInput::forGame() const {
    FrameInput out = *this;
    if (!buttonTouches.empty())
        std::erase_if(out.touches, [this](const Touch& t) {
            return std::find(buttonTouches.begin(), buttonTouches.end(), t.id) != buttonTouches.end();
        });
    bool any = std::any_of(pointerEdges.begin(), pointerEdges.end(), [](const PointerEdge& e) { return e.onButton; });
    // Covers a button press held over from an earlier frame too, when this frame has no edge to
    // remove.
    if (pointerOnButton) out.pointerHeld = false;
    if (!any) return out;
    std::erase_if(out.pointerEdges, [](const PointerEdge& e) { return e.onButton; });
    // The flags sum up the edges, so they are worked out again from those left: a button's press
    // and release followed by a press elsewhere still gives pointerWentDown, but not
    // pointerWentUp.
    out.pointerWentDown = std::any_of(out.pointerEdges.begin(), out.pointerEdges.end(), [](const PointerEdge& e) { return e.down; });
    out.pointerWentUp = std::any_of(out.pointerEdges.begin(), out.pointerEdges.end(), [](const PointerEdge& e) { return !e.down; });
    return out;
}

// Edges add up while held state is replaced. A key tapped in the first of two frames ends with
// wentDown and wentUp set and `held` false, so the tap is not lost.
void FrameInput::latch(const FrameInput& later) {
    for (std::size_t i = 0; i < kKeys; ++i) {
        wentDown[i] = wentDown[i] || later.wentDown[i];
        wentUp[i] = wentUp[i] || later.wentUp[i];
    }
    held = later.held;
    pointerWentDown = pointerWentDown || later.pointerWentDown;
    pointerWentUp = pointerWentUp || later.pointerWentUp;
    pointerEdges.insert(pointerEdges.end(), later.pointerEdges.begin(), later.pointerEdges.end());
    typed += later.typed;
    pointerHeld = later.pointerHeld;
    pointerPosition = later.pointerPosition;
    pointerPressPosition = later.pointerPressPosition;
    pointerTouch = later.pointerTouch;
    pointerOnButton = later.pointerOnButton;
    buttonTouches = later.buttonTouches;
    touches = later.touches;
    lastDevice = later.lastDevice;
}

void FrameInput::clearEdges() {
    wentDown.fill(false);
    wentUp.fill(false);
    pointerWentDown = pointerWentUp = false;
    pointerEdges.clear();
    typed.clear();
}

}  // namespace tumble
