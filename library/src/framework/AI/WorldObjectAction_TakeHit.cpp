#include "framework/AI/WorldObjectAction_TakeHit.h"

#include "framework/core/WorldObjectBase.h"

CWorldObjectAction_TakeHit::CWorldObjectAction_TakeHit(CWorldObjectBase& object, const CString& animation, bool loop,
                                                       float blendTime, float customEventOffset,
                                                       bool cancelWhenUnplayable, bool stopMotion,
                                                       const C3DVector& hitPosition, CWorldObjectBase* attacker)
    : CWorldObjectAction_PlayAnimation(object, animation, loop, blendTime, customEventOffset, cancelWhenUnplayable,
                                       stopMotion),
      HitPosition(hitPosition), Attacker(attacker)
{
}

void CWorldObjectAction_TakeHit::Update(float dt)
{
    Elapsed += dt;
    if (Elapsed > MaxDuration)
        Cancel();
}
