/*
 * Moves the owner camera once per update. PlanarStep limits the ground speed, the displacement
 * comes from that step or from the move target, and up to three sweeps from the same start pull
 * the end point back from what blocks it. The end point becomes the owner's position, and the
 * velocity really achieved is kept as the start of the next step. Contacts are gathered during the
 * sweeps and reported last.
 */
#include "framework/components/ObjectComponent_CameraPhysics.h"

#include "framework/camera/StandardCamera.h"
#include "framework/components/PhysicsNeighbours.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/RayCastResult.h"

#include <algorithm>
#include <cmath>

// The class record is built by the central registration unit.

void CObjectComponent_CameraPhysics::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_Physics::ReadFromXML(element);
    UseOrthoBounds = element.getBoolAttribute("use_ortho_bounds", UseOrthoBounds);
}

void CObjectComponent_CameraPhysics::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_Physics::WriteToXML(element, full);
    element.setAttribute(CString("use_ortho_bounds"), UseOrthoBounds);
}

void CObjectComponent_CameraPhysics::Update(float dt)
{
    if (GetOwner())
        CollidingUpdate(dt);
}

void CObjectComponent_CameraPhysics::PlanarStep(float& speed, C3DVector& direction) const
{
    const float current = std::sqrt(CurrentVelocity.X * CurrentVelocity.X + CurrentVelocity.Y * CurrentVelocity.Y);
    const float wanted = std::sqrt(DesiredVelocity.X * DesiredVelocity.X + DesiredVelocity.Y * DesiredVelocity.Y);
    // Clamps the wanted speed to within 20 of the current one: from 100, a wanted 300 gives 120
    // and a wanted 0 gives 80.
    speed = std::min(current + SpeedChangePerUpdate, std::max(current - SpeedChangePerUpdate, wanted));
    // Without a ground command the current direction is kept, so the camera coasts to a stop: 50,
    // 30, 10, 0. With one, the direction turns at once and just the speed is eased.
    const bool commanded = std::fabs(DesiredVelocity.X) + std::fabs(DesiredVelocity.Y) >= 2e-8f;
    const C3DVector& from = commanded ? DesiredVelocity : CurrentVelocity;
    direction = C3DVector(from.X, from.Y, 0.0f);
    const float squared = direction.X * direction.X + direction.Y * direction.Y;
    // A near-zero vector gives no direction instead of a division by almost zero.
    direction = squared < 1e-8f ? C3DVector(0.0f, 0.0f, 0.0f) : direction * (1.0f / std::sqrt(squared));
}

C3DVector CObjectComponent_CameraPhysics::GetPredictedPosition(float dt)
{
    float s;
    C3DVector d;
    PlanarStep(s, d);
    const C3DVector move(s * d.X * dt, s * d.Y * dt, DesiredVelocity.Z * dt);
    return GetOwner() ? GetOwner()->GetPosition() + move : move;
}

C3DVector CObjectComponent_CameraPhysics::GetSweptBoxHalfExtents() const
{
    C3DVector half(50.0f, 50.0f, 55.0f);
    C3DBox box;
    if (!UseOrthoBounds && GetFirstBoxPrimitiveBounds(box))
    {
        const C3DVector size = box.Max - box.Min;
        // Half the ground diagonal serves for both axes, so the swept box covers the primitive
        // however it is turned about Z: a size of 30 by 40 by 100 gives half extents (25, 25, 50).
        half.X = half.Y = std::sqrt(size.X * size.X + size.Y * size.Y) * 0.5f;
        half.Z = size.Z * 0.5f;
    }
    else if (UseOrthoBounds)
    {
        if (const auto* camera = dynamic_cast<const CStandardCamera*>(GetOwner()))
        {
            const C2DVector& extent = camera->GetOrthoBoundsExtent();
            // An extent of (200, 100) gives (170, 50, 1000); the absolute values keep the half
            // extents positive for a negative extent.
            half = C3DVector(std::fabs(extent.X * 0.5f) * 1.7f, std::fabs(extent.Y * 0.5f), 1000.0f);
        }
    }
    return half;
}

void CObjectComponent_CameraPhysics::CollidingUpdate(float dt)
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner || !(dt > 0.0f))
        return;
    CPhysicsWorldBase* world = SteppingWorld();
    if (!world)
        return;
    // Keeps the owner alive through the moves and collision reports below.
    CSmartPointer<CWorldObjectBase> keep(owner);

    PreviousPosition = owner->GetPosition();
    const CQuaternion r0 = owner->GetRotation();
    float s;
    C3DVector d;
    PlanarStep(s, d);
    const CQuaternion rotation = HasTargetRotation ? CQuaternion::Slerp(r0, TargetRotation, TurnShare) : r0;
    const C3DVector displacement = HasMoveTarget ? MoveTarget - PreviousPosition
                                                 : C3DVector(dt * s * d.X, dt * s * d.Y, dt * DesiredVelocity.Z);
    C3DVector target = PreviousPosition + displacement;

    // This lowered centre serves the neighbour search alone; the sweep below starts and ends at
    // RelativeTranslation.
    C3DVector offset = RelativeTranslation;
    const C3DBox& bounds = GetBounds();
    if (bounds.Valid)
        offset.Z -= (bounds.Max.Z - bounds.Min.Z) * 0.5f;
    const C3DVector half = GetSweptBoxHalfExtents();
    const float radius = std::sqrt(half.X * half.X + half.Y * half.Y) + s * dt;

    std::vector<CCollisionRecord> records;
    ReserveCollisionLists(records);
    for (int pass = 0; pass < Passes; ++pass)
    {
        const C3DVector move = target - PreviousPosition;
        // Starting above 1 lets an element that reports a hit at exactly 1, the end of the move,
        // still count as a contact.
        float bestTime = 1.1f;
        CObjectComponent_Physics* best = nullptr;
        C3DVector bestNormal;
        C3DVector correction;
        ForEachOtherPhysicsElement(*world, *this, target + offset, radius, [&](CPhysicsElementBase* element,
                                                                               CObjectComponent_Physics* other) {
            CPhysicsRay_SweptBox ray(PreviousPosition + RelativeTranslation, target + RelativeTranslation, half,
                                     CPhysicsRayBase::Flag_CameraBlockers);
            CRayCastResult hit;
            hit.HitTime = 1.0f;
            if (!element->RayCast(ray, hit) || !(hit.HitTime < bestTime))
                return;
            bestTime = hit.HitTime;
            best = other;
            bestNormal = hit.HitNormal;
            // A hit at the very start keeps the correction of an earlier best hit of this pass.
            if (hit.HitTime > 0.0f && (element->GetFlags() & CPhysicsElementBase::Flag_BlocksCamera))
            {
                const float along = move.X * bestNormal.X + move.Y * bestNormal.Y + move.Z * bestNormal.Z;
                // Removes the blocked part of the move along the normal plus 1% of it, leaving the
                // sideways part to slide. A move of 10 along X hitting a wall with normal (-1, 0,
                // 0) at 0.6 is corrected by 4.1 and ends at 5.9, just short of the contact at 6.
                correction = bestNormal * (-((1.0f - hit.HitTime) + 0.01f) * along);
            }
        });
        if (best)
            AddCollisionRecord(records, best, bestNormal);
        // The next pass sweeps to the corrected end point, which may now run into a different
        // element, such as the second wall of a corner.
        target = target + correction;
    }

    CurrentVelocity = (target - PreviousPosition) * (1.0f / dt);
    owner->SetPosition(target);
    owner->SetRotation(rotation);
    // A climb that was blocked carries on at the rate it achieved, not at the one commanded
    // before.
    DesiredVelocity.Z = CurrentVelocity.Z;
    ProcessCollisions(records);
}
