// World shapes of colliders and exact ray distances to them, without a
// physics engine (tests/physics casts the same rays through Bullet).

#include <gtest/gtest.h>

#include <optional>

#include "runtime/physics.h"
#include "support/test_world.h"

using namespace tumble;

namespace {

GameObject::Pose at(Vec3 position, Vec3 euler = {}, Vec3 scale = {1, 1, 1}) {
    return {position, Quat::euler(euler), scale};
}

TEST(WorldShape, FieldsScaleAndTurnWithTheObject) {
    // A box of size (1, 2, 1) offset 1 along local z, on an object scaled
    // (2, 1, 3) and turned 90 degrees about y: local z points along world x.
    WorldShape box = WorldShape::of({0, 0, 1}, {1, 2, 1}, 0, false, at({5, 0, 0}, {0, 90, 0}, {2, 1, 3}));
    testsupport::expectNear(box.center, {8, 0, 0});
    testsupport::expectNear(box.halfExtents, {1, 1, 1.5f});
    // A sphere takes the largest scale axis, and a negative scale counts by its size.
    WorldShape ball = WorldShape::of({}, {}, 0.5f, true, at({}, {}, {1, -4, 2}));
    EXPECT_FLOAT_EQ(ball.radius, 2.0f);
}

TEST(WorldShape, RaysMeasureToTheSurfaceAndSkipAShapeHoldingTheOrigin) {
    WorldShape cube = WorldShape::of({}, {2, 2, 2}, 0, false, at({0, 0, 0}));
    WorldShape turned = WorldShape::of({}, {2, 2, 2}, 0, false, at({0, 0, 0}, {0, 45, 0}));
    WorldShape ball = WorldShape::of({}, {}, 1, true, at({0, 0, 0}));
    struct Case {
        const char* what;
        const WorldShape& shape;
        Vec3 origin, direction;
        std::optional<float> distance;
    } cases[] = {
        {"box straight on", cube, {0, 5, 0}, {0, -1, 0}, 4.0f},
        {"box, origin on its face", cube, {0, 1, 0}, {0, 1, 0}, std::nullopt},
        {"box, origin inside", cube, {0.5f, 0, 0}, {1, 0, 0}, std::nullopt},
        {"box missed beside it", cube, {1.5f, 5, 0}, {0, -1, 0}, std::nullopt},
        {"box, pointing away", cube, {0, 5, 0}, {0, 1, 0}, std::nullopt},
        {"turned box meets its edge", turned, {5, 0, 0}, {-1, 0, 0}, 5.0f - 1.41421356f},
        {"sphere straight on", ball, {0, 0, -3}, {0, 0, 1}, 2.0f},
        {"sphere grazed", ball, {1, 5, 0}, {0, -1, 0}, 5.0f},
        {"sphere missed", ball, {1.01f, 5, 0}, {0, -1, 0}, std::nullopt},
        {"sphere, origin inside", ball, {0, 0.5f, 0}, {0, 1, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<float> d = c.shape.rayDistance(c.origin, c.direction);
        ASSERT_EQ(d.has_value(), c.distance.has_value());
        if (d) {
            EXPECT_NEAR(*d, *c.distance, 1e-4f);
        }
    }
}

}  // namespace
