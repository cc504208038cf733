#pragma once
// A small scene for the pivot controller, built in code on the shared test
// world (the real engine, Bullet, the Tweener), one 1/60 s frame at a time:
// a block upright on the cell at the origin (a unit box scaled to 1 x 2 x 1,
// centre at y = 1) carrying PlayerMovement, a kinematic body and a solid
// box, and an empty pivot object.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classic/player_movement.h"
#include "runtime/game_object.h"
#include "runtime/physics.h"
#include "runtime/scene.h"
#include "runtime/tweens.h"
#include "support/test_world.h"

namespace pivotworld {

using namespace tumble;
using testsupport::expectNear;

// A field of a component read through its type's table, as the dump reads it.
template <class T>
T field(const Component& c, const std::string& name) {
    const FieldInfo* f = c.type().findField(name);
    EXPECT_NE(f, nullptr) << c.type().name << " has no field " << name;
    return f ? std::get<T>(f->get(c)) : T{};
}

// Angles compared on the circle: 359.9999 is 0.
inline void expectAngles(Vec3 actual, Vec3 expected, float tolerance = 0.05f) {
    auto near = [&](float a, float e) {
        float d = std::fmod(std::fabs(a - e), 360.0f);
        EXPECT_LT(std::min(d, 360.0f - d), tolerance) << a << " vs " << e;
    };
    near(actual.x, expected.x);
    near(actual.y, expected.y);
    near(actual.z, expected.z);
}

class PivotWorld : public testsupport::TestWorld {
public:
    PivotWorld() {
        scene->beginLoad();
        pivot = scene->createObject("Pivot");
        block = scene->createObject("Block");
        block->setPosition({0, 1, 0});
        block->setLocalScale({1, 2, 1});
        block->addComponent<BoxCollider>();
        block->addComponent<RigidBody>();
        movement = block->addComponent<PlayerMovement>();
        movement->pivotObject = pivot;
    }

    // Ends the load (everything awakes, then starts) with the first frame.
    void begin() {
        if (scene->loading()) scene->endLoad();
    }

    void frame() {
        begin();
        TestWorld::frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // A press in one frame and its release, `held` frames later, `by` pixels away.
    void drag(Vec2 from, Vec2 by, int held = 2) {
        input.pointerHeld = true;
        input.pointerWentDown = true;
        input.pointerPosition = from;
        frame();
        frames(held - 1);
        release({from.x + by.x, from.y + by.y});
    }
    // A release alone (no press before it since the start).
    void release(Vec2 at) {
        input.pointerHeld = false;
        input.pointerWentUp = true;
        input.pointerPosition = at;
        frame();
    }
    // A drag in a screen direction, then enough frames for the roll's routine to end.
    void roll(char direction) {
        Vec2 by = direction == 'R' ? Vec2{200, 0} : direction == 'L' ? Vec2{-200, 0}
                : direction == 'F' ? Vec2{0, 200} : Vec2{0, -200};
        drag({500, 800}, by);
        frames(62);
    }

    GameObject *pivot = nullptr, *block = nullptr;
    PlayerMovement* movement = nullptr;
};

}  // namespace pivotworld
