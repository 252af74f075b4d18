/*
 * Counts down beside a looping animation and then kills the owner through its health component.
 */
#include "framework/AI/WorldObjectAction_SelfDestruct.h"

#include "framework/components/ObjectComponent_Health.h"
#include "framework/core/WorldObjectBase.h"

CWorldObjectAction_SelfDestruct::CWorldObjectAction_SelfDestruct(CWorldObjectBase& object, float countdown,
                                                                 bool stopOnActivation)
    : CWorldObjectAction_PlayAnimation(object, CString("selfdestruct"), true, 0.1f, -1.0f, false, stopOnActivation),
      Countdown(countdown)
{
}

void CWorldObjectAction_SelfDestruct::Update(float dt)
{
    CWorldObjectAction_PlayAnimation::Update(dt);
    Countdown -= dt;
    // Strictly below zero: from 5.0 in steps of 0.5, the tenth update reaches exactly 0 and waits,
    // and the eleventh fires.
    if (!(Countdown < 0.0f))
        return;
    // The sequence loops, so it has to be stopped here.
    CancelPlayback();
    // Last: the damage starts the death action, which replaces this one inside this call.
    if (CWorldObjectBase* object = Object.Get())
        if (CObjectComponent_Health* health = object->GetHealthComponent())
            health->TakeDamage(health->GetHealth());
}
