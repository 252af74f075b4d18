/*
 * Converts rotations between quaternions, matrices, Euler angles and axis-angle pairs, turns
 * vectors by them and blends them. Euler angles pass through a matrix in both directions, so the
 * matrix layout fixes the signs used here. The formulas assume unit length, and only NLerp
 * rescales its result. A quaternion and its negation describe the same rotation; Slerp relies on
 * this, while the comparisons treat the two as different. The self-test at the end drives the
 * conversions there and back.
 */
#include "framework/math/Quaternion.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/BaseString.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/math/Matrix.h"

#include <cmath>

CQuaternion CQuaternion::ZeroQuaternion(0.0f, 0.0f, 0.0f, 1.0f);

// The CMatrix4 wrapper selects the branching constructor below; passing the CMatrix3 alone would
// select the branch-free one in the header.
CQuaternion::CQuaternion(CEulerRotation const& e) : CQuaternion(CMatrix4(CMatrix3(e)))
{
}

CQuaternion::CQuaternion(CMatrix4 const& m)
{
    // Cyclic successor of an axis, so that (i, j, k) below is (0, 1, 2), (1, 2, 0) or (2, 0, 1)
    // and the differences keep their signs.
    static int const nxt[3] = {1, 2, 0};
    float const t = m.M[0][0] + m.M[1][1] + m.M[2][2];
    // For a rotation the trace is 4 * W * W - 1, so a positive one means |W| is above 0.5 and
    // dividing by s is well conditioned.
    if (t > 0.0f)
    {
        float const s = std::sqrt(t + 1.0f);
        W = s / 2.0f;
        float const f = 0.5f / s;
        X = (m.M[1][2] - m.M[2][1]) * f;
        Y = (m.M[2][0] - m.M[0][2]) * f;
        Z = (m.M[0][1] - m.M[1][0]) * f;
        return;
    }
    // W may be near zero here, so the largest diagonal entry picks the component to take the root
    // of. A half turn about Z has the diagonal (-1, -1, 1): i = 2, s = sqrt(4) = 2, Z = 1 and W =
    // 0.
    int i = 0;
    if (m.M[1][1] > m.M[0][0])
        i = 1;
    if (m.M[2][2] > m.M[i][i])
        i = 2;
    int const j = nxt[i];
    int const k = nxt[j];
    float q[3];
    float const s = std::sqrt(m.M[i][i] - m.M[j][j] - m.M[k][k] + 1.0f);
    q[i] = s / 2.0f;
    float const f = 0.5f / s;
    W = (m.M[j][k] - m.M[k][j]) * f;
    q[j] = (m.M[i][j] + m.M[j][i]) * f;
    q[k] = (m.M[i][k] + m.M[k][i]) * f;
    X = q[0];
    Y = q[1];
    Z = q[2];
}

CQuaternion::CQuaternion(C3DVector const& axis, float angle)
{
    // Half the angle, because RotateVector applies the quaternion twice. An axis that is not of
    // unit length scales X, Y and Z but not W, so the result is not a unit quaternion.
    float const s = std::sin(angle / 2.0f);
    X = axis.X * s;
    Y = axis.Y * s;
    Z = axis.Z * s;
    W = std::cos(angle / 2.0f);
}

bool CQuaternion::operator!=(CQuaternion const& o) const
{
    static float const tolerance = 1e-6f;
    return std::fabs(X - o.X) > tolerance || std::fabs(Y - o.Y) > tolerance || std::fabs(Z - o.Z) > tolerance ||
           std::fabs(W - o.W) > tolerance;
}

CEulerRotation CQuaternion::ToEuler() const
{
    // The matrix of CMatrix3(const CQuaternion&) with the 1 - 2(..) diagonal, which stays a rotation for slightly
    // non-unit quaternions.
    CMatrix3 m(*this);
    m.M[0][0] = 1.0f - 2.0f * (Y * Y + Z * Z);
    m.M[1][1] = 1.0f - 2.0f * (X * X + Z * Z);
    m.M[2][2] = 1.0f - 2.0f * (X * X + Y * Y);
    CEulerRotation e;
    m.ToEuler(e);
    return e;
}

void CQuaternion::ToAxisAndAngle(C3DVector& axis, float& angle) const
{
    // Clamped: a W a hair beyond +-1 would give NaN.
    float const w = std::fmax(-1.0f, std::fmin(1.0f, W));
    // W is the cosine of half the angle, so the angle lies in 0..2 PI; W = 0 gives PI.
    angle = 2.0f * std::acos(w);
    float const s = std::sqrt(1.0f - w * w);
    // Near no rotation or a full turn the vector part vanishes and has no direction, so +X stands
    // in rather than a division by almost zero.
    if (s < 1e-4f)
        axis = C3DVector(1.0f, 0.0f, 0.0f);
    else
        axis = C3DVector(X / s, Y / s, Z / s);
}

C3DVector CQuaternion::RotateVector(C3DVector const& v) const
{
    // The product q * v * conjugate(q) multiplied out. For a quarter turn about Z (Z = W = 0.7071)
    // and v = (1, 0, 0) the first two terms are zero and the last gives (0, 1, 0).
    C3DVector const u(X, Y, Z);
    return v * (W * W - (u | u)) + u * (2.0f * (u | v)) + (u ^ v) * (2.0f * W);
}

C3DVector CQuaternion::ForwardVector() const
{
    return RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
}

bool CQuaternion::IsIdentity() const
{
    static float const tolerance = 1e-6f;
    return std::fabs(X) < tolerance && std::fabs(Y) < tolerance && std::fabs(Z) < tolerance &&
           std::fabs(W - 1.0f) < tolerance;
}

CQuaternion CQuaternion::NLerp(CQuaternion const& a, CQuaternion const& b, float t)
{
    CQuaternion r = a * (1.0f - t) + b * t;
    float const n = r | r;
    // Opposite inputs such as a and -a cancel to four zeros at t = 0.5; the check keeps that from
    // dividing by zero.
    if (n != 0.0f && n != 1.0f)
        r = r * (1.0f / std::sqrt(n));
    return r;
}

CQuaternion CQuaternion::Slerp(CQuaternion const& a, CQuaternion const& b, float t)
{
    CQuaternion to = b;
    float d = a | b;
    // Negating b keeps its rotation but brings it within a quarter circle of a, which also leaves
    // d at 0 or more, so only the upper end needs clamping before acos.
    if (d < 0.0f)
    {
        to = -to;
        d = -d;
    }
    float const theta = std::acos(std::fmin(d, 1.0f));
    float const s = std::sin(theta);
    float wa = 1.0f - t;
    float wb = t;
    // For nearly equal inputs s approaches zero, so the linear weights stay. Otherwise, with theta
    // = PI / 2 and t = 0.5, both weights are 0.7071.
    if (s > 0.001f)
    {
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return a * wa + to * wb;
}

CString CQuaternion::GetAsString() const
{
    return CString::Printf("( %.5f, %.5f, %.5f, %.5f )", X, Y, Z, W);
}

// ---------------------------------------------------------------------------------------------------------------------
// Self-test

namespace
{
// Equal within the tolerance, a yaw of +PI and -PI counting as equal.
bool SameAngle(float a, float b, float tolerance)
{
    float const d = std::fabs(a - b);
    return d <= tolerance || std::fabs(d - 2.0f * PI) <= tolerance;
}

// Pitch has its own tolerance and no wrap-around, unlike yaw and roll.
bool SameRotation(CEulerRotation const& actual, float yaw, float pitch, float roll, float pitchTolerance)
{
    return SameAngle(actual.Yaw, yaw, KINDA_SMALL_NUMBER) && std::fabs(actual.Pitch - pitch) <= pitchTolerance &&
           SameAngle(actual.Roll, roll, KINDA_SMALL_NUMBER);
}
} // namespace

// Needs a local allPassed in scope. A failed check clears it and later checks still run; the
// do/while makes the macro a single statement.
#define QUATERNION_CHECK(expression)                                                                                   \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(expression))                                                                                             \
        {                                                                                                              \
            RQWarning(false, #expression, "library/src/framework/math/Quaternion", __LINE__, "success");              \
            RQDebugBreak();                                                                                            \
            allPassed = false;                                                                                         \
        }                                                                                                              \
    } while (false)

bool RunQuaternionUnitTests()
{
    bool allPassed = true;
    // The sine is flat at a pitch of -PI / 2: an error of 1e-7 in it already moves the angle by
    // about 4.5e-4.
    float const pole = 0.001f;
    QUATERNION_CHECK(SameRotation(CQuaternion(C3DVector(0, 0, 1), PI).ToEuler(), PI, 0, 0, KINDA_SMALL_NUMBER));
    QUATERNION_CHECK(SameRotation(CQuaternion(CEulerRotation(PI, 0, 0)).ToEuler(), PI, 0, 0, KINDA_SMALL_NUMBER));
    QUATERNION_CHECK(SameRotation(CQuaternion(CEulerRotation(PI / 4, -PI / 12, 0)).ToEuler(), PI / 4, -PI / 12, 0,
                                  KINDA_SMALL_NUMBER));
    QUATERNION_CHECK(SameRotation(CQuaternion(CEulerRotation(0, -PI / 2, 0)).ToEuler(), 0, -PI / 2, 0, pole));
    QUATERNION_CHECK(SameRotation(CQuaternion(CEulerRotation(PI, -PI / 2, 0)).ToEuler(), PI, -PI / 2, 0, pole));
    return allPassed;
}
