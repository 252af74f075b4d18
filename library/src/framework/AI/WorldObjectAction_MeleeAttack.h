#pragma once
// A close attack: at its start it takes the attacker's melee weapon (slot 0) and plays the weapon's use sound, then
// plays its animation; what it strikes comes with the attack's subsystem.

#include "framework/AI/WorldObjectAction_PlayAnimation.h"
#include "framework/components/ObjectComponent_Weapon.h"
#include "framework/core/SharedObject.h"

class CWorldObjectAction_MeleeAttack : public CWorldObjectAction_PlayAnimation
{
public:
    DECLARE_OBJECT_CLASS()

    CWorldObjectAction_MeleeAttack() = default;
    CWorldObjectAction_MeleeAttack(CWorldObjectBase& object, const CString& animation, bool looping, float blendTime,
                                   float eventTime, bool cancelWhenUnplayable, bool stopMotion,
                                   CWorldObjectBase* target)
        : CWorldObjectAction_PlayAnimation(object, animation, looping, blendTime, eventTime, cancelWhenUnplayable,
                                           stopMotion),
          Target(target)
    {
    }

    // Nothing once the attacker is gone; else it stops, takes the weapon, plays the animation and the use sound.
    void Activate() override;
    CString GetDebugText() const override { return CString("MeleeAttack"); }
    CWorldObjectBase* GetTarget() const { return Target.Get(); }
    CObjectComponent_Weapon* GetWeapon() const { return Weapon.Get(); }

private:
    CWeakPointer<CWorldObjectBase> Target;
    CWeakPointer<CObjectComponent_Weapon> Weapon;
    float ElapsedTime = 0.0f;
    bool Struck = false;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObjectAction_MeleeAttack)
