/*
 * Checks vectors and quaternions with a separate non-fatal EXPECT_NEAR for each component, so one
 * call can report several differences and the test carries on.
 */
#pragma once
// Component-wise comparison of vectors and rotations within a tolerance.

#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

#include <gtest/gtest.h>

inline void ExpectNear(C3DVector const& actual, C3DVector const& expected, float tolerance = 1e-5f,
                       const char* label = "")
{
    EXPECT_NEAR(actual.X, expected.X, tolerance) << label;
    EXPECT_NEAR(actual.Y, expected.Y, tolerance) << label;
    EXPECT_NEAR(actual.Z, expected.Z, tolerance) << label;
}

// Compares the stored numbers: a quaternion and its negation differ here, although both stand for
// the same rotation.
inline void ExpectNear(CQuaternion const& actual, CQuaternion const& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
    EXPECT_NEAR(actual.Z, expected.Z, tolerance);
    EXPECT_NEAR(actual.W, expected.W, tolerance);
}
