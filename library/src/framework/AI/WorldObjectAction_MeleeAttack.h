#pragma once
// A close attack: plays its animation; what it strikes comes with the weapon's subsystem.

#include "framework/AI/WorldObjectAction_PlayAnimation.h"
#include "framework/core/SharedObject.h"

class CWorldObjectAction_MeleeAttack : public CWorldObjectAction_PlayAnimation
{
public:
    CWorldObjectAction_MeleeAttack(CWorldObjectBase& object, const CString& animation, bool looping, float blendTime,
                                   float eventTime, bool cancelWhenUnplayable, bool stopMotion,
                                   CWorldObjectBase* target)
        : CWorldObjectAction_PlayAnimation(object, animation, looping, blendTime, eventTime, cancelWhenUnplayable,
                                           stopMotion),
          Target(target)
    {
    }

    CString GetDebugText() const override { return CString("MeleeAttack"); }
    CWorldObjectBase* GetTarget() const { return Target.Get(); }

private:
    CWeakPointer<CWorldObjectBase> Target;
    float ElapsedTime = 0.0f;
    bool Struck = false;
};
