/*
 * Pins down the vector types' numeric conventions: zero limits, products, division by zero, angles
 * in radians and printed text. Results that floats hold exactly are compared with EXPECT_EQ, while
 * anything that goes through trigonometry gets a tolerance. Each test builds its own vectors and
 * shares no state with the others.
 */
#include "framework/core/BaseString.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"
#include "math/MathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Vector, IsZeroComparesTheSumOfAbsoluteValues)
{
    EXPECT_FALSE(C3DVector(2e-8f, 2e-8f, 0).IsZero()); // length below 3e-8, sum 4e-8
    EXPECT_TRUE(C3DVector(1e-8f, 1e-8f, 0.5e-8f).IsZero());
    // The signed sum here is 0, but the absolute one is 2e-8, still under the limit.
    EXPECT_TRUE(C3DVector(-1e-8f, 1e-8f, 0).IsZero());
    EXPECT_TRUE(C3DVector(0, 0, 5).IsZero2D());
    EXPECT_FALSE(C3DVector(0, 0, 5).IsZero());
    // The 2D limit is tighter: a sum of 2e-8 passes IsZero but fails here.
    EXPECT_FALSE(C3DVector(1e-8f, 1e-8f, 0).IsZero2D());
}

TEST(Vector, ArithmeticAndProducts)
{
    C3DVector const a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(a + b, C3DVector(5, -3, 9));
    EXPECT_EQ(a - b, C3DVector(-3, 7, -3));
    EXPECT_FLOAT_EQ(a | b, 4 - 10 + 18);
    EXPECT_EQ(C3DVector(1, 0, 0) ^ C3DVector(0, 1, 0), C3DVector(0, 0, 1));
    EXPECT_EQ(C3DVector(6, 0, 0) / 2, C3DVector(3, 0, 0));
    // Z would be 0 / 0, which is NaN and equals nothing, so only X and Y are checked.
    C3DVector const inf = C3DVector(1, -1, 0) / 0.0f;
    EXPECT_TRUE(std::isinf(inf.X) && inf.X > 0);
    EXPECT_TRUE(std::isinf(inf.Y) && inf.Y < 0);
    EXPECT_FLOAT_EQ(C3DVector(3, 4, 12).GetMagnitude(), 13);
    EXPECT_FLOAT_EQ(C3DVector(3, 4, 12).GetMagnitude2D(), 5);
    EXPECT_FLOAT_EQ(C4DVector(1, 2, 3, 4) | C4DVector(1, 1, 1, 1), 10);
    // W is dropped, not divided by: dividing would give 0.25, 0.5, 0.75.
    EXPECT_EQ(static_cast<C3DVector>(C4DVector(1, 2, 3, 4)), C3DVector(1, 2, 3));
    EXPECT_EQ(C3DVector::ZeroVector, C3DVector(0, 0, 0));
    EXPECT_EQ(C4DVector::ZeroVector, C4DVector(0, 0, 0, 0));
}

TEST(Vector, ToEulerPointsTheForwardAxisAlongTheVector)
{
    struct Case
    {
        C3DVector v;
        float yaw, pitch;
    } const cases[] = {
        {{0, 0, 1}, 0, -PI / 2}, {{0, 0, -1}, 0, PI / 2}, {{1, 1, 0}, PI / 4, 0}, {{-1, 0, 0}, PI, 0}};
    for (Case const& c : cases)
    {
        CEulerRotation const e = c.v.ToEuler();
        EXPECT_NEAR(e.Yaw, c.yaw, 1e-6f);
        EXPECT_NEAR(e.Pitch, c.pitch, 1e-6f);
        EXPECT_EQ(e.Roll, 0.0f);
    }
}

TEST(Vector, GetAngleZAndRotateZGoThroughTheRotations)
{
    EXPECT_NEAR(C3DVector(0, 1, 0).GetAngleZ(), PI / 2, 1e-4f);
    EXPECT_NEAR(C3DVector(0, -1, 0).GetAngleZ(), -PI / 2, 1e-4f);
    // A half turn may come out as PI or -PI, so the angles are compared as directions.
    EXPECT_TRUE(SameAngle(C3DVector(-1, 0, 0).GetAngleZ(), PI));
    EXPECT_EQ(C3DVector(0, 0, 1).GetAngleZ(), 0.0f);

    C3DVector const x(1, 0, 0);
    EXPECT_TRUE(Near(x.RotateZ(PI / 2), C3DVector(0, 1, 0)));
    EXPECT_TRUE(Near(x.RotateZ(3 * PI / 2), C3DVector(0, -1, 0)));
    EXPECT_EQ(x, C3DVector(1, 0, 0));
}

TEST(Vector, PrintsWithFiveDecimals)
{
    EXPECT_STREQ(C3DVector(1, 2, 3).GetAsString().c_str(), "( 1.00000, 2.00000, 3.00000 )");
    EXPECT_STREQ(C2DVector(0.5f, -1).GetAsString().c_str(), "( 0.50000, -1.00000 )");
    // 1e-6 is below half of the last printed decimal and rounds to zero.
    EXPECT_STREQ(C4DVector(0, 0.25f, -2, 1e-6f).GetAsString().c_str(), "( 0.00000, 0.25000, -2.00000, 0.00000 )");
    EXPECT_STREQ(CQuaternion::ZeroQuaternion.GetAsString().c_str(), "( 0.00000, 0.00000, 0.00000, 1.00000 )");
}
