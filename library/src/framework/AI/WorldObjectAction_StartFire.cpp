#include "framework/AI/WorldObjectAction_StartFire.h"

#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/WorldObjectBase.h"

CWorldObjectAction_StartFire::CWorldObjectAction_StartFire(CWorldObjectBase& object, const CQuaternion& facing,
                                                           CWorldObjectBase* target, bool followTarget,
                                                           const CString& weaponName, bool stopMotion)
    : CWorldObjectAction_PlayAnimation(object, CString("startfire"), false, 0.1f, -1.0f, false, stopMotion),
      Facing(facing), Target(target), FollowTarget(followTarget), WeaponName(weaponName)
{
}

void CWorldObjectAction_StartFire::Activate()
{
    CWorldObjectAction_PlayAnimation::Activate();
    if (CWorldObjectBase* object = Object.Get())
        if (CObjectComponent_ProjectileWeapon* weapon =
                CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*object, 0, WeaponName))
        {
            weapon->SetWielder(object);
            weapon->SetTriggerTarget(Target.Get());
            weapon->EnableContinuousFire(true);
        }
}
