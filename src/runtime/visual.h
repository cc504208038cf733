#pragma once
// What the windowed front end draws: shapes with a colour, the camera and
// the light. Headless runs keep them as plain data.

#include <string>

#include "runtime/component.h"
#include "runtime/math.h"

namespace tumble {

// A unit shape ("box", "sphere" or "quad"), scaled by the object's transform.
class Visual : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }
    std::string shape = "box";
    Color color;
    Vec3 size{1, 1, 1};  // before the object's scale
    Vec3 center;
    // The name of the look it is drawn in (runtime/look.h: a decal, a glow,
    // stripes, a motion, parts, confetti), as the game declares it; "", or a
    // name no game declares, is a plain shape. Drawing only: nothing in the
    // game reads it.
    std::string mark;
};

class Camera : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }
    float fieldOfView = 60;  // vertical, degrees
    float nearPlane = 0.1f, farPlane = 200;
    Color skyTop{0.45f, 0.62f, 0.86f, 1};
    Color skyBottom{0.86f, 0.90f, 0.96f, 1};
    // When frameSize is not zero, the renderer keeps this camera's rotation
    // and field of view but places it so that the box (frameCenter, frameSize,
    // in the space of the camera's parent) fills the part of the window the
    // screen widgets leave free, whatever the window's shape. Drawing only:
    // the object's own position is left as it is.
    Vec3 frameCenter;
    Vec3 frameSize;
};

// A directional light shining along the object's forward (+z) direction.
class Light : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }
    Color color{1, 0.97f, 0.92f, 1};
    float intensity = 1;
    float ambient = 0.35f;
};

}  // namespace tumble
