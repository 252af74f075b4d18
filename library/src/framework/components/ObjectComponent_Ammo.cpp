/*
 * Loads and saves the number of rounds an ammunition item carries and hands them over on pick-up.
 * The pick-up collects candidate weapons into one list in order of preference, then gives the
 * count to the first whose AmmoName equals this item's InventoryName.
 */
#include "framework/components/ObjectComponent_Ammo.h"

#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"

#include <vector>

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_Ammo, &Class_CObjectComponent_InventoryItem,
                              return new CObjectComponent_Ammo(Class_CObjectComponent_InventoryItem.GetUniqueObjectName());)

CObjectComponent_Ammo::CObjectComponent_Ammo(const CIndexedString& name) : CObjectComponent_InventoryItem(name)
{
}

CObjectComponent_Ammo::~CObjectComponent_Ammo() = default;

void CObjectComponent_Ammo::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_InventoryItem::ReadFromXML(element);
    AmmoCount = element.getIntAttribute("ammo_count", AmmoCount);
}

void CObjectComponent_Ammo::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_InventoryItem::WriteToXML(element, full);
    element.setAttribute(CString("ammo_count"), static_cast<int>(AmmoCount));
}

void CObjectComponent_Ammo::OnPickUp(CObjectComponent_Inventory* inventory)
{
    CObjectComponent_InventoryItem::OnPickUp(inventory);
    CWorldObjectBase* picker = inventory ? inventory->GetOwner() : nullptr;
    // A null inventory, or one without an owner, ends the pick-up here, after the base class has
    // done its part.
    if (!picker)
        return;
    std::vector<CObjectComponent_ProjectileWeapon*> candidates;
    picker->GetComponentsOfType(candidates);
    // The same list is passed for each item, so the items' weapons follow the picker's own and
    // lose to them when both match.
    for (unsigned int i = 0; i < inventory->GetNumItems(); ++i)
        if (CWorldObjectBase* item = inventory->GetItem(i))
            item->GetComponentsOfType(candidates);
    for (CObjectComponent_ProjectileWeapon* weapon : candidates)
        if (weapon->AmmoName == InventoryName)
        {
            weapon->AddAmmo(AmmoCount);
            // One weapon takes the whole count: if two match and AmmoCount is 30, the first is
            // offered all 30 and the second nothing.
            return;
        }
}
