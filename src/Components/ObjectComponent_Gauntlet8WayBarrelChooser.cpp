/*
 * Makes a projectile weapon on the same owner fire according to which of eight directions the
 * owner faces. Reading the XML fills a table of barrel positions, and whether that table is empty
 * decides the mode. With an empty table, each update activates the one barrel whose number is the
 * facing; otherwise it moves the barrels to the positions listed for that facing. The weapon is
 * found by name as components are added and again on activation, and updates do nothing until
 * there is one.
 */
#include "Components/ObjectComponent_Gauntlet8WayBarrelChooser.h"

#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/LogOutput.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"
#include "framework/math/Quaternion.h"

#include <cmath>

// Counted with the plain components: data sees it as one.
IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_Gauntlet8WayBarrelChooser, &Class_CObjectComponentBase,
                              return new CObjectComponent_Gauntlet8WayBarrelChooser(
                                  Class_CObjectComponentBase.GetUniqueObjectName());)

namespace
{
CObjectComponent_ProjectileWeapon* AsProjectileWeapon(CObjectComponentBase* component)
{
    return component && component->GetClass().IsA(Class_CObjectComponent_ProjectileWeapon)
               ? static_cast<CObjectComponent_ProjectileWeapon*>(component)
               : nullptr;
}
} // namespace

CObjectComponent_Gauntlet8WayBarrelChooser::CObjectComponent_Gauntlet8WayBarrelChooser(const CIndexedString& name)
    : CObjectComponentBase(name)
{
}

unsigned int CObjectComponent_Gauntlet8WayBarrelChooser::GetDirection(float yaw)
{
    // Infinity and NaN have no sector, and converting them to int would be undefined, so they
    // count as direction 0.
    if (!std::isfinite(yaw))
        return 0;
    // Adding half a sector (pi / 8) centres each direction on a multiple of 45 degrees. Yaw 0
    // gives floor(4.5) = 4, which becomes direction 0 below; yaw pi / 2 gives floor(6.5) = 6,
    // which becomes 2.
    const int sector = static_cast<int>(std::floor((yaw + 0.3926991f + 3.1415927f) / 0.7853982f));
    // The remainder of a negative number is negative in C++, hence the second wrap. Yaw -10 gives
    // sector -9, then -5 % 8 = -5, and + 8 makes it 3.
    return static_cast<unsigned int>(((sector + 4) % 8 + 8) % 8);
}

void CObjectComponent_Gauntlet8WayBarrelChooser::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    WeaponComponentName = element.getStringAttribute("weapon_comp", WeaponComponentName);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("Barrel"))
            ReadBarrel(*child);
    // Decided by the table after reading, so if each Barrel element was rejected the component
    // still switches barrels instead of moving them.
    ActivationMode = BarrelTable.empty();
}

void CObjectComponent_Gauntlet8WayBarrelChooser::ReadBarrel(const CXmlElement& barrel)
{
    // Without an index the element starts a new list, and without an angle it takes the next place
    // in its list. Two bare elements therefore fill angle 0 of lists 0 and 1, while eight with
    // index 0 fill its angles 0 to 7.
    const int index = barrel.getIntAttribute("index", static_cast<int>(BarrelTable.size()));
    // The bounds are checked before the resizes below, so a bad number in the data can neither
    // wrap to a huge size nor grow the table without limit.
    if (index < 0 || index > MaxTableIndex)
    {
        CLogOutput::Printf("WARNING: CObjectComponent_Gauntlet8WayBarrelChooser: Barrel index %d is outside 0 to %d; "
                           "ignored.\n",
                           index, MaxTableIndex);
        return;
    }
    const size_t list = static_cast<size_t>(index);
    const int angle = barrel.getIntAttribute(
        "angle", list < BarrelTable.size() ? static_cast<int>(BarrelTable[list].size()) : 0);
    if (angle < 0 || angle > MaxTableIndex)
    {
        CLogOutput::Printf("WARNING: CObjectComponent_Gauntlet8WayBarrelChooser: Barrel angle %d is outside 0 to %d; "
                           "ignored.\n",
                           angle, MaxTableIndex);
        return;
    }
    if (BarrelTable.size() <= list)
        BarrelTable.resize(list + 1);
    std::vector<CBarrelSetting>& settings = BarrelTable[list];
    // Skipped angles get default settings, which Update applies like the ones read; skipped lists
    // stay empty and move nothing.
    if (settings.size() <= static_cast<size_t>(angle))
        settings.resize(static_cast<size_t>(angle) + 1);
    CXmlUtil::ReadXML3DVector(settings[static_cast<size_t>(angle)].Position, barrel);
}

void CObjectComponent_Gauntlet8WayBarrelChooser::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute(CString("weapon_comp"), WeaponComponentName);
    for (size_t list = 0; list < BarrelTable.size(); ++list)
        for (size_t angle = 0; angle < BarrelTable[list].size(); ++angle)
        {
            auto* barrel = new CXmlElement(CString("Barrel"));
            element.addChildElement(barrel);
            CXmlUtil::WriteXML3DVector(*barrel, BarrelTable[list][angle].Position, false, CString::EmptyString);
            // Index and angle are written out, so reading into an empty table puts each position
            // back in its own slot even when some lists are empty.
            barrel->setAttribute(CString("index"), static_cast<int>(list));
            barrel->setAttribute(CString("angle"), static_cast<int>(angle));
        }
}

void CObjectComponent_Gauntlet8WayBarrelChooser::OnComponentAddedToOwner(CObjectComponentBase& added)
{
    // Only the base part of the name is compared, so the number of the instance does not matter; a
    // later match replaces an earlier one.
    if (added.GetName().GetBaseString() == WeaponComponentName)
        if (CObjectComponent_ProjectileWeapon* weapon = AsProjectileWeapon(&added))
            Weapon = weapon;
}

void CObjectComponent_Gauntlet8WayBarrelChooser::OnActivate()
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    Weapon = AsProjectileWeapon(
        owner->GetObjectComponentByName(CIndexedString(WeaponComponentName, CIndexedString::NoNumber)));
    // The search by barrel count is only for activation mode, where facing and barrel number must
    // correspond; a table needs the weapon it names.
    if (!ActivationMode || Weapon.Get())
        return;
    std::vector<CObjectComponent_ProjectileWeapon*> weapons;
    owner->GetComponentsOfType(weapons);
    // The first weapon with exactly one barrel per direction is taken.
    for (CObjectComponent_ProjectileWeapon* weapon : weapons)
        if (weapon->Barrels.size() == NumDirections)
        {
            Weapon = weapon;
            return;
        }
}

void CObjectComponent_Gauntlet8WayBarrelChooser::Update(float)
{
    if (!Weapon.Get() || !GetOwner())
        return;
    const unsigned int direction = GetDirection(GetOwner()->GetRotation().ToEuler().Yaw);
    if (ActivationMode)
    {
        // Through the weak pointer and by index: ActivateBarrel is virtual.
        for (unsigned int i = 0; Weapon.Get() && i < Weapon->Barrels.size(); ++i)
            Weapon->ActivateBarrel(i, i == direction);
        return;
    }
    // The list number is the barrel number and the facing picks the entry: facing 2 moves barrel 0
    // to BarrelTable[0][2].
    CObjectComponent_ProjectileWeapon& weapon = *Weapon;
    for (size_t list = 0; list < BarrelTable.size(); ++list)
        // A list without this facing's entry leaves its barrel where it is.
        if (direction < BarrelTable[list].size())
            weapon.SetBarrelPosition(static_cast<unsigned int>(list), BarrelTable[list][direction].Position);
}
