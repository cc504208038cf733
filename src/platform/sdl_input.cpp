/*
 * Collects SDL key, text, mouse and finger events into one FrameInput per frame. beginFrame() has
 * to run before the frame's events reach handle(): it clears the last frame's edges and then lands
 * what was held back. Fingers go through fingerEvent(), which either applies a phase at once or
 * queues it behind the one already showing, while the mouse pointer has its own pending move and
 * release. setViewport() supplies the sizes by which both kinds of position are turned into
 * drawable pixels.
 */
#include "platform/sdl_input.h"

#include <algorithm>
#include <utility>

namespace tumble {

namespace {

constexpr std::pair<SDL_Scancode, Key> kKeyTable[] = {
    {SDL_SCANCODE_UP, Key::Up},       {SDL_SCANCODE_DOWN, Key::Down},     {SDL_SCANCODE_LEFT, Key::Left},
    {SDL_SCANCODE_RIGHT, Key::Right}, {SDL_SCANCODE_W, Key::W},           {SDL_SCANCODE_A, Key::A},
    {SDL_SCANCODE_S, Key::S},         {SDL_SCANCODE_D, Key::D},           {SDL_SCANCODE_SPACE, Key::Space},
    {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_R, Key::R},         {SDL_SCANCODE_F3, Key::F3},
    {SDL_SCANCODE_F11, Key::F11},     {SDL_SCANCODE_U, Key::U},           {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_RETURN, Key::Enter}, {SDL_SCANCODE_KP_ENTER, Key::Enter}, {SDL_SCANCODE_P, Key::P},
};

}  // namespace

std::optional<Key> keyForScancode(SDL_Scancode code) {
    for (auto [sdl, key] : kKeyTable)
        if (sdl == code) return key;
    return std::nullopt;
}

void SdlInput::setViewport(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    // At least 1, so that mousePixels() never divides by zero, whatever size a window reports.
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    drawableWidth_ = std::max(1, drawableWidth);
    drawableHeight_ = std::max(1, drawableHeight);
}

// With an 800 x 600 window drawn at 1600 x 1200, the mouse at (100, 50) gives (200, 1100): both
// axes double, then y is flipped.
Vec2 SdlInput::mousePixels(int x, int y) const {
    float sx = float(drawableWidth_) / float(windowWidth_);
    float sy = float(drawableHeight_) / float(windowHeight_);
    return {float(x) * sx, float(drawableHeight_) - float(y) * sy};
}

// Finger positions come from SDL as fractions of the window, y down, so (0.25, 0.25) on 1600 x
// 1200 gives (400, 900).
Vec2 SdlInput::touchPixels(float x, float y) const {
    return {x * float(drawableWidth_), (1.0f - y) * float(drawableHeight_)};
}

void SdlInput::beginFrame() {
    input_ = input_.carriedOver();
    // The move lands before the release, so a quick drag ends with the release at its own
    // position.
    if (pendingPointerMove_) input_.movePointer(*std::exchange(pendingPointerMove_, std::nullopt));
    if (pendingPointerUp_) input_.releasePointer(*std::exchange(pendingPointerUp_, std::nullopt));
    // Fingers whose Ended/Canceled showed last frame are gone from input_ now.
    std::erase_if(fingers_, [this](const Finger& f) { return f.queue.empty() && !touch(f.id); });
    // One phase a frame for each finger: a touch that went down, moved and lifted within one frame
    // shows Began, then Moved, then Ended over three frames.
    for (Finger& f : fingers_) {
        if (f.queue.empty()) continue;
        auto [phase, position] = f.queue.front();
        f.queue.pop_front();
        applyPhase(f, phase, position);
    }
}

Touch* SdlInput::touch(int id) { return input_.touch(id); }

// The lowest id that neither a touch in input_ nor a tracked finger holds: with 0 and 2 taken it
// gives 1. Both lists are checked because touches can also be added through state(). Ids start at
// 0, clear of the mouse's -1.
int SdlInput::freeTouchId() const {
    for (int id = 0;; ++id) {
        bool used = std::any_of(input_.touches.begin(), input_.touches.end(), [id](const Touch& t) { return t.id == id; }) ||
                    std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; });
        if (!used) return id;
    }
}

// Passes over a finger whose end is queued or showing, so the same SDL finger going down again
// starts a new touch instead of adding to the old one. The pointer leads into fingers_ and is good
// only until that vector changes.
SdlInput::Finger* SdlInput::findFinger(SDL_TouchID device, SDL_FingerID finger) {
    for (Finger& f : fingers_) {
        bool ending = !f.queue.empty() && (f.queue.back().first == TouchPhase::Ended ||
                                           f.queue.back().first == TouchPhase::Canceled);
        Touch* t = touch(f.id);
        bool ended = t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) && f.queue.empty();
        if (f.device == device && f.finger == finger && !ending && !ended) return &f;
    }
    return nullptr;
}

void SdlInput::fingerDown(SDL_TouchID device, SDL_FingerID finger, Vec2 position) {
    Finger f;
    f.device = device;
    f.finger = finger;
    bool mouse = device == SDL_MOUSE_TOUCHID && finger == kMouseTouchId;
    f.id = mouse ? kMouseTouchId : freeTouchId();
    f.position = position;
    // The mouse already drives the pointer; its touch must not do it twice.
    input_.beginTouch(f.id, position, !mouse);
    fingers_.push_back(std::move(f));
}

void SdlInput::applyPhase(Finger& f, TouchPhase phase, Vec2 position) {
    if (!touch(f.id)) return;
    f.position = position;
    input_.setTouchPhase(f.id, phase, position);
}

// Applies the phase now if the touch has shown nothing yet this frame, else queues it. Began at A
// followed by moves to B and C and a lift at D, all in one frame, leaves Began showing and the
// queue holding Moved C, Ended D.
void SdlInput::fingerEvent(Finger& f, TouchPhase phase, Vec2 position) {
    Touch* t = touch(f.id);
    TouchPhase now = t ? t->phase : TouchPhase::Stationary;
    if (f.queue.empty() && now == TouchPhase::Stationary) return applyPhase(f, phase, position);
    // Consecutive moves fold into one: only the latest position matters.
    if (phase == TouchPhase::Moved) {
        // The move showing this frame has not been read as final yet, so its position is simply
        // brought up to date.
        if (f.queue.empty() && now == TouchPhase::Moved) return applyPhase(f, phase, position);
        if (!f.queue.empty() && f.queue.back().first == TouchPhase::Moved) {
            f.queue.back().second = position;
            return;
        }
    }
    f.queue.emplace_back(phase, position);
}

void SdlInput::cancelTouches() {
    for (Finger& f : fingers_) {
        bool ending = !f.queue.empty() && (f.queue.back().first == TouchPhase::Ended ||
                                           f.queue.back().first == TouchPhase::Canceled);
        Touch* t = touch(f.id);
        if (ending || !t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) continue;
        // Cancels at the latest position known, which is the last queued one if phases are
        // waiting. The cancel itself may wait behind them.
        fingerEvent(f, TouchPhase::Canceled, f.queue.empty() ? f.position : f.queue.back().second);
    }
}

void SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Key repeats are dropped, so a key held down counts as one press.
            if (e.key.repeat) break;
            auto key = keyForScancode(e.key.keysym.scancode);
            if (!key) break;
            if (e.type == SDL_KEYDOWN) input_.pressKey(*key);
            else input_.releaseKey(*key);
            break;
        }
        case SDL_TEXTINPUT: input_.typed += e.text.text; break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vec2 p = mousePixels(e.motion.x, e.motion.y);
            // In the frame of a press the pointer stays where it went down, so a
            // swipe made between two frames still has its length.
            if (input_.pointerWentDown && input_.pointerHeld) pendingPointerMove_ = p;
            else if (!pendingPointerUp_) input_.movePointer(p);
            // The touch defers its phases in its own queue, apart from the pointer's pending
            // values. With no button down there is no such finger, and a hovering mouse moves the
            // pointer alone.
            if (Finger* f = findFinger(SDL_MOUSE_TOUCHID, kMouseTouchId)) fingerEvent(*f, TouchPhase::Moved, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // A press is ignored while the pointer is already held, by a finger for instance, or
            // while its release still waits for the next frame.
            if (input_.pointerHeld || pendingPointerUp_) break;
            Vec2 p = mousePixels(e.button.x, e.button.y);
            input_.pressPointer(p);
            if (!findFinger(SDL_MOUSE_TOUCHID, kMouseTouchId)) fingerDown(SDL_MOUSE_TOUCHID, kMouseTouchId, p);
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Vec2 p = mousePixels(e.button.x, e.button.y);
            if (input_.pointerHeld && !pendingPointerUp_) {
                if (input_.pointerWentDown) pendingPointerUp_ = p;  // let the press show for one frame
                else input_.releasePointer(p);
            }
            // Outside the pointer check above, so the mouse's touch ends even when the pointer was
            // not held.
            if (Finger* f = findFinger(SDL_MOUSE_TOUCHID, kMouseTouchId)) fingerEvent(*f, TouchPhase::Ended, p);
            break;
        }
        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            if (findFinger(e.tfinger.touchId, e.tfinger.fingerId)) break;
            fingerDown(e.tfinger.touchId, e.tfinger.fingerId, touchPixels(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            Finger* f = findFinger(e.tfinger.touchId, e.tfinger.fingerId);
            // No live touch to continue: after cancelTouches(), for example, a finger still on the
            // screen is ignored until it goes down again.
            if (!f) break;
            fingerEvent(*f, e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved,
                        touchPixels(e.tfinger.x, e.tfinger.y));
            break;
        }
        default: break;
    }
}

}  // namespace tumble
