#include "framework/AI/WorldObjectAction_MeleeAttack.h"

#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_Weapon.h"
#include "framework/core/WorldObjectBase.h"

void CWorldObjectAction_MeleeAttack::Activate()
{
    CWorldObjectBase* object = Object.Get();
    if (!object)
        return;
    if (CObjectComponent_Physics* physics = object->GetPhysicsComponent())
        physics->SetVelocity(C3DVector());
    Weapon = CObjectComponent_Weapon::GetWeapon(*object, 0);
    CWorldObjectAction_PlayAnimation::Activate();
    // Playing the animation calls out; the attacker or the weapon may be gone since.
    object = Object.Get();
    if (CObjectComponent_Weapon* weapon = Weapon.Get())
        if (object)
            CObjectComponent_WeaponBase::PlayAudioData(weapon->UseSound.Get(), *object, object->GetPosition());
}
