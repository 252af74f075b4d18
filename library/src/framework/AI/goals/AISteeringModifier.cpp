/*
 * Gives the concrete steering modifiers their shared angle arithmetic: the facing toward a point,
 * the object's present facing, and the turn between two facings.
 */
#include "framework/AI/goals/AISteeringModifier.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/math/Quaternion.h"

// Abstract: a data file naming it makes nothing.
IMPLEMENT_ABSTRACT_OBJECT_CLASS(CAISteeringModifier, &Class_CObjectBase)

CEulerRotation CAISteeringModifier::RotationToward(const CWorldObjectBase& object, const C3DVector& point)
{
    return (point - object.GetPosition()).GetUnitOrZero().ToEuler();
}

CEulerRotation CAISteeringModifier::CurrentRotation(const CWorldObjectBase& object)
{
    return object.GetRotation().ToEuler();
}

CEulerRotation CAISteeringModifier::Difference(const CEulerRotation& desired, const CEulerRotation& current)
{
    // The wrapping is left to the three-angle constructor: yaws of 3.0 and -3.0 differ by 6.0,
    // which becomes about -0.28, the short way round.
    return CEulerRotation(desired.Yaw - current.Yaw, desired.Pitch - current.Pitch, desired.Roll - current.Roll);
}
