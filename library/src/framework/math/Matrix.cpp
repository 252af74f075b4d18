/*
 * Builds, combines, measures and inverts 3x3 and 4x4 matrices, and converts rotations between
 * matrix, quaternion and Euler form. The Euler constructor, the quaternion constructor and ToEuler
 * share one sign convention, so a sign changed in one must change in the others. Scale lives in
 * the true columns: ApplyScale writes it there, GetScale measures it there and ToEuler divides it
 * out there. The 4x4 determinant and inverse share one cofactor helper. The self-tests at the end
 * compare all this with hand-worked values and report failures through a macro.
 */
#include "framework/math/Matrix.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/math/Quaternion.h"

#include <cmath>
#include <cstring>

// Constant-initialised, so they are ready before any other static initialiser runs.
CMatrix3 CMatrix3::ZeroMatrix(0, 0, 0, 0, 0, 0, 0, 0, 0);
CMatrix3 CMatrix3::IdentityMatrix;
CMatrix4 CMatrix4::ZeroMatrix(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
CMatrix4 CMatrix4::IdentityMatrix;
// M[0] reads 2t^3 - 3t^2 + 1, the weight of the start point: 1 at t = 0, 0.5 at t = 0.5 and 0 at t
// = 1. M[1] weighs the end point, M[2] and M[3] the start and end tangents.
CMatrix4 CMatrix4::HermiteMatrix(2, -3, 0, 1, -2, 3, 0, 0, 1, -2, 1, 0, 1, -1, 0, 0);

// ---------------------------------------------------------------------------------------------------------------------
// CMatrix3

CMatrix3::CMatrix3(CEulerRotation const& e)
{
    // The product of the single-axis matrices roll, pitch and yaw, multiplied out. M[0] does not
    // depend on roll, and M[0][2] holds pitch alone; ToEuler relies on both to take the angles
    // apart again.
    float const sY = std::sin(e.Yaw), cY = std::cos(e.Yaw);
    float const sP = std::sin(e.Pitch), cP = std::cos(e.Pitch);
    float const sR = std::sin(e.Roll), cR = std::cos(e.Roll);
    M[0][0] = cY * cP;
    M[0][1] = sY * cP;
    M[0][2] = -sP;
    M[1][0] = sP * sR * cY - sY * cR;
    M[1][1] = sY * sP * sR + cY * cR;
    M[1][2] = sR * cP;
    M[2][0] = sP * cY * cR + sY * sR;
    M[2][1] = sY * sP * cR - cY * sR;
    M[2][2] = cP * cR;
}

CMatrix3::CMatrix3(C3DVector const& a, C3DVector const& b, C3DVector const& c)
{
    SetColumn(a, 0);
    SetColumn(b, 1);
    SetColumn(c, 2);
}

CMatrix3::CMatrix3(CQuaternion const& q)
{
    // For a unit quaternion this equals W^2 - X^2 - Y^2 - Z^2. A yaw of 90 degrees has W = Z =
    // 0.7071, so w2 is 0, M[0] becomes (0, 1, 0), M[1] becomes (-1, 0, 0) and M[2][2] is 1.
    float const w2 = 2.0f * q.W * q.W - 1.0f;
    M[0][0] = w2 + 2.0f * q.X * q.X;
    M[0][1] = 2.0f * q.X * q.Y + 2.0f * q.W * q.Z;
    M[0][2] = 2.0f * q.X * q.Z - 2.0f * q.W * q.Y;
    M[1][0] = 2.0f * q.X * q.Y - 2.0f * q.W * q.Z;
    M[1][1] = w2 + 2.0f * q.Y * q.Y;
    M[1][2] = 2.0f * q.Y * q.Z + 2.0f * q.W * q.X;
    M[2][0] = 2.0f * q.X * q.Z + 2.0f * q.W * q.Y;
    M[2][1] = 2.0f * q.Y * q.Z - 2.0f * q.W * q.X;
    M[2][2] = w2 + 2.0f * q.Z * q.Z;
}

CMatrix3::CMatrix3(CMatrix4 const& m)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            M[i][j] = m.M[i][j];
}

CMatrix3 CMatrix3::operator*(CMatrix3 const& o) const
{
    // The result goes into a separate matrix because every entry needs a whole M[i] of this one
    // and a whole true column of o; M[i] of the result is this M[i] transformed by o.
    CMatrix3 r = ZeroMatrix;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.M[i][j] = M[i][0] * o.M[0][j] + M[i][1] * o.M[1][j] + M[i][2] * o.M[2][j];
    return r;
}

CMatrix3 CMatrix3::operator*(float f) const
{
    CMatrix3 r = *this;
    for (auto& row : r.M)
        for (float& v : row)
            v *= f;
    return r;
}

C3DVector CMatrix3::TransformVector(C3DVector const& d) const
{
    return GetColumn(0) * d.X + GetColumn(1) * d.Y + GetColumn(2) * d.Z;
}

CMatrix3 CMatrix3::GetTranspose() const
{
    // The constructor takes M[0] first, so handing it the true columns one after another swaps the
    // two indices. For a pure rotation the result is also the inverse.
    return CMatrix3(M[0][0], M[1][0], M[2][0], M[0][1], M[1][1], M[2][1], M[0][2], M[1][2], M[2][2]);
}

float CMatrix3::GetDeterminant() const
{
    // Expansion along M[0]. A rotation gives 1, and a mirroring matrix gives a negative value,
    // which the lengths from GetScale cannot show.
    return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) - M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
           M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
}

C3DVector CMatrix3::GetScale() const
{
    // GetColumn returns M[i], so the matrix is transposed first to make it return the true
    // columns. Lengths are never negative, so the sign of a mirrored axis is lost.
    CMatrix3 const t = GetTranspose();
    return C3DVector(t.GetColumn(0).GetMagnitude(), t.GetColumn(1).GetMagnitude(), t.GetColumn(2).GetMagnitude());
}

void CMatrix3::ToEuler(CEulerRotation& out) const
{
    // Normalise the true columns so that scale does not leak into the angles. A zero column is left as it is, so a
    // degenerate matrix yields finite angles instead of NaN.
    CMatrix3 n = *this;
    // ApplyScale multiplies exactly these true columns, so dividing each by its length takes that
    // scale out again. Lengths are read from M while n is being changed, so the order of the
    // columns does not matter.
    for (int j = 0; j < 3; ++j)
    {
        float const length = C3DVector(M[0][j], M[1][j], M[2][j]).GetMagnitude();
        if (length > 0.0f)
            for (int i = 0; i < 3; ++i)
                n.M[i][j] = M[i][j] / length;
    }
    // Clamp: rounding may push a unit entry a hair past 1, where asin has no answer.
    float const sinPitch = std::fmax(-1.0f, std::fmin(1.0f, n.M[0][2]));
    // M[0][2] is minus the sine of the pitch, hence the sign. asin answers within -90..90 degrees,
    // so a steeper pitch comes back as a different set of angles for the same rotation.
    out.Pitch = -std::asin(sinPitch);
    if (std::fabs(n.M[0][2]) < 0.9999f)
    {
        // M[0][1] and M[0][0] are the sine and cosine of yaw, both multiplied by the cosine of the
        // pitch. That factor is positive here, so it cancels inside atan2; roll works the same way
        // from M[1][2] and M[2][2].
        out.Yaw = std::atan2(n.M[0][1], n.M[0][0]);
        out.Roll = std::atan2(n.M[1][2], n.M[2][2]);
    }
    else
    {
        // Gimbal lock: pitch within about 0.81 degrees of +-90.
        out.Yaw = std::atan2(-n.M[1][0], n.M[1][1]);
        // Near +-90 degrees of pitch, yaw and roll turn about the same axis and only their
        // combination can be recovered, so yaw takes all of it. Pitch 90, yaw 30 and roll 10 give
        // M[1][0] = -sin(20) and M[1][1] = cos(20), which comes back as yaw 20 and roll 0.
        out.Roll = 0.0f;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// CMatrix4

namespace
{
// The 2x2 minors of the lower two groups (M[2], M[3]), the cofactors of the first group, and the determinant by
// expansion along M[0] with alternating signs.
float FirstGroupCofactors(float const (&m)[4][4], float (&l)[6], float (&c)[4])
{
    // The minors are ordered by index pair: 01, 02, 03, 12, 13, 23. Inverse uses the same order
    // for its upper minors, so the two sets must stay in step.
    l[0] = m[2][0] * m[3][1] - m[2][1] * m[3][0];
    l[1] = m[2][0] * m[3][2] - m[2][2] * m[3][0];
    l[2] = m[2][0] * m[3][3] - m[2][3] * m[3][0];
    l[3] = m[2][1] * m[3][2] - m[2][2] * m[3][1];
    l[4] = m[2][1] * m[3][3] - m[2][3] * m[3][1];
    l[5] = m[2][2] * m[3][3] - m[2][3] * m[3][2];
    // The signs are already part of c, which is why the determinant below is a plain sum and
    // Inverse can store these four values unchanged.
    c[0] = m[1][1] * l[5] - m[1][2] * l[4] + m[1][3] * l[3];
    c[1] = -(m[1][0] * l[5] - m[1][2] * l[2] + m[1][3] * l[1]);
    c[2] = m[1][0] * l[4] - m[1][1] * l[2] + m[1][3] * l[0];
    c[3] = -(m[1][0] * l[3] - m[1][1] * l[1] + m[1][2] * l[0]);
    return m[0][0] * c[0] + m[0][1] * c[1] + m[0][2] * c[2] + m[0][3] * c[3];
}
} // namespace

CMatrix4::CMatrix4(C4DVector const& a, C4DVector const& b, C4DVector const& c, C4DVector const& d)
{
    SetColumn(a, 0);
    SetColumn(b, 1);
    SetColumn(c, 2);
    SetColumn(d, 3);
}

CMatrix4::CMatrix4(CMatrix3 const& m)
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            M[i][j] = m.M[i][j];
        M[i][3] = 0.0f;
    }
    M[3][0] = M[3][1] = M[3][2] = 0.0f;
    M[3][3] = 1.0f;
}

void CMatrix4::SetColumn(C4DVector const& v, unsigned int i)
{
    M[i][0] = v.X;
    M[i][1] = v.Y;
    M[i][2] = v.Z;
    M[i][3] = v.W;
}

CMatrix4 CMatrix4::operator*(CMatrix4 const& o) const
{
    // With affine matrices, M[3] of the result is this translation turned and scaled by o, plus
    // o's own translation.
    CMatrix4 r = ZeroMatrix;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.M[i][j] = M[i][0] * o.M[0][j] + M[i][1] * o.M[1][j] + M[i][2] * o.M[2][j] + M[i][3] * o.M[3][j];
    return r;
}

CMatrix4 CMatrix4::operator*(float f) const
{
    CMatrix4 r = *this;
    for (auto& row : r.M)
        for (float& v : row)
            v *= f;
    return r;
}

CMatrix4 CMatrix4::ScaleMatrix(C3DVector const& s)
{
    return CMatrix4(s.X, 0, 0, 0, 0, s.Y, 0, 0, 0, 0, s.Z, 0, 0, 0, 0, 1);
}

CMatrix4 CMatrix4::TranslationMatrix(C3DVector const& t)
{
    CMatrix4 r;
    r.SetTranslation(t);
    return r;
}

void CMatrix4::ApplyScale(C3DVector const& s)
{
    // For the upper 3x3 this equals multiplying by ScaleMatrix(s) on the right, so the scale acts
    // after the rotation. Unlike that product it leaves the translation unscaled.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            M[i][j] *= s[j];
}

C3DVector CMatrix4::GetScale() const
{
    return CMatrix3(*this).GetScale();
}

float CMatrix4::GetDeterminant() const
{
    float lower[6], cofactors[4];
    return FirstGroupCofactors(M, lower, cofactors);
}

C3DVector CMatrix4::TransformPoint(C3DVector const& p) const
{
    // The point counts as having a fourth component of 1. The fourth entries M[i][3] are not read
    // and there is no division by W, so a projection matrix is not fully applied here.
    return TransformVector(p) + GetTranslation();
}

C3DVector CMatrix4::TransformVector(C3DVector const& d) const
{
    return C3DVector(d.X * M[0][0] + d.Y * M[1][0] + d.Z * M[2][0], d.X * M[0][1] + d.Y * M[1][1] + d.Z * M[2][1],
                     d.X * M[0][2] + d.Y * M[1][2] + d.Z * M[2][2]);
}

void CMatrix4::Inverse(CMatrix4& out) const
{
    float const (&m)[4][4] = M;
    float l[6], c[4];
    float const det = FirstGroupCofactors(m, l, c);
    // Only an exact 0 is caught, to avoid dividing by it; a tiny determinant still goes through
    // and gives very large entries. Nothing is returned, so a caller that must tell a singular
    // matrix from an identity has to check GetDeterminant itself.
    if (det == 0.0f)
    {
        out = IdentityMatrix;
        return;
    }
    auto const [l0, l1, l2, l3, l4, l5] = l;
    // 2x2 minors of the upper two groups (M[0], M[1]).
    float const u0 = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    float const u1 = m[0][0] * m[1][2] - m[0][2] * m[1][0];
    float const u2 = m[0][0] * m[1][3] - m[0][3] * m[1][0];
    float const u3 = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    float const u4 = m[0][1] * m[1][3] - m[0][3] * m[1][1];
    float const u5 = m[0][2] * m[1][3] - m[0][3] * m[1][2];

    // Computed into a temporary: out may be this matrix.
    CMatrix4 r;
    // The inverse is the transposed cofactor matrix divided by the determinant, so the cofactors
    // of M[0] fill the first true column of r.
    r.M[0][0] = c[0];
    r.M[1][0] = c[1];
    r.M[2][0] = c[2];
    r.M[3][0] = c[3];
    // Cofactors of M[1]: the entries of M[0] combined with the lower minors.
    r.M[0][1] = -(m[0][1] * l5 - m[0][2] * l4 + m[0][3] * l3);
    r.M[1][1] = m[0][0] * l5 - m[0][2] * l2 + m[0][3] * l1;
    r.M[2][1] = -(m[0][0] * l4 - m[0][1] * l2 + m[0][3] * l0);
    r.M[3][1] = m[0][0] * l3 - m[0][1] * l1 + m[0][2] * l0;
    // Cofactors of M[2] come from M[3] and the upper minors, and those of M[3] further down from
    // M[2] and the same minors.
    r.M[0][2] = m[3][1] * u5 - m[3][2] * u4 + m[3][3] * u3;
    r.M[1][2] = -(m[3][0] * u5 - m[3][2] * u2 + m[3][3] * u1);
    r.M[2][2] = m[3][0] * u4 - m[3][1] * u2 + m[3][3] * u0;
    r.M[3][2] = -(m[3][0] * u3 - m[3][1] * u1 + m[3][2] * u0);
    r.M[0][3] = -(m[2][1] * u5 - m[2][2] * u4 + m[2][3] * u3);
    r.M[1][3] = m[2][0] * u5 - m[2][2] * u2 + m[2][3] * u1;
    r.M[2][3] = -(m[2][0] * u4 - m[2][1] * u2 + m[2][3] * u0);
    r.M[3][3] = m[2][0] * u3 - m[2][1] * u1 + m[2][2] * u0;
    // For ScaleMatrix (2, 4, 5) the determinant is 40 and c[0] is 4 * 5 = 20, so r.M[0][0] ends as
    // 0.5.
    for (auto& row : r.M)
        for (float& v : row)
            v /= det;
    out = r;
}

// ---------------------------------------------------------------------------------------------------------------------
// Self-tests

namespace
{
bool Near(float a, float b, float tolerance = KINDA_SMALL_NUMBER)
{
    // A NaN on either side makes the comparison false, so a broken result fails the check instead
    // of slipping through.
    return std::fabs(a - b) <= tolerance;
}

bool Near(C3DVector const& a, C3DVector const& b, float tolerance = KINDA_SMALL_NUMBER)
{
    return Near(a.X, b.X, tolerance) && Near(a.Y, b.Y, tolerance) && Near(a.Z, b.Z, tolerance);
}

bool Near(C4DVector const& a, C4DVector const& b)
{
    return Near(C3DVector(a), C3DVector(b)) && Near(a.W, b.W);
}

// Yaw +180 and -180 degrees count as equal.
bool SameAngle(float a, float b, float tolerance = KINDA_SMALL_NUMBER)
{
    float const d = std::fabs(a - b);
    return d <= tolerance || std::fabs(d - 2.0f * PI) <= tolerance;
}

bool SameMatrix(CMatrix3 const& a, CMatrix3 const& b)
{
    return Near(a.GetColumn(0), b.GetColumn(0)) && Near(a.GetColumn(1), b.GetColumn(1)) &&
           Near(a.GetColumn(2), b.GetColumn(2));
}

// The same direction: unit vectors whose dot product is almost 1.
bool SameDirection(C4DVector const& a, C4DVector const& b)
{
    return (a | b) > 1.0f - KINDA_SMALL_NUMBER;
}

bool IsNearIdentity(CMatrix4 const& m)
{
    for (unsigned int i = 0; i < 4; ++i)
        if (!SameDirection(m.GetColumn(i), CMatrix4::IdentityMatrix.GetColumn(i)))
            return false;
    return true;
}

CMatrix3 Euler(float yawDeg, float pitchDeg, float rollDeg)
{
    return CMatrix3(CEulerRotation(RAD(yawDeg), RAD(pitchDeg), RAD(rollDeg)));
}

// ToEuler of the matrix of these angles gives them back.
bool RoundTrips(float yawDeg, float pitchDeg, float rollDeg, float tolerance = KINDA_SMALL_NUMBER)
{
    CEulerRotation e;
    Euler(yawDeg, pitchDeg, rollDeg).ToEuler(e);
    return SameAngle(e.Yaw, RAD(yawDeg), tolerance) && Near(e.Pitch, RAD(pitchDeg), tolerance) &&
           SameAngle(e.Roll, RAD(rollDeg), tolerance);
}
} // namespace

// The do-while makes the macro a single statement, so it can follow an unbraced for or if. The
// message is passed on only when the expression is false, even where it reads "success".
#define MATRIX_REPORT(expression, message)                                                                             \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(expression))                                                                                             \
        {                                                                                                              \
            RQWarning(false, #expression, "library/src/framework/math/Matrix", __LINE__, message);                    \
            RQDebugBreak();                                                                                            \
        }                                                                                                              \
    } while (false)
#define MATRIX_CHECK(expression) MATRIX_REPORT(expression, "Assert!")

void RunMatrix3UnitTests()
{
    float const s45 = std::sin(RAD(45));

    CMatrix3 const yaw90 = Euler(90, 0, 0);
    MATRIX_CHECK(Near(yaw90.GetColumn(0), C3DVector(0, 1, 0)));
    MATRIX_CHECK(Near(yaw90.GetColumn(1), C3DVector(-1, 0, 0)));
    MATRIX_CHECK(Near(yaw90.GetColumn(2), C3DVector(0, 0, 1)));
    MATRIX_CHECK(SameMatrix(CMatrix3(CQuaternion(CEulerRotation(RAD(90), 0, 0))), yaw90));

    MATRIX_CHECK(Near(Euler(135, 0, 0).GetColumn(0), C3DVector(-s45, s45, 0)));
    CMatrix3 const all45 = Euler(45, 45, 45);
    // cos(45) * cos(45) is 0.5 for X, the same product with the sine of yaw gives 0.5 for Y, and Z
    // is -sin(45).
    MATRIX_CHECK(Near(all45.GetColumn(0), C3DVector(0.5f, 0.5f, -s45)));
    MATRIX_CHECK(all45.M[1][2] > 0.0f && all45.M[2][2] > 0.0f);
    CMatrix3 const allMinus45 = Euler(-45, -45, -45);
    MATRIX_CHECK(Near(allMinus45.GetColumn(0), C3DVector(0.5f, -0.5f, s45)));
    MATRIX_CHECK(allMinus45.M[1][2] < 0.0f && allMinus45.M[2][2] > 0.0f);

    // Euler round trips.
    MATRIX_REPORT(RoundTrips(90, 45, 0), "success");
    MATRIX_REPORT(RoundTrips(0, 0, 45), "success");
    MATRIX_REPORT(RoundTrips(45, 45, 45), "success");
    MATRIX_REPORT(RoundTrips(-45, -45, -45), "success");
    for (float yaw : {45.0f, 90.0f, 135.0f, 179.0f, 170.0f, -45.0f, -90.0f, -135.0f, -179.0f, -170.0f, 180.0f})
        MATRIX_REPORT(RoundTrips(yaw, 0, 0), "success");
    // This lands in the gimbal branch, and the looser tolerance is needed because asin is very
    // steep near 1: a sine one float step below 1 already moves the angle by about 0.00035.
    MATRIX_REPORT(RoundTrips(180, -90, 0, 0.001f), "success");

    // Roll is applied first: the Euler matrix is roll * pitch * yaw of the single-axis matrices.
    MATRIX_CHECK(SameMatrix(Euler(0, 0, -13) * Euler(0, -25, 0) * Euler(135, 0, 0), Euler(135, -25, -13)));
    MATRIX_CHECK(SameMatrix(Euler(0, 0, 45) * Euler(0, 45, 0) * Euler(45, 0, 0), all45));

    // A non-unit quaternion gives no rotation: the 2W^2 - 1 diagonal.
    CMatrix3 const zero(CQuaternion(0, 0, 0, 0));
    // Exact comparison is fine here, as 2 * 0 - 1 involves no rounding.
    MATRIX_CHECK(zero.M[0][0] == -1.0f && zero.M[1][1] == -1.0f && zero.M[2][2] == -1.0f);

    // Through the matrix and back with the branch-free conversion.
    CQuaternion const q(CEulerRotation(PI / 4, -PI / 12, 0));
    // q and -q describe the same rotation, but this dot product is near 1 only if the conversion
    // also returns the same sign as q.
    MATRIX_CHECK((CQuaternion(CMatrix3(q)) | q) >= 1.0f - KINDA_SMALL_NUMBER);
}

bool RunMatrix4UnitTests()
{
    float const s45 = std::sin(RAD(45));

    CMatrix4 const yaw90(Euler(90, 0, 0));
    MATRIX_CHECK(yaw90.GetColumn(3) == C4DVector(0, 0, 0, 1));
    MATRIX_CHECK(yaw90.M[0][3] == 0.0f && yaw90.M[1][3] == 0.0f && yaw90.M[2][3] == 0.0f);

    CMatrix4 const r(Euler(90, 45, 0));
    MATRIX_CHECK(Near(r.GetColumn(0), C4DVector(0, s45, -s45, 0)));
    MATRIX_CHECK(Near(r.GetColumn(1), C4DVector(-1, 0, 0, 0)));
    MATRIX_CHECK(Near(r.GetColumn(2), C4DVector(0, s45, s45, 0)));
    MATRIX_CHECK(Near(r.GetColumn(3), C4DVector(0, 0, 0, 1)));
    CMatrix4 const fromGroups(C4DVector(0, s45, -s45, 0), C4DVector(-1, 0, 0, 0), C4DVector(0, s45, s45, 0),
                              C4DVector(0, 0, 0, 1));
    for (unsigned int i = 0; i < 4; ++i)
        MATRIX_CHECK(Near(fromGroups.GetColumn(i), r.GetColumn(i)));
    CMatrix4 const copy(r);
    MATRIX_CHECK(std::memcmp(&copy, &r, sizeof copy) == 0);

    // 5 * M[0] + 2 * M[1] = 5 * (0, s45, -s45) + 2 * (-1, 0, 0), with no translation to add.
    MATRIX_CHECK(Near(r.TransformPoint(C3DVector(5, 2, 0)), C3DVector(-2, 5 * s45, -5 * s45)));
    MATRIX_CHECK(Near(r.TransformPoint(C3DVector(2, 3, 0)), C3DVector(-3, 2 * s45, -2 * s45)));

    CMatrix4 const t = CMatrix4::TranslationMatrix(C3DVector(5, 2, 0));
    // Order matters: rotating first leaves the translation as it was, while translating first has
    // it turned by r, giving the same point as r.TransformPoint above.
    MATRIX_CHECK(Near((r * t).GetTranslation(), C3DVector(5, 2, 0)));
    MATRIX_CHECK(Near((t * r).GetTranslation(), C3DVector(-2, 5 * s45, -5 * s45)));
    CMatrix4 expected = yaw90;
    expected.SetTranslation(C3DVector(5, 4, 2.5f));
    // The yaw carries (4, -5, 2.5) to 4 * (0, 1, 0) - 5 * (-1, 0, 0) + 2.5 * (0, 0, 1) = (5, 4,
    // 2.5), the expected translation.
    CMatrix4 const moved = CMatrix4::TranslationMatrix(C3DVector(4, -5, 2.5f)) * yaw90;
    for (unsigned int i = 0; i < 4; ++i)
        MATRIX_CHECK(Near(moved.GetColumn(i), expected.GetColumn(i)));

    MATRIX_CHECK(Near(r.GetDeterminant(), 1.0f));
    CMatrix4 scaled = r;
    scaled.ApplyScale(C3DVector(3, 2, 1.5f));
    MATRIX_CHECK(Near(scaled.GetScale(), C3DVector(3, 2, 1.5f)));
    // The fourth entries must still be (0, 0, 0, 1) after scaling, which has length 1.
    MATRIX_CHECK(Near(C4DVector(scaled.M[0][3], scaled.M[1][3], scaled.M[2][3], scaled.M[3][3]).GetMagnitude(), 1));
    scaled.ApplyScale(C3DVector(2, 2, 4));
    MATRIX_CHECK(Near(scaled.GetScale(), C3DVector(6, 4, 6)));
    MATRIX_CHECK((CMatrix4::IdentityMatrix * 3.0f).M[3][3] == 3.0f);

    CMatrix4 inverse;
    r.Inverse(inverse);
    MATRIX_CHECK(IsNearIdentity(r * inverse));
    CMatrix4 const rt = r * t;
    rt.Inverse(inverse);
    MATRIX_CHECK(IsNearIdentity(rt * inverse));
    // A singular input must give the identity bit for bit, hence memcmp without a tolerance.
    CMatrix4::ZeroMatrix.Inverse(inverse);
    MATRIX_CHECK(std::memcmp(&inverse, &CMatrix4::IdentityMatrix, sizeof inverse) == 0);
    return true;
}
