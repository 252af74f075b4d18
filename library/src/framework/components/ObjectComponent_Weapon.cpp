/*
 * Stores a melee weapon's damage range and impact sound, and finds the weapon a character would
 * strike with. Loading and saving run the weapon base first and then handle two child elements of
 * the same XML node, using the base's resource helpers for the sound's path. The lookup is static
 * and starts from the owner, so a caller needs no weapon in hand to use it.
 */
#include "framework/components/ObjectComponent_Weapon.h"

#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"

#include <cstdio>

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_Weapon, &Class_CObjectComponent_WeaponBase,
                              return new CObjectComponent_Weapon(Class_CObjectComponentBase.GetUniqueObjectName());)

CObjectComponent_Weapon::CObjectComponent_Weapon(const CIndexedString& name) : CObjectComponent_WeaponBase(name)
{
}

CObjectComponent_Weapon::~CObjectComponent_Weapon() = default;

void CObjectComponent_Weapon::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_WeaponBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("Damage"))
        {
            // The current values serve as defaults, so a "Damage" element giving only "max"
            // changes that end of the range and keeps the other.
            MinDamage = child->getFloatAttribute("min", MinDamage);
            MaxDamage = child->getFloatAttribute("max", MaxDamage);
        }
        else if (child->hasTagName("ImpactAudioEffect"))
            ImpactSound = LoadResource<CResourceObject_AudioData>(*child, "Resource", Class_CResourceObject_AudioData);
    }
}

void CObjectComponent_Weapon::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_WeaponBase::WriteToXML(element, full);
    auto* damage = new CXmlElement(CString("Damage"));
    damage->setAttribute(CString("min"), MinDamage);
    damage->setAttribute(CString("max"), MaxDamage);
    element.addChildElement(damage);
    // Written even when there is no impact sound, so a saved weapon has both child elements.
    auto* impact = new CXmlElement(CString("ImpactAudioEffect"));
    impact->setAttribute(CString("Resource"), RelativePath(ImpactSound.Get()));
    element.addChildElement(impact);
}

void CObjectComponent_Weapon::GetDebugText(std::vector<CString>& lines) const
{
    CObjectComponent_WeaponBase::GetDebugText(lines);
    char text[128];
    // The buffer holds even the largest floats: 39 digits, a point, six decimals and a sign make
    // 47 characters, twice that plus 19 of fixed text is 113, and the terminator makes 114 of 128.
    std::snprintf(text, sizeof(text), "Weapon: %f - %f  Damage", static_cast<double>(MinDamage),
                  static_cast<double>(MaxDamage));
    lines.push_back(CString(text));
}

CObjectComponent_Weapon* CObjectComponent_Weapon::GetWeapon(CWorldObjectBase& owner, unsigned int slot)
{
    if (auto* inventory =
            dynamic_cast<CObjectComponent_Inventory*>(owner.GetObjectComponent(Class_CObjectComponent_Inventory)))
        if (CWorldObjectBase* item = inventory->GetEquippedItem(slot))
            if (auto* weapon =
                    dynamic_cast<CObjectComponent_Weapon*>(item->GetObjectComponent(Class_CObjectComponent_Weapon)))
                return weapon;
    // Reached when the owner has no inventory, the slot is empty or the equipped item carries no
    // weapon component.
    return dynamic_cast<CObjectComponent_Weapon*>(owner.GetObjectComponent(Class_CObjectComponent_Weapon));
}
