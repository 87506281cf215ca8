// Comparing vectors in tests: each component within a tolerance, the failure naming what was compared.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/math/vector3.h"

namespace TestSupport {

inline void ExpectNear(Platform::Vector3 actual, Platform::Vector3 expected, const std::string& what = {},
                       float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace TestSupport
