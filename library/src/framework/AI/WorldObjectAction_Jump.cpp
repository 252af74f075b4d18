#include "framework/AI/WorldObjectAction_Jump.h"

#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/core/WorldObjectBase.h"

void CWorldObjectAction_Jump::Activate()
{
    CWorldObjectAction::Activate();
    CWorldObjectBase* object = Object.Get();
    auto* biped = object ? dynamic_cast<CObjectComponent_BipedPhysics*>(object->GetPhysicsComponent()) : nullptr;
    if (!biped)
        return;
    // The biped adds what it is given along its up axis and keeps the rest as commanded.
    C3DVector velocity = biped->GetDesiredVelocity();
    const int axis = biped->GetGravityAxis();
    float& up = axis == 0 ? velocity.X : (axis == 1 ? velocity.Y : velocity.Z);
    up = biped->GetJumpSpeed();
    biped->SetVelocity(velocity);
}
