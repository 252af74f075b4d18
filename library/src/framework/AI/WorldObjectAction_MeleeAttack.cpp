/*
 * Runs a melee swing on top of the animation action. Activate stops the attacker and looks up its
 * perception and weapon; Update counts time and, inside the strike window, passes the target or
 * the perceived objects to AttackTarget, which sweeps a box and deals the damage. HitList carries
 * the struck objects from one update to the next, so each takes one blow. Since a blow can remove
 * objects or the action itself, everything is held by weak pointers and looked up again after
 * calls that reach other code.
 */
#include "framework/AI/WorldObjectAction_MeleeAttack.h"

#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_Weapon.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/RayCastResult.h"

void CWorldObjectAction_MeleeAttack::TurnToward(CObjectComponent_Physics& physics, const CWorldObjectBase& owner,
                                                const CWorldObjectBase& target)
{
    physics.TurnTowardRotation(CQuaternion((target.GetPosition() - owner.GetPosition()).ToEuler()));
}

void CWorldObjectAction_MeleeAttack::Activate()
{
    CWorldObjectBase* object = Object.Get();
    if (!object)
        return;
    // Stops the attacker before the animation starts, whatever StopOnActivation says and even if
    // the animation cannot be played.
    if (CObjectComponent_Physics* physics = object->GetPhysicsComponent())
        physics->SetVelocity(C3DVector());
    if (auto* perception =
            dynamic_cast<CObjectComponent_Perception*>(object->GetObjectComponent(Class_CObjectComponent_Perception)))
        Perception = perception;
    // May be null: the animation still plays, but Update then strikes nothing.
    Weapon = CObjectComponent_Weapon::GetWeapon(*object, 0);
    CWorldObjectAction_PlayAnimation::Activate();
    // Playing the animation calls out; the attacker or the weapon may be gone since.
    object = Object.Get();
    if (CObjectComponent_Weapon* weapon = Weapon.Get())
        if (object)
            CObjectComponent_WeaponBase::PlayAudioData(weapon->UseSound.Get(), *object, object->GetPosition());
}

// Entries whose object is gone read as null and so match nothing.
bool CWorldObjectAction_MeleeAttack::WasHit(const CWorldObjectBase& object) const
{
    for (const CWeakPointer<CWorldObjectBase>& hit : HitList)
        if (hit.Get() == &object)
            return true;
    return false;
}

void CWorldObjectAction_MeleeAttack::Update(float dt)
{
    CWorldObjectBase* owner = Object.Get();
    if (!owner)
        return;
    ElapsedTime += dt;
    CWorldObjectBase* target = Target.Get();
    // With a target the attacker is turned and held still on every update, not just in the strike
    // window, so the sweep follows a target that moves.
    if (target)
        if (CObjectComponent_Physics* physics = owner->GetPhysicsComponent())
        {
            TurnToward(*physics, *owner, *target);
            physics->SetVelocity(C3DVector());
        }
    // A blow calls out (the struck object's health, its listeners and scripts), which may end or cancel this action
    // or change the perception lists: the walk goes over a copy and stops once this action is gone or cancelled.
    CWeakPointer<CWorldObjectAction> self(this);
    // Tells a cancel during the walk from a flag that was already set when this update began; only
    // the former stops the walk.
    const bool finishedBefore = GetFinishedFlag();
    if (Weapon.Get() && ElapsedTime > StrikeStart && ElapsedTime < StrikeEnd)
    {
        if (target)
        {
            if (!WasHit(*target))
                AttackTarget(*target);
        }
        else if (CObjectComponent_Perception* perception = Perception.Get())
        {
            std::vector<CWeakPointer<CWorldObjectBase>> perceived;
            perceived.reserve(perception->Perceived.size());
            for (const CObjectComponent_Perception::CPerceivedObject& record : perception->Perceived)
                perceived.emplace_back(record.Object.Get());
            for (const CWeakPointer<CWorldObjectBase>& entry : perceived)
            {
                if (!self.Get() || (GetFinishedFlag() && !finishedBefore))
                    return;
                if (CWorldObjectBase* object = entry.Get())
                    if (!WasHit(*object))
                        AttackTarget(*object);
            }
        }
    }
    // The base update touches members, so it is skipped if a blow freed the action.
    if (self.Get())
        CWorldObjectAction_PlayAnimation::Update(dt);
}

void CWorldObjectAction_MeleeAttack::AttackTarget(CWorldObjectBase& target)
{
    CObjectComponent_Weapon* weapon = Weapon.Get();
    CWorldObjectBase* owner = Object.Get();
    if (!weapon || !owner)
        return;
    // Both parts are needed: physics for the sweep to test against, and health to take the damage.
    // An object lacking either is passed over and not listed as hit.
    CObjectComponent_Physics* physics = target.GetPhysicsComponent();
    auto* health = dynamic_cast<CObjectComponent_Health*>(target.GetObjectComponent(Class_CObjectComponent_Health));
    if (!physics || !health)
        return;
    const C3DVector forward = owner->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
    const C3DVector start = owner->GetPosition();
    // The sweep follows the attacker's facing, not the line to the target, so a target off to the
    // side can be missed. From the origin facing +x it runs to (150, 0, 0); a hit time of 0.5
    // places the hit point at (100, 0, 0).
    CPhysicsRay_SweptBox ray(start, start + forward * SweepLength,
                             C3DVector(SweepHalfExtent, SweepHalfExtent, SweepHalfExtent), 1);
    CRayCastResult result;
    if (!physics->RayCast(ray, result))
        return;
    const C3DVector hitPoint = start + forward * (HitPointScale * result.HitTime);
    // Held across the blow: the hit may remove the target, the weapon or this action.
    CWeakPointer<CWorldObjectAction> self(this);
    CWeakPointer<CWorldObjectBase> struck(&target);
    // A strong reference, so the impact sound can still be played if the blow removes the weapon.
    CSmartPointer<CResourceObject_AudioData> impact = weapon->ImpactSound;
    health->TakeHit(weapon->MaxDamage, hitPoint, owner);
    if (!self.Get())
        return;
    // Listed only after the self test, because HitList goes with the action.
    HitList.push_back(struck);
    if (CWorldObjectBase* attacker = Object.Get())
        CObjectComponent_WeaponBase::PlayAudioData(impact.Get(), *attacker, hitPoint);
}
