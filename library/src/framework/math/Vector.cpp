/*
 * Turns vectors into Euler angles and text, and rotates them about Z through a yaw-only
 * quaternion.
 */
#include "framework/math/Vector.h"

#include "framework/core/BaseString.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"

#include <cmath>

// A constexpr constructor with constant arguments sets these before any dynamic initialiser runs.
C2DVector C2DVector::ZeroVector(0.0f, 0.0f);
C3DVector C3DVector::ZeroVector(0.0f, 0.0f, 0.0f);
C4DVector C4DVector::ZeroVector(0.0f, 0.0f, 0.0f, 0.0f);

CEulerRotation C3DVector::ToEuler() const
{
    // Set directly: atan2 already lies in -PI..PI.
    CEulerRotation e;
    e.Yaw = std::atan2(Y, X);
    // Upward directions get a negative pitch: (1, 0, 1) gives atan2(-1, 1) = -PI / 4.
    e.Pitch = std::atan2(-Z, std::sqrt(X * X + Y * Y));
    e.Roll = 0.0f;
    return e;
}

float C3DVector::GetAngleZ() const
{
    // The detour through the quaternion means the yaw comes from the matrix conversion, not
    // straight from atan2.
    return CQuaternion(ToEuler()).ToEuler().Yaw;
}

C3DVector C3DVector::RotateZ(float angle) const
{
    return CQuaternion(CEulerRotation(angle, 0.0f, 0.0f)).RotateVector(*this);
}

CEulerRotation C4DVector::ToEuler() const
{
    return static_cast<C3DVector>(*this).ToEuler();
}

CString C2DVector::GetAsString() const
{
    return CString::Printf("( %.5f, %.5f )", X, Y);
}

CString C3DVector::GetAsString() const
{
    return CString::Printf("( %.5f, %.5f, %.5f )", X, Y, Z);
}

CString C4DVector::GetAsString() const
{
    return CString::Printf("( %.5f, %.5f, %.5f, %.5f )", X, Y, Z, W);
}
