#pragma once
// A close attack: it takes the attacker's melee weapon (slot 0) and plays the weapon's use sound as it starts, then
// strikes during the middle of its animation: a box swept ahead of the attacker finds the target (or, without one,
// each perceived object) and each object it reaches takes one blow of the weapon per swing.

#include "framework/AI/WorldObjectAction_PlayAnimation.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/components/ObjectComponent_Weapon.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CObjectComponent_Physics;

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

    // Nothing once the attacker is gone; else it stops, takes perception and weapon, plays the animation and the
    // weapon's use sound.
    void Activate() override;
    // Faces a given target and strikes while 0.2 s < elapsed < 0.8 s; a miss is tried again on the next update.
    void Update(float dt) override;
    CString GetDebugText() const override { return CString("MeleeAttack"); }
    unsigned int GetPriority() const override { return 100; }

    // One blow at an object with physics and health, when the swept box reaches its physics body.
    void AttackTarget(CWorldObjectBase& target);

    CWorldObjectBase* GetTarget() const { return Target.Get(); }
    CObjectComponent_Weapon* GetWeapon() const { return Weapon.Get(); }

    // Turns the owner's physics toward the target's position (yaw and pitch of the direction between them).
    static void TurnToward(CObjectComponent_Physics& physics, const CWorldObjectBase& owner,
                           const CWorldObjectBase& target);

    // Reach of the sweep along the facing, half size of the swept box, and the distance the hit point is placed at
    // per unit of hit fraction (farther than the sweep: the blow lands beyond the contact).
    static constexpr float SweepLength = 150.0f;
    static constexpr float SweepHalfExtent = 50.0f;
    static constexpr float HitPointScale = 200.0f;
    // The strike window, both ends excluded.
    static constexpr float StrikeStart = 0.2f;
    static constexpr float StrikeEnd = 0.8f;

private:
    bool WasHit(const CWorldObjectBase& object) const;

    CWeakPointer<CWorldObjectBase> Target;
    CWeakPointer<CObjectComponent_Perception> Perception;
    CWeakPointer<CObjectComponent_Weapon> Weapon;
    // Only objects that were struck: a miss is not listed, so it is tried again.
    std::vector<CWeakPointer<CWorldObjectBase>> HitList;
    float ElapsedTime = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObjectAction_MeleeAttack)
