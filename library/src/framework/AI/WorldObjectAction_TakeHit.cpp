/*
 * Plays a flinch and cuts it short once its running time passes a limit.
 */
#include "framework/AI/WorldObjectAction_TakeHit.h"

#include "framework/core/WorldObjectBase.h"

CWorldObjectAction_TakeHit::CWorldObjectAction_TakeHit(CWorldObjectBase& object, const C3DVector& hitPosition,
                                                       CWorldObjectBase* attacker)
    : CWorldObjectAction_PlayAnimation(object, CString("takehit"), false, 0.1f, -1.0f, true, true),
      CWorldObjectActionHitRecord(hitPosition, attacker)
{
}

void CWorldObjectAction_TakeHit::Update(float dt)
{
    Elapsed += dt;
    CWorldObjectAction_PlayAnimation::Update(dt);
    // In steps of 0.5 s, the tenth update gives 5.0 and goes on; the eleventh cancels.
    if (Elapsed > MaxDuration)
        Cancel();
}
