/*
 * Moves the owner one straight step per update and measures the velocity that results, which is
 * the speed the next update starts from. A turn request only stores a target, which Update reads
 * when it sets the rotation.
 */
#include "Components/ObjectComponent_HelicopterPhysics.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/math/EulerRotation.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_HelicopterPhysics, &Class_CObjectComponent_SimplePhysics,
                              return new CObjectComponent_HelicopterPhysics();)

CObjectComponent_HelicopterPhysics::CObjectComponent_HelicopterPhysics()
    : CObjectComponent_SimplePhysics(Class_CObjectComponent_SimplePhysics.GetUniqueObjectName())
{
}

void CObjectComponent_HelicopterPhysics::TurnTowardRotation(const CQuaternion& rotation)
{
    TargetRotation = CQuaternion(CEulerRotation(rotation.ToEuler().Yaw, 0.0f, 0.0f));
    HasTargetRotation = true;
}

void CObjectComponent_HelicopterPhysics::Update(float dt)
{
    CWorldObjectBase* owner = GetOwner();
    // Written as a negated comparison so that a NaN step is turned away along with zero and
    // negative ones.
    if (!owner || !(dt > 0.0f))
        return;
    if (HasSteering)
    {
        const CEulerRotation turned = owner->GetRotation().ToEuler();
        owner->SetRotation(CQuaternion(
            CEulerRotation(turned.Yaw + Steering * RotationSpeed * dt, turned.Pitch, turned.Roll)));
    }
    const C3DVector start = owner->GetPosition();
    PreviousPosition = start;
    // Taken after the steering turn, so without a target rotation the steered yaw is the one kept
    // below.
    const CQuaternion startRotation = owner->GetRotation();

    const float speed = CurrentVelocity.GetMagnitude();
    const float wanted = DesiredVelocity.GetMagnitude();
    // Clamped so a change never overshoots: with acceleration 20 and 300 wanted, 100 becomes 120,
    // while 290 becomes 300.
    const float next = speed <= wanted ? std::min(speed + GetAcceleration(), wanted)
                                       : std::max(speed - GetDeceleration(), wanted);
    // Asked to stop, it slows along the way it was going.
    const C3DVector direction =
        DesiredVelocity.IsZero() ? CurrentVelocity.GetUnitOrZero() : DesiredVelocity.GetUnitOrZero();
    const C3DVector position = start + direction * (dt * next);

    const CEulerRotation facing = (HasTargetRotation ? TargetRotation : startRotation).ToEuler();
    // Pitch grows linearly with speed: 250 gives half of MaxPitch, about 0.196.
    const float pitch = std::min(next / MaxPitchSpeed, 1.0f) * MaxPitch;
    owner->SetRotation(CQuaternion(CEulerRotation(facing.Yaw, pitch, facing.Roll)));
    owner->SetPosition(position);
    CurrentVelocity = (position - start) / dt;
}
