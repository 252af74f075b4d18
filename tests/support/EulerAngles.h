#pragma once
// A rotation as the Euler angles the cameras are described in.

#include "framework/math/EulerRotation.h"
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"

inline CEulerRotation Angles(const CQuaternion& rotation)
{
    CEulerRotation angles;
    CMatrix3(rotation).ToEuler(angles);
    return angles;
}
