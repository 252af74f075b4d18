/*
 * Tolerant comparisons that return a gtest AssertionResult, so that a failed EXPECT_TRUE prints
 * both values instead of just "false".
 */
#pragma once
// Comparisons shared by the math tests.

#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>

// Each component is compared on its own and the tolerance is inclusive. A NaN component fails,
// because its comparison is false.
inline ::testing::AssertionResult Near(C3DVector const& actual, C3DVector const& expected, float tolerance = 1e-4f)
{
    if (std::fabs(actual.X - expected.X) <= tolerance && std::fabs(actual.Y - expected.Y) <= tolerance &&
        std::fabs(actual.Z - expected.Z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.X << ", " << actual.Y << ", " << actual.Z << ") != ("
                                         << expected.X << ", " << expected.Y << ", " << expected.Z << ")";
}

// The sign matters here: q and -q are the same rotation but do not match. Use the absolute dot
// product where either sign will do.
inline ::testing::AssertionResult Near(CQuaternion const& actual, CQuaternion const& expected,
                                       float tolerance = 1e-4f)
{
    if (std::fabs(actual.X - expected.X) <= tolerance && std::fabs(actual.Y - expected.Y) <= tolerance &&
        std::fabs(actual.Z - expected.Z) <= tolerance && std::fabs(actual.W - expected.W) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.X << ", " << actual.Y << ", " << actual.Z << ", "
                                         << actual.W << ") != (" << expected.X << ", " << expected.Y << ", "
                                         << expected.Z << ", " << expected.W << ")";
}

// Angles equal modulo a full turn (so +PI and -PI match).
inline ::testing::AssertionResult SameAngle(float actual, float expected, float tolerance = 1e-4f)
{
    double const twoPi = 2.0 * M_PI;
    // fmod leaves d strictly within one turn of zero, so a single correction either way is enough.
    // For 3.1 against -3.1, d is 6.2 and becomes about -0.083.
    double d = std::fmod(static_cast<double>(actual) - expected, twoPi);
    if (d > M_PI)
        d -= twoPi;
    if (d < -M_PI)
        d += twoPi;
    if (std::fabs(d) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " != " << expected;
}
