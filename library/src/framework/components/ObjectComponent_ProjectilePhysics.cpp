/*
 * Moves a projectile by its heading: each update turns the yaw toward the target rotation, points
 * the velocity along the new forward direction and casts a ray over the way ahead. The first
 * element struck that counts is recorded and, if it blocks, shortens the move. The owner is placed
 * before the collisions are passed on, because a listener such as the projectile component may
 * remove it.
 */
#include "framework/components/ObjectComponent_ProjectilePhysics.h"

#include "framework/components/ObjectComponent_Projectile.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/math/EulerRotation.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsWorldBase.h"

#include <cmath>
#include <vector>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_ProjectilePhysics, &Class_CObjectComponent_Physics)

namespace
{
const float Pi = 3.14159265358979f;
} // namespace

CObjectComponent_ProjectilePhysics::CObjectComponent_ProjectilePhysics(const CIndexedString& name)
    : CObjectComponent_Physics(name)
{
    ReserveCollisionLists(Collisions);
}

// The projectile component also sets itself here when it is activated, so the link is made
// whichever of the two comes first.
void CObjectComponent_ProjectilePhysics::OnActivate()
{
    CWorldObjectBase* owner = GetOwner();
    ProjectileComponent = owner ? dynamic_cast<CObjectComponent_Projectile*>(
                                      owner->GetObjectComponent(Class_CObjectComponent_Projectile))
                                : nullptr;
}

void CObjectComponent_ProjectilePhysics::Update(float dt)
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    // A NaN or infinite time would spread into the position; as 0 it leaves the projectile in
    // place for this frame.
    if (!std::isfinite(dt))
        dt = 0.0f;
    PreviousPosition = owner->GetPosition();
    PreviousPositionValid = true;
    const CEulerRotation current = owner->GetRotation().ToEuler();
    float yaw = current.Yaw;
    if (HasTargetRotation)
    {
        const float target = TargetRotation.ToEuler().Yaw;
        // Takes the shorter way round. From yaw 3.0 to -3.0, d is -6.0 and becomes about 0.28, so
        // the turn goes up through Pi. One correction is enough while both yaws lie within [-Pi,
        // Pi].
        float d = target - yaw;
        if (d < -Pi)
            d += 2.0f * Pi;
        else if (d > Pi)
            d -= 2.0f * Pi;
        // A step larger than the rest lands on the target, so the heading does not swing back and
        // forth around it.
        const float step = dt * RotationSpeed;
        if (step > std::fabs(d))
            yaw = target;
        else if (d < 0.0f)
            yaw -= step;
        else if (d > 0.0f)
            yaw += step;
    }
    const CEulerRotation rotation(yaw, current.Pitch, current.Roll);
    // Only the length of DesiredVelocity counts; its direction is replaced by the heading.
    float speed = DesiredVelocity.GetMagnitude();
    if (!std::isfinite(speed))
        speed = 0.0f;
    DesiredVelocity = rotation.ForwardVector() * speed;
    C3DVector p = PreviousPosition + DesiredVelocity * dt;

    // The weapon that fired it and the object that wields it are never struck.
    CWorldObjectBase* weaponOwner = nullptr;
    CWorldObjectBase* wielder = nullptr;
    // Without a projectile or a living weapon both stay null and exempt nothing, as the test below
    // asks for a non-null owner first.
    if (CObjectComponent_Projectile* projectile = ProjectileComponent.Get())
        if (CObjectComponent_ProjectileWeapon* weapon = projectile->GetFiringWeapon())
        {
            weaponOwner = weapon->GetOwner();
            wielder = weapon->GetWielder();
        }

    Collisions.clear();
    if (CPhysicsWorldBase* world = GetPhysicsWorld())
    {
        CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
        // The results live in scratch memory, so the inner block ends them before the pad is wound
        // back to the marker.
        const unsigned int marker = pad.GetMarker();
        {
            CSpatialSearchResults<CPhysicsElementBase> results(pad);
            // Casting over the whole way catches thin obstacles that a fast projectile would
            // otherwise jump across between two frames.
            world->RayCast(PreviousPosition, p, results);
            for (const CSpatialSearchResult<CPhysicsElementBase>& hit : results.Results)
            {
                CPhysicsElementBase* element = hit.Element;
                CObjectComponent_Physics* other = element ? element->GetOwnerComponent() : nullptr;
                if (!other || other == this)
                    continue;
                CWorldObjectBase* otherOwner = other->GetOwner();
                if (otherOwner && (otherOwner == weaponOwner || otherOwner == wielder))
                    continue;
                // The first one struck is the only one: past a non-blocking element the rest of the segment is free.
                if (element->IsBlocking())
                    p = PreviousPosition + (p - PreviousPosition) * hit.Time;
                // Non-blocking elements are recorded too, but leave p alone. A blocking one at
                // Time 0.25 of a move of 10 has cut it to 2.5, and CurrentVelocity follows from
                // that shorter way.
                AddCollisionRecord(Collisions, other, hit.Normal);
                break;
            }
        }
        pad.PopFromMarker(marker);
    }

    // Set before the owner moves, so what a collision listener does to the projectile comes after.
    // A frame of no time has no speed to tell: the last one stands.
    if (dt > 0.0f)
        CurrentVelocity = (p - PreviousPosition) * (1.0f / dt);
    // Placed before the collisions are passed on, so an impact effect, which appears at the
    // owner's position, shows where the flight ended.
    owner->SetRotation(CQuaternion(rotation));
    owner->SetPosition(p);
    // A listener may remove the projectile: nothing of it is touched after this.
    if (!Collisions.empty())
        ProcessCollisions(Collisions);
}
