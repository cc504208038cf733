#pragma once
// Places the screen widgets of a scene in window pixels, and finds the
// button under a pointer.
//
// Each active Canvas covers the whole drawable. Its scale is
// min(drawable / referenceSize) on the two axes, so a layout made for the
// reference size fits inside any window whatever its aspect: the canvas then
// spans at least the reference size in the other direction, and anchored
// panels stretch to the edges. A canvas that scales by the shorter side
// takes min(drawable) / min(referenceSize) instead. A GridLayout places the
// children it lists in cells, in place of their own rects. A rect's anchors are fractions of the parent
// rect, its size (times the scale) adds to the anchored span and its offset
// (times the scale) moves its centre; an object without a ScreenRect takes
// its parent's rect. Items come in drawing order (scene order, an object's
// Image before its Text), so the last item under a point is the topmost.

#include <cstddef>
#include <vector>

#include "runtime/math.h"

namespace tumble {

class Button;
struct FrameInput;
class GameObject;
class Image;
class Scene;
class Text;

// Pixels from the bottom-left corner, y up (the pointer's units).
struct PixelRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    Vec2 center() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
    bool contains(Vec2 p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
};

struct WidgetItem {
    GameObject* object = nullptr;
    PixelRect rect;
    float scale = 1;                 // pixels per canvas unit
    const Image* image = nullptr;    // null: none, or disabled
    const Text* text = nullptr;
    const Button* owner = nullptr;   // the button on this object or its nearest ancestor
};

struct WidgetLayout {
    std::vector<WidgetItem> items;

    // The button a press at `p` reaches: the topmost Image or Button under
    // it, passed up to the nearest Button on it or an ancestor; null when
    // that is nothing, or a button that cannot be pressed (a panel's image
    // over a button blocks it).
    GameObject* buttonAt(Vec2 p) const;
    // The button at `p` when it is shown but greyed (not interactable); null otherwise.
    GameObject* greyedButtonAt(Vec2 p) const;
};

// Lays out every active widget of the scene on a drawable of `width` x `height` pixels.
void layoutWidgets(const Scene& scene, float width, float height, WidgetLayout& out);

// The rect of one object (null when it is not under an active canvas), for tests and tools.
bool widgetRect(const GameObject& object, float width, float height, PixelRect& out);

// Buttons worked with the pointer, the way desktop and phone buttons behave,
// one rule for the window and for scripted runs: a press that lands on an
// enabled button belongs to that button (the game never sees the press or
// its release), and the button is pressed through Scene::press when the
// pointer comes up on it again; a drag off it cancels. A press and release
// on a greyed button (shown, not interactable) says ButtonRefused instead.
class PointerButtons {
public:
    // Works through input.pointerEdges from index `from` on, on a screen of
    // `width` x `height` pixels.
    void apply(Scene& scene, FrameInput& input, float width, float height, std::size_t from = 0);
    // The button the pointer went down on, while it is held.
    const GameObject* held() const { return held_; }

private:
    const GameObject* held_ = nullptr;
    GameObject* greyed_ = nullptr;  // the greyed button the pointer went down on
    WidgetLayout layout_;
};

}  // namespace tumble
