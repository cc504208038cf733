/*
 * Turns the scene's widgets into a flat list of pixel rectangles and finds the button under a
 * pointer. layoutWidgets() looks for canvases, and walk() places each object before its children,
 * so later items count as lying on top and the hit tests search from the back.
 * PointerButtons::apply() runs the frame's pointer edges against that list and presses a button on
 * release. widgetRect() places a single object by way of its parents, without a list.
 */
#include "platform/widget_layout.h"

#include <algorithm>
#include <utility>

#include "runtime/input.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"

namespace tumble {

namespace {

// Pixels per reference unit. For a 360 by 640 reference on a 1280 by 720 screen, "shorter" gives
// 720 / 360 = 2, and otherwise the tighter axis decides: min(3.56, 1.125) = 1.125. A reference
// side of zero or less takes the screen's own.
float canvasScale(const Canvas& canvas, float width, float height) {
    float rw = canvas.referenceSize.x > 0 ? canvas.referenceSize.x : width;
    float rh = canvas.referenceSize.y > 0 ? canvas.referenceSize.y : height;
    if (canvas.scaleBy == "shorter") return std::min(width, height) / std::min(rw, rh);
    return std::min(width / rw, height / rh);
}

// Anchors are fractions of the parent; size is added to the span between them, and offset moves
// the centre, both in scaled units. In a parent 400 wide, anchors 0 and 1 with size -40 at scale 2
// give 400 - 80 = 320, from 40 to 360.
PixelRect place(const PixelRect& parent, const ScreenRect& r, float scale) {
    float ax0 = parent.x0 + r.anchorMin.x * parent.width();
    float ax1 = parent.x0 + r.anchorMax.x * parent.width();
    float ay0 = parent.y0 + r.anchorMin.y * parent.height();
    float ay1 = parent.y0 + r.anchorMax.y * parent.height();
    float w = (ax1 - ax0) + r.size.x * scale;
    float h = (ay1 - ay0) + r.size.y * scale;
    float cx = (ax0 + ax1) / 2 + r.offset.x * scale;
    float cy = (ay0 + ay1) / 2 + r.offset.y * scale;
    return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

template <class T> const T* enabledComponent(const GameObject& o) {
    const T* c = o.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

// The cell of `child` in its parent's grid, or false when the parent has no grid or the child is not in it.
bool gridCell(const GameObject& parent, const PixelRect& parentRect, const GameObject& child, float scale,
              PixelRect& out) {
    const auto* grid = enabledComponent<GridLayout>(parent);
    if (!grid || !child.activeSelf()) return false;
    int n = 0, index = -1;
    for (const GameObject* c : grid->cells) {
        // Hidden children take no number, so the cells after them close up.
        if (!c || !c->activeSelf() || c->parent() != &parent) continue;
        if (c == &child) index = n;
        ++n;
    }
    if (index < 0) return false;
    float x0 = parentRect.x0 + grid->marginLeft * scale, x1 = parentRect.x1 - grid->marginRight * scale;
    float y0 = parentRect.y0 + grid->marginBottom * scale, y1 = parentRect.y1 - grid->marginTop * scale;
    // Margins wider than the parent would otherwise give cells of zero or negative size.
    float w = std::max(x1 - x0, 1.0f), h = std::max(y1 - y0, 1.0f);
    // As many columns as make the cells largest (the fewest, among equals).
    float limit = grid->maxCell > 0 ? grid->maxCell * scale : 1e9f;
    int columns = 1;
    float cell = 0;
    for (int c = 1; c <= n; ++c) {
        // Rounded up: seven children in three columns need (7 + 2) / 3 = 3 rows.
        int rows = (n + c - 1) / c;
        float size = std::min({w / float(c), h / float(rows), limit});
        // Five children in 300 by 200 give cells of 40, 66.7, 100, 75 and 60 for one to five
        // columns, so three win. The small margin keeps rounding noise from choosing more columns
        // for an equal size.
        if (size > cell + 1e-3f) {
            cell = size;
            columns = c;
        }
    }
    int rows = (n + columns - 1) / columns;
    int row = index / columns, column = index % columns;
    // With five children in three columns, the last row holds 5 - 3 = 2, so it starts half a cell
    // further in than the full row.
    int inRow = row == rows - 1 ? n - row * columns : columns;  // the last row is centred on its own
    float left = (x0 + x1) / 2 - float(inRow) * cell / 2, top = (y0 + y1) / 2 + float(rows) * cell / 2;
    // gap is a share of the cell, half of it taken from each side: 0.1 of a 100 pixel cell leaves
    // 90. The clamp keeps some of the cell visible.
    float pad = cell * std::clamp(grid->gap, 0.0f, 0.9f) / 2;
    // y grows upwards, so rows count down from the top edge.
    float cx0 = left + float(column) * cell, cy1 = top - float(row) * cell;
    out = {cx0 + pad, cy1 - cell + pad, cx0 + cell - pad, cy1 - pad};
    return true;
}

PixelRect childRect(const GameObject* parent, const PixelRect& parentRect, const GameObject& child, float scale) {
    PixelRect cell;
    // A grid cell wins over the child's own ScreenRect; a child with neither fills its parent.
    if (parent && gridCell(*parent, parentRect, child, scale, cell)) return cell;
    if (const auto* r = enabledComponent<ScreenRect>(child)) return place(parentRect, *r, scale);
    return parentRect;
}

void walk(GameObject& object, const PixelRect& parentRect, float scale, const Button* owner, WidgetLayout& out) {
    if (!object.activeInHierarchy()) return;
    PixelRect rect = childRect(object.parent(), parentRect, object, scale);
    // The nearest button is passed down, so a picture inside it counts as that button. A disabled
    // one becomes owner too, and the hit tests then answer null.
    if (const auto* b = object.getComponent<Button>()) owner = b;
    const Image* image = enabledComponent<Image>(object);
    const Text* text = enabledComponent<Text>(object);
    bool isButton = object.getComponent<Button>() != nullptr;
    // A button without picture or text still gets an item, or it could not be hit.
    if (image || text || isButton) out.items.push_back({&object, rect, scale, image, text, owner});
    for (GameObject* child : object.children()) walk(*child, rect, scale, owner, out);
}

}  // namespace

void layoutWidgets(const Scene& scene, float width, float height, WidgetLayout& out) {
    out.items.clear();
    PixelRect screen{0, 0, width, height};
    // Depth first from each root; a canvas starts a widget tree (nested canvases too).
    std::vector<GameObject*> stack(scene.roots().rbegin(), scene.roots().rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        if (const auto* canvas = enabledComponent<Canvas>(*o)) {
            walk(*o, screen, canvasScale(*canvas, width, height), nullptr, out);
            // walk() has placed everything below the canvas; stacking its children as well could
            // list widgets twice.
            continue;
        }
        // Pushed in reverse, so that the stack gives them back in child order.
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }
}

bool widgetRect(const GameObject& object, float width, float height, PixelRect& out) {
    std::vector<const GameObject*> chain;
    const Canvas* canvas = nullptr;
    for (const GameObject* o = &object; o; o = o->parent()) {
        chain.push_back(o);
        if ((canvas = enabledComponent<Canvas>(*o))) break;
    }
    // No enabled canvas above the object: it has no place on the screen, and out stays as it was.
    if (!canvas) return false;
    float scale = canvasScale(*canvas, width, height);
    PixelRect rect{0, 0, width, height};
    // The chain runs from the object up to the canvas, so it is read backwards, and the reverse
    // iterator's previous entry is the parent just placed.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        rect = childRect(it == chain.rbegin() ? nullptr : *(it - 1), rect, **it, scale);
    out = rect;
    return true;
}

GameObject* WidgetLayout::buttonAt(Vec2 p) const {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // Plain text lets the pointer through, while an image outside any button stops it and
        // shields what lies beneath.
        bool blocks = it->image || it->object->getComponent<Button>();
        if (!blocks || !it->rect.contains(p)) continue;
        const Button* b = it->owner;
        if (!b || !b->interactable || !b->isActiveAndEnabled()) return nullptr;
        return &b->gameObject();
    }
    return nullptr;
}

GameObject* WidgetLayout::greyedButtonAt(Vec2 p) const {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        bool blocks = it->image || it->object->getComponent<Button>();
        if (!blocks || !it->rect.contains(p)) continue;
        const Button* b = it->owner;
        // The same search as buttonAt() with the opposite test, so at one point at most one of the
        // two finds a button.
        if (!b || b->interactable || !b->isActiveAndEnabled()) return nullptr;
        return &b->gameObject();
    }
    return nullptr;
}

void PointerButtons::apply(Scene& scene, FrameInput& input, float width, float height, std::size_t from) {
    // With no new edges the layout is not rebuilt, and a held button stays held.
    if (from >= input.pointerEdges.size()) return;
    layoutWidgets(scene, width, height, layout_);
    for (std::size_t i = from; i < input.pointerEdges.size(); ++i) {
        const PointerEdge edge = input.pointerEdges[i];
        GameObject* under = layout_.buttonAt(edge.position);
        if (edge.down) {
            // A press only remembers its target; the button acts on release, if the pointer is
            // still over it.
            held_ = under;
            greyed_ = under ? nullptr : layout_.greyedButtonAt(edge.position);
            if (under) input.givePressToButton(i);
            continue;
        }
        // Compared by address only: the held object may be gone by now.
        bool same = under && under == held_;
        held_ = nullptr;
        GameObject* greyed = std::exchange(greyed_, nullptr);
        if (!same) {
            // A refusal needs press and release on the same greyed button; one that became usable
            // in between is neither pressed nor refused.
            if (greyed && !under && layout_.greyedButtonAt(edge.position) == greyed)
                scene.events().post(ButtonRefused{greyed});
            continue;
        }
        scene.press(*under);
        layoutWidgets(scene, width, height, layout_);  // the press may change panels
    }
}

}  // namespace tumble
