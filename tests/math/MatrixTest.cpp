/*
 * Checks matrix construction, composition, inversion and conversion to and from Euler angles and
 * quaternions. Most tests build their input with Rotation, which takes degrees, and then read back
 * the column groups, which hold the images of the forward, left and up axes. Products apply their
 * left factor first, and several expected values depend on that order. Degenerate input such as
 * the zero matrix has a defined result that is tested too.
 */
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"
#include "math/MathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
::testing::AssertionResult NearIdentity(CMatrix4 const& m)
{
    // The dot product with an identity column picks out the diagonal element, which must exceed 1
    // - KINDA_SMALL_NUMBER.
    for (int i = 0; i < 4; ++i)
        if ((m.GetColumn(i) | CMatrix4::IdentityMatrix.GetColumn(i)) <= 1.0f - KINDA_SMALL_NUMBER)
            return ::testing::AssertionFailure() << "group " << i << " is off the identity";
    return ::testing::AssertionSuccess();
}

// Arguments are in degrees and in yaw, pitch, roll order; the Euler type itself takes radians.
CMatrix4 Rotation(float yawDeg, float pitchDeg, float rollDeg)
{
    return CMatrix4(CMatrix3(CEulerRotation(RAD(yawDeg), RAD(pitchDeg), RAD(rollDeg))));
}
} // namespace

TEST(Matrix, EulerMatrixHasTheForwardLeftAndUpImages)
{
    CMatrix4 const m = Rotation(90, 0, 0);
    EXPECT_TRUE(Near(C3DVector(m.GetColumn(0)), C3DVector(0, 1, 0)));
    EXPECT_TRUE(Near(C3DVector(m.GetColumn(1)), C3DVector(-1, 0, 0)));
    EXPECT_TRUE(Near(C3DVector(m.GetColumn(2)), C3DVector(0, 0, 1)));
    EXPECT_EQ(m.GetColumn(3), C4DVector(0, 0, 0, 1));
    EXPECT_TRUE(m.M[0][3] == 0.0f && m.M[1][3] == 0.0f && m.M[2][3] == 0.0f);

    float const s45 = std::sin(RAD(45));
    EXPECT_TRUE(Near(C3DVector(Rotation(135, 0, 0).GetColumn(0)), C3DVector(-s45, s45, 0)));
    CMatrix4 const all45 = Rotation(45, 45, 45);
    // The forward image is (cos yaw * cos pitch, sin yaw * cos pitch, -sin pitch), so a positive
    // pitch points down.
    EXPECT_TRUE(Near(C3DVector(all45.GetColumn(0)), C3DVector(0.5f, 0.5f, -s45)));
    EXPECT_GT(all45.M[1][2], 0.0f);
    EXPECT_GT(all45.M[2][2], 0.0f);

    // Roll is applied first: the Euler matrix is roll * pitch * yaw of the single-axis matrices.
    CMatrix4 const product = Rotation(0, 0, -13) * Rotation(0, -25, 0) * Rotation(135, 0, 0);
    CMatrix4 const direct = Rotation(135, -25, -13);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(C3DVector(product.GetColumn(i)), C3DVector(direct.GetColumn(i))));
}

TEST(Matrix, ToEulerRoundTripsIncludingTheGimbalBranch)
{
    struct Case
    {
        float yaw, pitch, roll;
        // The cases at pitch -90 get a looser tolerance, since yaw and roll turn about the same
        // line there and the angles are recovered less precisely.
        float tolerance;
    } const cases[] = {{90, 45, 0, 1e-4f},   {0, 0, 45, 1e-4f},    {45, 45, 45, 1e-4f}, {-45, -45, -45, 1e-4f},
                       {179, 0, 0, 1e-4f},   {-170, 0, 0, 1e-4f},  {180, 0, 0, 1e-4f},  {-135, 0, 0, 1e-4f},
                       {180, -90, 0, 1e-3f}, {0, -90, 0, 1e-3f}};
    for (Case const& c : cases)
    {
        CEulerRotation e;
        CMatrix3(CEulerRotation(RAD(c.yaw), RAD(c.pitch), RAD(c.roll))).ToEuler(e);
        // Yaw and roll are compared modulo a full turn, because 180 degrees may come back as -180.
        EXPECT_TRUE(SameAngle(e.Yaw, RAD(c.yaw), c.tolerance)) << c.yaw;
        EXPECT_NEAR(e.Pitch, RAD(c.pitch), c.tolerance) << c.yaw;
        EXPECT_TRUE(SameAngle(e.Roll, RAD(c.roll), c.tolerance)) << c.yaw;
    }
    // Scale is ignored; a zero matrix yields finite angles.
    CMatrix4 scaled = Rotation(30, 20, 10);
    scaled.ApplyScale(C3DVector(3, 2, 1.5f));
    CEulerRotation e;
    CMatrix3(scaled).ToEuler(e);
    EXPECT_NEAR(e.Yaw, RAD(30), 1e-4f);
    // e still holds finite angles from the call above, so this shows that no NaN or infinity is
    // written over them.
    CMatrix3::ZeroMatrix.ToEuler(e);
    EXPECT_TRUE(std::isfinite(e.Yaw) && std::isfinite(e.Pitch) && std::isfinite(e.Roll));
}

TEST(Matrix, TransformsCombineAndScale)
{
    float const s45 = std::sin(RAD(45));
    CMatrix4 const r = Rotation(90, 45, 0);
    // The result is 5 * forward + 2 * left, with forward (0, s45, -s45) and left (-1, 0, 0).
    EXPECT_TRUE(Near(r.TransformPoint(C3DVector(5, 2, 0)), C3DVector(-2, 5 * s45, -5 * s45)));
    CMatrix4 const t = CMatrix4::TranslationMatrix(C3DVector(5, 2, 0));
    // r * t rotates first, so the translation survives unchanged; t * r moves first and the
    // rotation then turns the offset.
    EXPECT_TRUE(Near((r * t).GetTranslation(), C3DVector(5, 2, 0)));
    EXPECT_TRUE(Near((t * r).GetTranslation(), C3DVector(-2, 5 * s45, -5 * s45)));

    CMatrix4 m = r;
    EXPECT_NEAR(m.GetDeterminant(), 1.0f, 1e-4f);
    m.ApplyScale(C3DVector(3, 2, 1.5f));
    EXPECT_TRUE(Near(m.GetScale(), C3DVector(3, 2, 1.5f)));
    // Scaling must leave the fourth elements at exactly 0, 0, 0, 1, or the matrix would stop being
    // affine.
    EXPECT_EQ(C4DVector(m.M[0][3], m.M[1][3], m.M[2][3], m.M[3][3]).GetMagnitude(), 1.0f);
    m.ApplyScale(C3DVector(2, 2, 4));
    // Scales multiply up: 3 * 2, 2 * 2 and 1.5 * 4.
    EXPECT_TRUE(Near(m.GetScale(), C3DVector(6, 4, 6)));

    // Multiplying by a scalar, unlike ApplyScale, touches the corner element as well.
    EXPECT_EQ((CMatrix4::IdentityMatrix * 3.0f).M[3][3], 3.0f);
    CMatrix4 const copy(r.GetColumn(0), r.GetColumn(1), r.GetColumn(2), r.GetColumn(3));
    EXPECT_EQ(std::memcmp(&copy, &r, sizeof r), 0);
}

TEST(Matrix, InverseUndoesGeneralAffineMatricesAndMayAliasItsOutput)
{
    CMatrix4 m = Rotation(135, -25, -13) * CMatrix4::TranslationMatrix(C3DVector(4, -5, 2.5f));
    // The uneven scale means that transposing the rotation part would not be enough to invert this
    // matrix.
    m.ApplyScale(C3DVector(2, 0.5f, 3));
    CMatrix4 inverse;
    m.Inverse(inverse);
    EXPECT_TRUE(NearIdentity(m * inverse));
    EXPECT_TRUE(NearIdentity(inverse * m));

    CMatrix4 aliased = m;
    // Input and output are the same object here, so Inverse must not read an element it has
    // already overwritten. The result has to match the separate output byte for byte.
    aliased.Inverse(aliased);
    EXPECT_EQ(std::memcmp(&aliased, &inverse, sizeof inverse), 0);

    CMatrix4 zeroInverse = m;
    // A zero matrix has no inverse and yields the identity. The output starts as m, so leaving it
    // unwritten would fail.
    CMatrix4::ZeroMatrix.Inverse(zeroInverse);
    EXPECT_EQ(std::memcmp(&zeroInverse, &CMatrix4::IdentityMatrix, sizeof zeroInverse), 0);
}

TEST(Matrix, QuaternionMatrixUsesTheTwoWSquaredDiagonal)
{
    // With all components zero the diagonal 2(w * w + x * x) - 1 gives -1, while the form 1 - 2(y
    // * y + z * z) would give 1. The two agree only for unit quaternions.
    CMatrix3 const zero(CQuaternion(0, 0, 0, 0));
    EXPECT_EQ(zero.M[0][0], -1.0f);
    EXPECT_EQ(zero.M[1][1], -1.0f);
    EXPECT_EQ(zero.M[2][2], -1.0f);

    CMatrix3 const fromQuaternion(CQuaternion(CEulerRotation(RAD(90), 0, 0)));
    CMatrix3 const fromEuler(CEulerRotation(RAD(90), 0, 0));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Near(fromQuaternion.GetColumn(i), fromEuler.GetColumn(i)));
}

TEST(Matrix, HermiteBasisInterpolatesEndpointsAndTangents)
{
    // Weights of (start, end, start tangent, end tangent) at t: (t^3, t^2, t, 1) times each group.
    auto weights = [](float t) {
        C4DVector const powers(t * t * t, t * t, t, 1);
        C4DVector w;
        w.X = powers | CMatrix4::HermiteMatrix.GetColumn(0);
        w.Y = powers | CMatrix4::HermiteMatrix.GetColumn(1);
        w.Z = powers | CMatrix4::HermiteMatrix.GetColumn(2);
        w.W = powers | CMatrix4::HermiteMatrix.GetColumn(3);
        return w;
    };
    EXPECT_EQ(weights(0), C4DVector(1, 0, 0, 0));
    EXPECT_EQ(weights(1), C4DVector(0, 1, 0, 0));
    // At 0.5 the start weight is 2 * 0.125 - 3 * 0.25 + 1 = 0.5. These fractions are exact in
    // binary, so exact comparison works.
    EXPECT_EQ(weights(0.5f), C4DVector(0.5f, 0.5f, 0.125f, -0.125f));
}
