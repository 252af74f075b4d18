/*
 * Launches a biped in a single step: Activate switches it to the in-air mode, sets its velocity
 * and marks the action finished, so no work is left for later updates. The base activation runs
 * first and pauses the AI, while movement input stays free.
 */
#include "framework/AI/WorldObjectAction_Jump.h"

#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/physics/PhysicsWorldBase.h"

namespace
{
CObjectComponent_BipedPhysics* BipedOf(const CWorldObjectBase* object)
{
    return object ? dynamic_cast<CObjectComponent_BipedPhysics*>(object->GetPhysicsComponent()) : nullptr;
}
} // namespace

void CWorldObjectAction_Jump::Activate()
{
    CWorldObjectAction::Activate();
    CObjectComponent_BipedPhysics* biped = BipedOf(Object.Get());
    if (!biped)
    {
        SetFinished();
        return;
    }
    biped->SetPhysicsMode(CObjectComponent_BipedPhysics::PhysicsMode_InAir);
    const CPhysicsWorldBase* world = biped->GetPhysicsWorld();
    // Without a physics world the push goes straight up the z axis.
    const C3DVector up = (world ? world->AccelerationDueToGravity : C3DVector(0.0f, 0.0f, 1000.0f)).GetUnitOrZero();
    // Replaces the current velocity. A desired velocity of (200, 0, 0) and a jump speed of 500
    // along z give (200, 0, 500).
    biped->SetVelocity(biped->GetDesiredVelocity() + up * biped->GetJumpSpeed());
    SetFinished();
}

bool CWorldObjectAction_Jump::IsFinished() const
{
    if (GetFinishedFlag())
        return true;
    const CObjectComponent_BipedPhysics* biped = BipedOf(Object.Get());
    return !biped || biped->IsOnGround();
}
