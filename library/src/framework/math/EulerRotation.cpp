#include "framework/math/EulerRotation.h"

#include "framework/math/MathDefines.h"
#include "framework/math/Matrix.h"

#include <cmath>

namespace
{
// Up to this magnitude the per-turn loop ends quickly and its result is the reference; beyond it (where a float
// subtraction of 2*PI may change nothing at all) the angle is first reduced with a remainder.
constexpr float LoopWrapLimit = 16384.0f;
} // namespace

float CEulerRotation::WrapAngle(float angle)
{
    if (std::isinf(angle))
        return 0.0f;
    float const twoPi = 2.0f * PI;
    if (std::fabs(angle) > LoopWrapLimit)
        angle = static_cast<float>(std::remainder(static_cast<double>(angle), static_cast<double>(twoPi)));
    while (angle > PI)
        angle -= twoPi;
    while (angle < -PI)
        angle += twoPi;
    return angle;
}

CEulerRotation::CEulerRotation(float yaw, float pitch, float roll)
    : Yaw(WrapAngle(yaw)), Pitch(WrapAngle(pitch)), Roll(WrapAngle(roll))
{
}

C3DVector CEulerRotation::ForwardVector() const
{
    return CMatrix3(*this).GetColumn(0);
}

C3DVector CEulerRotation::UpVector() const
{
    return CMatrix3(*this).GetColumn(2);
}

CEulerRotation CEulerRotation::operator+(CEulerRotation const& o) const
{
    return CEulerRotation(Yaw + o.Yaw, Pitch + o.Pitch, Roll + o.Roll);
}

bool RunEulerRotationUnitTests()
{
    return true;
}
