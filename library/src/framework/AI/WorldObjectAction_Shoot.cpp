/*
 * Carries one shot from aiming to release. Activation halts the owner and may turn it, updates
 * keep it facing a live target and run the clock, and the trigger is pulled either by an animation
 * note or, failing that, on deactivation. Both routes meet in Shoot, whose Fired flag also changes
 * the action's priority and its hold on movement.
 */
#include "framework/AI/WorldObjectAction_Shoot.h"

#include "framework/AI/WorldObjectAction_MeleeAttack.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/WorldObjectBase.h"

void CWorldObjectAction_Shoot::Activate()
{
    CWorldObjectAction_PlayAnimation::Activate();
    CWorldObjectBase* object = Object.Get();
    if (CObjectComponent_Physics* physics = object ? object->GetPhysicsComponent() : nullptr)
    {
        physics->SetVelocity(C3DVector());
        if (TurnOnStart)
            physics->TurnTowardRotation(Facing);
    }
}

void CWorldObjectAction_Shoot::Update(float dt)
{
    CWorldObjectAction_PlayAnimation::Update(dt);
    ElapsedTime += dt;
    CWorldObjectBase* object = Object.Get();
    CWorldObjectBase* target = Target.Get();
    // Without a live target nothing turns the owner further.
    if (CObjectComponent_Physics* physics = object && target ? object->GetPhysicsComponent() : nullptr)
        CWorldObjectAction_MeleeAttack::TurnToward(*physics, *object, *target);
}

bool CWorldObjectAction_Shoot::IsFinished() const
{
    // The time limit also ends a looping animation. In steps of 0.5 s, the fourth update gives 2.0
    // and the action goes on; the fifth gives 2.5 and finishes it.
    return CWorldObjectAction_PlayAnimation::IsFinished() || ElapsedTime > MaxDuration;
}

void CWorldObjectAction_Shoot::Deactivate()
{
    if (!Fired)
    {
        // Firing flips the movement answer; the block taken at activation must still be released.
        const bool blocked = HasMovementControl();
        // Pulling the trigger can run code that destroys this action, so no member may be touched
        // afterwards until this pointer has been checked.
        CWeakPointer<CWorldObjectAction> self(this);
        Shoot();
        if (!self.Get())
            return;
        // Keeps HasMovementControl true through the base deactivation. Without a weapon Fired
        // stays false, which already keeps it true.
        ReleasingMovement = blocked && Fired;
    }
    CWorldObjectAction_PlayAnimation::Deactivate();
    ReleasingMovement = false;
}

void CWorldObjectAction_Shoot::OnAnimationSequenceNoteEvent(CAnimationSequenceBase* sequence,
                                                            const CIndexedString& note, float time)
{
    CWorldObjectAction_PlayAnimation::OnAnimationSequenceNoteEvent(sequence, note, time);
    if (note == CIndexedString(CString("ShootStart"), CIndexedString::NoNumber))
        Shoot();
}

void CWorldObjectAction_Shoot::Shoot()
{
    if (Fired)
        return;
    CWorldObjectBase* object = Object.Get();
    CObjectComponent_ProjectileWeapon* weapon =
        object ? CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*object, 0, CString()) : nullptr;
    if (!weapon)
        return;
    // Set before the trigger calls out, so a note arriving meanwhile does not fire again.
    Fired = true;
    weapon->SetWielder(object);
    // A target destroyed since the action was made is passed as null.
    weapon->PullTrigger(Target.Get());
}
