#include "framework/AI/WorldObjectAction_Shoot.h"

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/WorldObjectBase.h"

void CWorldObjectAction_Shoot::Activate()
{
    CWorldObjectAction_PlayAnimation::Activate();
    CWorldObjectBase* object = Object.Get();
    if (CObjectComponent_Physics* physics = TurnOnStart && object ? object->GetPhysicsComponent() : nullptr)
        physics->TurnTowardRotation(Facing);
}

void CWorldObjectAction_Shoot::OnAnimationSequenceNoteEvent(CAnimationSequenceBase* sequence,
                                                            const CIndexedString& note, float time)
{
    CWorldObjectAction_PlayAnimation::OnAnimationSequenceNoteEvent(sequence, note, time);
    if (note.GetString() == "ShootStart")
        Fire();
}

void CWorldObjectAction_Shoot::Fire()
{
    if (Fired)
        return;
    Fired = true;
    if (CWorldObjectBase* object = Object.Get())
        if (CObjectComponent_ProjectileWeapon* weapon =
                CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*object, 0, CString()))
        {
            weapon->SetWielder(object);
            weapon->PullTrigger(Target.Get());
        }
}
