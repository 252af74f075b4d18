#include "framework/AI/WorldObjectAction_TakeHitAndDie.h"

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"

CWorldObjectAction_TakeHitAndDie::CWorldObjectAction_TakeHitAndDie(CWorldObjectBase& object, const CString& animation,
                                                                   bool loop, float blendTime, float customEventOffset,
                                                                   bool cancelWhenUnplayable, bool stopMotion,
                                                                   const C3DVector& hitPosition,
                                                                   CWorldObjectBase* attacker)
    : CWorldObjectAction_TakeHit(object, animation, loop, blendTime, customEventOffset, cancelWhenUnplayable,
                                 stopMotion, hitPosition, attacker)
{
}

void CWorldObjectAction_TakeHitAndDie::Activate()
{
    if (CWorldObjectBase* object = GetObject())
        if (CObjectComponent_Physics* physics = object->GetPhysicsComponent())
            physics->SetVelocity(C3DVector::ZeroVector);
    CWorldObjectAction_TakeHit::Activate();
}
