/*
 * Brings the owner to rest and plays its death animation, with the hit's position and dealer kept
 * in the shared hit record.
 */
#include "framework/AI/WorldObjectAction_TakeHitAndDie.h"

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"

CWorldObjectAction_TakeHitAndDie::CWorldObjectAction_TakeHitAndDie(CWorldObjectBase& object,
                                                                   const C3DVector& hitPosition,
                                                                   CWorldObjectBase* attacker)
    : CWorldObjectAction_PlayAnimation(object, CString("takehitanddie"), false, 0.0f, -1.0f, true, true),
      CWorldObjectActionHitRecord(hitPosition, attacker)
{
}

void CWorldObjectAction_TakeHitAndDie::Activate()
{
    // Comes before the base activation, so the body is already at rest when the animation begins,
    // and also when it cannot play.
    if (CWorldObjectBase* object = GetObject())
        if (CObjectComponent_Physics* physics = object->GetPhysicsComponent())
            physics->SetVelocity(C3DVector::ZeroVector);
    CWorldObjectAction_PlayAnimation::Activate();
}
