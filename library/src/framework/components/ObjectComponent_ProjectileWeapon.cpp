#include "framework/components/ObjectComponent_ProjectileWeapon.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"

#include <vector>

IMPLEMENT_OBJECT_CLASS(CObjectComponent_ProjectileWeapon, &Class_CObjectComponent_Weapon)

void CObjectComponent_ProjectileWeapon::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_Weapon::ReadFromXML(element);
    if (const CXmlElement* ammo = element.getChildByName("Ammo"))
    {
        InitialAmmo = ammo->getIntAttribute("initial", InitialAmmo);
        MaxAmmo = ammo->getIntAttribute("max", MaxAmmo);
        CurrentAmmo = InitialAmmo;
    }
}

CObjectComponent_ProjectileWeapon* CObjectComponent_ProjectileWeapon::Find(CWorldObjectBase& object,
                                                                         const CString& name)
{
    std::vector<CObjectComponent_ProjectileWeapon*> weapons;
    object.GetComponentsOfType(weapons);
    for (CObjectComponent_ProjectileWeapon* weapon : weapons)
        if (name.empty() || weapon->GetName().GetString() == name)
            return weapon;
    return nullptr;
}

void CObjectComponent_ProjectileWeapon::PullTrigger(CWorldObjectBase* target)
{
    Target = target;
    if (CurrentAmmo == 0)
        return;
    if (CurrentAmmo > 0)
        --CurrentAmmo;
    Fire(GetProjectileLaunchHeading(), target);
}

CQuaternion CObjectComponent_ProjectileWeapon::GetProjectileLaunchHeading() const
{
    if (AimDirectionOverride)
        return CQuaternion(AimDirection.ToEuler());
    CWorldObjectBase* owner = GetOwner();
    return owner ? owner->GetRotation() : CQuaternion();
}
