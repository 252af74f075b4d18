/*
 * Checks quaternions and the wrapping of Euler angles. Quaternions are built from angles or an
 * axis, then compared with known components, with their matrix form, or with the angles they
 * convert back to. Since q and -q are the same rotation, a test either fixes the sign or compares
 * absolute dot products. The last test covers the range that CEulerRotation keeps its angles in.
 */
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"
#include "math/MathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Quaternion, FromEulerMatchesKnownValues)
{
    float const s45 = std::sin(PI / 4);
    // Components are X, Y, Z, W: a quarter turn about Z puts sin(45 degrees) in Z and cos(45
    // degrees) in W.
    EXPECT_TRUE(Near(CQuaternion(CEulerRotation(PI / 2, 0, 0)), CQuaternion(0, 0, s45, s45)));
    EXPECT_TRUE(Near(CQuaternion(CEulerRotation(0, -PI / 2, 0)), CQuaternion(0, -s45, 0, s45)));
    CQuaternion const q(CEulerRotation(PI / 4, -PI / 12, 0));
    EXPECT_TRUE(Near(q, CQuaternion(0.04995f, -0.12059f, 0.37941f, 0.91598f)));
    // Up to sign, the product yaw * pitch * roll of the single-axis quaternions.
    CQuaternion const product = CQuaternion(C3DVector(0, 0, 1), PI / 4) * CQuaternion(C3DVector(0, 1, 0), -PI / 12);
    // For unit quaternions an absolute dot product near 1 means the same rotation, whichever sign
    // the product has.
    EXPECT_GT(std::fabs(product | q), 1.0f - 1e-4f);
    // The branch-free matrix conversion agrees.
    EXPECT_GT(CQuaternion(CMatrix3(q)) | q, 1.0f - 1e-4f);
}

TEST(Quaternion, EulerRoundTripsThroughTheMatrix)
{
    struct Case
    {
        float yaw, pitch, roll, tolerance;
    } const cases[] = {{PI, 0, 0, 1e-4f}, {PI / 4, -PI / 12, 0, 1e-4f}, {0, -PI / 2, 0, 1e-3f},
                       {PI, -PI / 2, 0, 1e-3f}, {0.3f, 0.2f, -0.1f, 1e-4f}};
    for (Case const& c : cases)
    {
        CEulerRotation const e = CQuaternion(CEulerRotation(c.yaw, c.pitch, c.roll)).ToEuler();
        EXPECT_TRUE(SameAngle(e.Yaw, c.yaw, c.tolerance)) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(e.Pitch, c.pitch, c.tolerance);
        EXPECT_NEAR(e.Roll, c.roll, c.tolerance);
    }
    CEulerRotation const halfTurn = CQuaternion(C3DVector(0, 0, 1), PI).ToEuler();
    EXPECT_TRUE(SameAngle(halfTurn.Yaw, PI));
}

TEST(Quaternion, RotatesVectorsLikeItsMatrixAndComposesRightToLeft)
{
    // Angles on all three axes make a wrong order or sign show up in the result.
    CQuaternion const a(CEulerRotation(0.4f, -0.3f, 0.2f));
    CQuaternion const b(CEulerRotation(-1.1f, 0.5f, 0.7f));
    C3DVector const v(1, -2, 0.5f);
    EXPECT_TRUE(Near(a.RotateVector(v), CMatrix3(a).TransformVector(v)));
    // b acts first, the reverse of the matrix product, where the left factor does.
    EXPECT_TRUE(Near((a * b).RotateVector(v), a.RotateVector(b.RotateVector(v))));
    EXPECT_TRUE(Near(a.ForwardVector(), CEulerRotation(0.4f, -0.3f, 0.2f).ForwardVector()));

    C3DVector axis;
    float angle;
    // A zero quaternion has no axis, so the result falls back to the X axis with an angle of 0.
    CQuaternion::ZeroQuaternion.ToAxisAndAngle(axis, angle);
    EXPECT_EQ(axis, C3DVector(1, 0, 0));
    EXPECT_EQ(angle, 0.0f);
    CQuaternion(C3DVector(0, 0, 1), PI).ToAxisAndAngle(axis, angle);
    EXPECT_TRUE(Near(axis, C3DVector(0, 0, 1)));
    EXPECT_NEAR(angle, PI, 1e-5f);
}

TEST(Quaternion, SlerpTakesTheShorterArcAndNLerpKeepsAZeroResult)
{
    CQuaternion const q(CEulerRotation(0.7f, 0.1f, -0.4f));
    CQuaternion const r(CEulerRotation(-0.2f, 0.3f, 0.5f));
    // -q is the same rotation as q, so the path has no length and every step along it is q.
    EXPECT_TRUE(Near(CQuaternion::Slerp(q, -q, 0.3f), q));
    // With equal inputs the angle between them is zero, and dividing by its sine would give NaN.
    EXPECT_TRUE(Near(CQuaternion::Slerp(q, q, 0.5f), q));
    EXPECT_TRUE(Near(CQuaternion::Slerp(q, r, 0), q));
    EXPECT_TRUE(Near(CQuaternion::Slerp(q, r, 1), r));
    // The end point is flipped to the side nearer q, so the result is r and not -r.
    EXPECT_TRUE(Near(CQuaternion::Slerp(q, -r, 1), r));
    CQuaternion const half = CQuaternion::Slerp(q, r, 0.5f);
    EXPECT_NEAR(half | half, 1.0f, 1e-5f);
    // The halfway rotation is equally far from both ends.
    EXPECT_NEAR(half | q, half | r, 1e-5f);

    // NLerp does not flip signs as Slerp does, so q and -q cancel out. The zero sum is returned as
    // it is, since normalizing it would divide by zero.
    CQuaternion const zero = CQuaternion::NLerp(q, -q, 0.5f);
    EXPECT_EQ(zero | zero, 0.0f);
    CQuaternion const blended = CQuaternion::NLerp(q, r, 0.25f);
    EXPECT_NEAR(blended | blended, 1.0f, 1e-6f);
}

TEST(Quaternion, IdentityAndInequalityUseTheirTolerance)
{
    EXPECT_TRUE(CQuaternion(0, 0, 0, 1).IsIdentity());
    // The tolerance lies between 5e-7, which passes, and 2e-6, which does not.
    EXPECT_TRUE(CQuaternion(5e-7f, 0, 0, 1).IsIdentity());
    EXPECT_FALSE(CQuaternion(2e-6f, 0, 0, 1).IsIdentity());
    // W = -1 is the same rotation as the identity but is not reported as one, while the zero
    // quaternion is. True therefore does not imply unit length.
    EXPECT_FALSE(CQuaternion(0, 0, 0, -1).IsIdentity());
    EXPECT_TRUE(CQuaternion::ZeroQuaternion.IsIdentity());
    EXPECT_FALSE(CQuaternion(0, 0, 0, 1) != CQuaternion(0, 0, 0, 1.0000005f));
    EXPECT_TRUE(CQuaternion(0, 0, 0, 1) != CQuaternion(0, 0, 2e-6f, 1));
}

TEST(EulerRotation, WrapsEachAngleAndNeverHangs)
{
    // The constructor wraps: 3 * PI / 2 - 2 * PI is -PI / 2. Both PI and -PI are kept as given, so
    // the range is closed at both ends.
    CEulerRotation const e(3 * PI / 2, -3 * PI / 2, PI);
    EXPECT_NEAR(e.Yaw, -PI / 2, 1e-6f);
    EXPECT_NEAR(e.Pitch, PI / 2, 1e-6f);
    EXPECT_EQ(e.Roll, PI);
    EXPECT_EQ(CEulerRotation(-PI, 0, 0).Yaw, -PI);
    EXPECT_NEAR(CEulerRotation(7, 0, 0).Yaw, 7 - 2 * PI, 1e-6f);
    // Sums are wrapped too: 3 + 1 = 4 becomes about -2.283.
    EXPECT_NEAR((CEulerRotation(3, 0, 0) + CEulerRotation(1, 0, 0)).Yaw, 4 - 2 * PI, 1e-6f);

    // Beyond the loop's range: infinities become 0, NaN passes through, huge angles still land in -PI..PI.
    float const inf = std::numeric_limits<float>::infinity();
    CEulerRotation const odd(inf, -inf, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(odd.Yaw, 0.0f);
    EXPECT_EQ(odd.Pitch, 0.0f);
    EXPECT_TRUE(std::isnan(odd.Roll));
    for (float huge : {1e8f, -3e12f, 3.0e38f, 20000.0f})
    {
        float const wrapped = CEulerRotation(huge, 0, 0).Yaw;
        // From 1e8 up, neighbouring floats are further apart than a full turn, so only the range
        // can be checked.
        EXPECT_TRUE(wrapped >= -PI && wrapped <= PI) << huge;
    }
    // Near 20000 floats are about 0.002 apart, which leaves a meaningful angle within the 1e-2
    // tolerance.
    EXPECT_TRUE(SameAngle(CEulerRotation(20000.0f, 0, 0).Yaw, 20000.0f, 1e-2f));

    EXPECT_TRUE(Near(CEulerRotation(0, 0, 0).ForwardVector(), C3DVector(1, 0, 0)));
    EXPECT_TRUE(Near(CEulerRotation(0, 0, 0).UpVector(), C3DVector(0, 0, 1)));
    EXPECT_TRUE(Near(CEulerRotation(PI / 2, 0, 0).ForwardVector(), C3DVector(0, 1, 0)));
    EXPECT_TRUE(Near(CEulerRotation(0, PI / 2, 0).ForwardVector(), C3DVector(0, 0, -1)));
}
