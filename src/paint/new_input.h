#pragma once
// The cube's input in the paint-level scenes. Every frame it turns a finger
// swipe (more than 80 pixels, horizontal tests first) or a W/S/A/D key-down
// into one step of the cube-movement service, after a wall test: a ray from
// its own object along the step, 2.0 long while its `Detect2` sensor stands
// in a "Hole" volume and 1.2 otherwise. A blocked step draws a one-unit
// debug ray in the direction's colour for a second instead, and says
// CubesBlocked with the name of what the ray met (paint/paint_events.h),
// unless the cubes still move (the service would ignore the step anyway).
//
// Scene contract: `_detect2` names a Detect2 sensor (checked at load).

#include "runtime/component.h"
#include "runtime/input.h"
#include "runtime/math.h"

namespace tumble {

class Detect2;

class NewInput : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    Detect2* _detect2 = nullptr;

    void update() override;
    // What a key-down of W, S, A or D does (its log line while standing, then
    // the wall test and step), for our own keys that mean the same; other
    // keys do nothing.
    void keyStep(Key key);

    static constexpr float kSwipe = 80;
    static constexpr float kReachStanding = 2.0f;
    static constexpr float kReach = 1.2f;
    static constexpr float kRaySeconds = 1.0f;

private:
    void swipe();
    void wallTestAndStep(Vec3 direction, Color blocked);
    bool standing() const;

    Vec2 fp, lp;  // first and last point of the current touch, shared by all fingers
};

}  // namespace tumble
