#include "framework/components/ObjectComponent_ProjectileWeapon.h"

#include "framework/io/XmlElement.h"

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
