#pragma once
// Unit quaternions: the working form of every orientation. (X, Y, Z) is the vector part, W the scalar part; the
// identity is (0, 0, 0, 1). Conversions to and from Euler angles go through the rotation matrix (Matrix.h).

#include "framework/math/Matrix.h"
#include "framework/math/Vector.h"

#include <algorithm>
#include <cmath>

class CEulerRotation;

class CQuaternion
{
public:
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float W = 1.0f;

    constexpr CQuaternion() = default;
    constexpr CQuaternion(float x, float y, float z, float w) : X(x), Y(y), Z(z), W(w) {}
    // The rotation of CMatrix3(e), converted through CMatrix4.
    explicit CQuaternion(CEulerRotation const& e);
    // The rotation part of an affine matrix.
    explicit CQuaternion(CMatrix4 const& m);
    // Branch-free conversion of a rotation matrix.
    explicit CQuaternion(CMatrix3 const& m);
    // Rotation by angle about axis; the axis is not normalised.
    CQuaternion(C3DVector const& axis, float angle);

    // Hamilton product: rotating by a*b rotates by b first, then by a.
    CQuaternion operator*(CQuaternion const& b) const
    {
        return CQuaternion(W * b.X + X * b.W + Y * b.Z - Z * b.Y, W * b.Y + Y * b.W + Z * b.X - X * b.Z,
                           W * b.Z + Z * b.W + X * b.Y - Y * b.X, W * b.W - (X * b.X + Y * b.Y + Z * b.Z));
    }
    CQuaternion operator*(float f) const { return CQuaternion(X * f, Y * f, Z * f, W * f); }
    CQuaternion operator+(CQuaternion const& o) const { return CQuaternion(X + o.X, Y + o.Y, Z + o.Z, W + o.W); }
    CQuaternion operator-() const { return CQuaternion(-X, -Y, -Z, -W); }
    // Four-component dot product.
    float operator|(CQuaternion const& o) const { return X * o.X + Y * o.Y + Z * o.Z + W * o.W; }
    // Any component differing by more than 1e-6.
    bool operator!=(CQuaternion const& o) const;
    bool operator==(CQuaternion const& o) const { return !(*this != o); }

    CEulerRotation ToEuler() const;
    void ToAxisAndAngle(C3DVector& axis, float& angle) const;
    // For a unit quaternion the same as v times CMatrix3(*this); otherwise v is also scaled by the squared length.
    C3DVector RotateVector(C3DVector const& v) const;
    C3DVector ForwardVector() const;
    // Within 1e-6 of (0, 0, 0, 1); (0, 0, 0, -1) does not count.
    bool IsIdentity() const;

    // Normalised linear blend; no sign flip, and a zero result is returned as it is.
    static CQuaternion NLerp(CQuaternion const& a, CQuaternion const& b, float t);
    // Spherical blend along the shorter arc; the result is not normalised.
    static CQuaternion Slerp(CQuaternion const& a, CQuaternion const& b, float t);

    // "( X, Y, Z, W )" with five decimals.
    CBaseString<char, wchar_t> GetAsString() const;

    // The identity (0, 0, 0, 1), not four zeros.
    static CQuaternion ZeroQuaternion;
};

inline CQuaternion::CQuaternion(CMatrix3 const& m)
{
    // A difference of 0 counts as positive.
    auto sign = [](float magnitude, float difference) { return difference < 0.0f ? -magnitude : magnitude; };
    W = 0.5f * std::sqrt(std::max(0.0f, 1.0f + m.M[0][0] + m.M[1][1] + m.M[2][2]));
    X = sign(0.5f * std::sqrt(std::max(0.0f, 1.0f + m.M[0][0] - m.M[1][1] - m.M[2][2])), m.M[1][2] - m.M[2][1]);
    Y = sign(0.5f * std::sqrt(std::max(0.0f, 1.0f - m.M[0][0] + m.M[1][1] - m.M[2][2])), m.M[2][0] - m.M[0][2]);
    Z = sign(0.5f * std::sqrt(std::max(0.0f, 1.0f - m.M[0][0] - m.M[1][1] + m.M[2][2])), m.M[0][1] - m.M[1][0]);
}

// Built-in self-test: five Euler/quaternion round trips; prints nothing and returns true when all pass.
bool RunQuaternionUnitTests();
