#include <gtest/gtest.h>

#include "runtime/math.h"
#include "support/test_world.h"

using namespace tumble;

namespace {

using testsupport::expectNear;

TEST(Math, EulerRoundTripsInZeroTo360) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},      {{90, 0, 0}, {90, 0, 0}},     {{0, 90, 0}, {0, 90, 0}},
        {{0, 0, 90}, {0, 0, 90}},    {{-90, 0, 0}, {270, 0, 0}},   {{10, 20, 30}, {10, 20, 30}},
        {{0, -45, 0}, {0, 315, 0}},  {{30, 200, 350}, {30, 200, 350}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in.x << " " << c.in.y << " " << c.in.z);
        expectNear(Quat::euler(c.in).toEuler(), c.out);
    }
}

TEST(Math, EulerComposesZThenXThenY) {
    // z first: +x turns to +y; then x by 90: +y turns to +z; then y by 90: +z turns to +x.
    Quat q = Quat::euler({90, 90, 90});
    expectNear(q * Vec3{1, 0, 0}, {1, 0, 0});
    // Against the explicit product.
    Quat explicitProduct = Quat::angleAxis(90, {0, 1, 0}) * Quat::angleAxis(90, {1, 0, 0}) * Quat::angleAxis(90, {0, 0, 1});
    expectNear(q * Vec3{0.3f, 0.5f, 0.7f}, explicitProduct * Vec3{0.3f, 0.5f, 0.7f});
}

TEST(Math, RotationSense) {
    // A positive angle about +x carries +y toward +z; about +z carries +x toward +y.
    expectNear(Quat::angleAxis(90, {1, 0, 0}) * Vec3{0, 1, 0}, {0, 0, 1});
    expectNear(Quat::angleAxis(90, {0, 0, 1}) * Vec3{1, 0, 0}, {0, 1, 0});
    expectNear(Quat::angleAxis(90, {0, 1, 0}) * Vec3{0, 0, 1}, {1, 0, 0});
}

TEST(Math, NormalisingTinyVectorsGivesZero) {
    EXPECT_EQ((Vec3{1e-6f, 0, 0}.normalized()), (Vec3{0, 0, 0}));
    EXPECT_EQ((Vec3{1e-5f, 0, 0}.normalized()), (Vec3{0, 0, 0}));
    expectNear(Vec3{3, 4, 0}.normalized(), {0.6f, 0.8f, 0});
}

}  // namespace
