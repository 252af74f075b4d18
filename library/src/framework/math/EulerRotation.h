#pragma once
// Yaw, pitch and roll in radians: the form people edit and XML, scripts and steering use. Conversions to matrices and
// quaternions go through CMatrix3 (Matrix.h) and CQuaternion (Quaternion.h).

#include "framework/math/Vector.h"

class CEulerRotation
{
public:
    float Yaw = 0.0f;   // about +Z; positive turns +X toward +Y
    float Pitch = 0.0f; // about the left axis; positive points forward downward
    float Roll = 0.0f;  // about the forward axis; positive lifts the left axis

    CEulerRotation() = default;
    // Keeps each angle within -PI..PI (both ends included).
    CEulerRotation(float yaw, float pitch, float roll);

    // M[0] of the rotation matrix: where +X points.
    C3DVector ForwardVector() const;
    // M[2] of the rotation matrix: where +Z points.
    C3DVector UpVector() const;

    // Angle-wise sum, wrapped again.
    CEulerRotation operator+(CEulerRotation const& o) const;

    // Wraps one angle into -PI..PI; NaN passes through, infinities give 0.
    static float WrapAngle(float angle);
};

// Built-in self-test; empty, kept for symmetry with the other math self-tests.
bool RunEulerRotationUnitTests();
