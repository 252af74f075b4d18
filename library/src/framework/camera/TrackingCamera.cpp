/*
 * Decides whether a direction lies within a cone around a stored base rotation. PostSerialize
 * takes that rotation from the camera once the base class has finished, so later turns of the
 * camera do not move the cone.
 */
#include "framework/camera/TrackingCamera.h"

#include <cmath>

// Tracking cameras are named after the player camera's record and counter.
IMPLEMENT_OBJECT_CLASS_RECORD(CTrackingCamera, &Class_CPlayerCamera,
                              return new CTrackingCamera(Class_CPlayerCamera.GetUniqueObjectName());)

CTrackingCamera::CTrackingCamera(const CIndexedString& name) : CPlayerCamera(name)
{
    SetTrackingRange(45.0f);
}

void CTrackingCamera::PostSerialize()
{
    CPlayerCamera::PostSerialize();
    BaseRotation = GetRotation();
}

void CTrackingCamera::SetTrackingRange(float range)
{
    TrackingRange = range;
    TrackingThreshold = std::cos(range);
}

bool CTrackingCamera::SeesDirection(const C3DVector& direction) const
{
    const C3DVector axis = BaseRotation.RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
    const float lengths = std::sqrt((direction.X * direction.X + direction.Y * direction.Y + direction.Z * direction.Z) *
                                    (axis.X * axis.X + axis.Y * axis.Y + axis.Z * axis.Z));
    // The negated comparison also catches a NaN length, which a test for zero would let through to
    // the division.
    if (!(lengths > 0.0f))
        return false;
    const float cosine = (direction.X * axis.X + direction.Y * axis.Y + direction.Z * axis.Z) / lengths;
    return cosine > TrackingThreshold;
}
