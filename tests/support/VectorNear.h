#pragma once
// Component-wise comparison of vectors within a tolerance.

#include "framework/math/Vector.h"

#include <gtest/gtest.h>

inline void ExpectNear(C3DVector const& actual, C3DVector const& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
    EXPECT_NEAR(actual.Z, expected.Z, tolerance);
}
