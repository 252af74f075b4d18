#include "Components/VehicleCollisionResolver.h"

#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/physics/PhysicsElementBase.h"

namespace
{
// Two car centres closer than this have no direction between them.
constexpr float CoincidentDistance = 1e-3f;
// Cars overlap when their centres are closer than this.
constexpr float OverlapDistance = 200.0f;
constexpr float InertiaFactor = 0.0001f;

C3DVector ForwardOf(const CObjectComponent_WheeledVehiclePhysics& vehicle)
{
    const CWorldObjectBase* owner = vehicle.GetOwner();
    return owner ? owner->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f)) : C3DVector(1.0f, 0.0f, 0.0f);
}
} // namespace

void CVehicleCollisionResolver::ResolveCollision(CPhysicsElementBase& first, CPhysicsElementBase& second, float)
{
    // Most pairs a pack queues are near but apart: they are let go before the cars are looked up and held.
    const C3DVector d = first.GetPosition() - second.GetPosition();
    const float distance = d.GetMagnitude();
    const float overlap = OverlapDistance - distance;
    if (overlap <= 0.0f)
        return;
    CSmartPointer<CObjectComponent_WheeledVehiclePhysics> a(
        dynamic_cast<CObjectComponent_WheeledVehiclePhysics*>(first.GetOwnerComponent()));
    CSmartPointer<CObjectComponent_WheeledVehiclePhysics> b(
        dynamic_cast<CObjectComponent_WheeledVehiclePhysics*>(second.GetOwnerComponent()));
    if (!a || !b || a == b)
        return;
    // The contact handlers below may let go of either car's owner.
    CSmartPointer<CWorldObjectBase> ownerA(a->GetOwner());
    CSmartPointer<CWorldObjectBase> ownerB(b->GetOwner());
    // Cars standing on one point (two AI cars put on the same entry point) are pushed apart along X rather than by
    // a division by a zero distance, whose NaN would spread into both positions.
    const C3DVector direction = distance < CoincidentDistance ? C3DVector(1.0f, 0.0f, 0.0f) : d / distance;
    const C3DVector push = direction * (0.5f * overlap);

    const C3DVector va = a->GetCurrentVelocity();
    const C3DVector vb = b->GetCurrentVelocity();
    const C3DVector fa = ForwardOf(*a);
    const C3DVector fb = ForwardOf(*b);
    const C3DVector towardA = vb - va;
    const C3DVector towardB = va - vb;
    a->ApplyInstanateousForce(push + towardA * 0.2f);
    b->ApplyInstanateousForce(towardB * 0.2f - push);

    if ((d | vb) > 0.0f)
        a->ApplyInstanateousAngularForce((towardA.X * fa.Y - towardA.Y * fa.X) * 0.4f * -(d | fa) * InertiaFactor);
    if ((-d | va) > 0.0f)
        b->ApplyInstanateousAngularForce((towardB.X * fb.Y - towardB.Y * fb.X) * 0.4f * (d | fb) * InertiaFactor);

    a->OnCollision(*b, (towardA * 0.2f).GetUnitOrZero());
    b->OnCollision(*a, (towardB * 0.2f).GetUnitOrZero());
}

CVehicleCollisionResolver& CVehicleCollisionResolver::Get()
{
    static CVehicleCollisionResolver resolver;
    return resolver;
}
