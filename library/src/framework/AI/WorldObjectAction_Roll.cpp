#include "framework/AI/WorldObjectAction_Roll.h"

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"

void CWorldObjectAction_Roll::Activate()
{
    CWorldObjectAction_PlayAnimation::Activate();
    CWorldObjectBase* object = Object.Get();
    if (CObjectComponent_Physics* physics = object ? object->GetPhysicsComponent() : nullptr)
        physics->SetVelocity(object->GetRotation().RotateVector(C3DVector(RollSpeed, 0.0f, 0.0f)));
}
