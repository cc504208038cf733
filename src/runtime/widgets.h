#pragma once
// Screen widgets. A ScreenRect places an object on its canvas: anchors are
// fractions of the parent rectangle (0,0 bottom-left .. 1,1 top-right), the
// offset moves the rectangle's centre in canvas units, and size adds to the
// anchored span. The canvas is `referenceSize` units and scales with the
// window. Hidden panels are inactive objects.

#include <string>
#include <vector>

#include "runtime/component.h"
#include "runtime/math.h"

namespace tumble {

class Canvas : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }
    Vec3 referenceSize{1080, 1920, 0};  // canvas units (x, y)
    // "fit": the whole reference size fits the window (scale = the smaller of
    // width / x and height / y). "shorter": the window's shorter side spans
    // the reference's shorter side, so text keeps its size whether the
    // window is portrait or landscape; a layout for it keeps its centred
    // content within a square of that side and anchors bars to the edges.
    std::string scaleBy = "fit";
};

// Lays out the active objects of `cells` (children of its object, in list
// order) as a grid of square cells filling the object's rect less the
// margins, with as many columns as make the cells largest; each cell is at
// most `maxCell` canvas units and `gap` of it is space. Other children keep
// their own rects.
class GridLayout : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }
    std::vector<GameObject*> cells;
    float marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;  // canvas units
    float maxCell = 200;
    float gap = 0.18f;
};

class ScreenRect : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }
    Vec3 anchorMin{0.5f, 0.5f, 0};
    Vec3 anchorMax{0.5f, 0.5f, 0};
    Vec3 offset;             // centre offset, canvas units
    Vec3 size{100, 100, 0};  // canvas units added to the anchored span
};

class Text : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }
    std::string text;
    float fontSize = 48;  // canvas units
    Color color{0, 0, 0, 1};
    std::string alignment = "center";  // "left", "center" or "right"
};

class Image : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }
    Color color;
    float cornerRadius = 0;  // canvas units
};

// Pressing an enabled button makes its object the current selection, then
// calls `operation` on the components of `target` that have it.
class Button : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }
    bool interactable = true;
    GameObject* target = nullptr;
    std::string operation;
};

// A game event (runtime/events.h): the pointer pressed and released a button
// that is shown but greyed (not interactable), so that the game can knock as
// it does for any refused move. The press itself still reaches no operation.
struct ButtonRefused {
    GameObject* button = nullptr;
};

}  // namespace tumble
