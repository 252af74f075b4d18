#include "framework/components/ObjectComponent_ProjectileWeapon.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"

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
