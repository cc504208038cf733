#pragma once
// The one test world (support/scene_world.h: a scene on the real backends,
// frame stepping, trace queries) with the checks the tests share.

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/math.h"
#include "support/scene_world.h"

namespace testsupport {

// Expects two vectors to agree within `tolerance` on every axis.
inline void expectNear(tumble::Vec3 actual, tumble::Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The same rotation (q and -q turn alike).
inline void expectSameRotation(tumble::Quat actual, tumble::Quat expected, float tolerance = 1e-5f) {
    float dot = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, tolerance);
}

}  // namespace testsupport
