/*
 * Loads and saves the data that makes a world object carriable, and hands that object to an
 * inventory when someone interacts with it. The data lives in the fields the XML methods read and
 * write. OnEquip and OnUnEquip use one of them, the owner animation set, going from the inventory
 * to its owner and on to that object's skeletal mesh. They work as a pair around the time in the
 * slot, while SetPickedUp records which inventory holds the item.
 */
#include "framework/components/ObjectComponent_InventoryItem.h"

#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

namespace
{
// Gives null for an inventory without an owner and for an owner without a skeletal mesh, so
// callers must test the result.
CObjectComponent_SkeletalMesh* CarrierMesh(CObjectComponent_Inventory& inventory)
{
    CWorldObjectBase* carrier = inventory.GetOwner();
    return carrier ? dynamic_cast<CObjectComponent_SkeletalMesh*>(
                         carrier->GetObjectComponent(Class_CObjectComponent_SkeletalMesh))
                   : nullptr;
}
} // namespace

CObjectComponent_InventoryItem::CObjectComponent_InventoryItem(const CIndexedString& name)
    : CObjectComponent_PlayerInteraction(name), EquipSlot(CString("Right Hand"), CIndexedString::NoNumber)
{
    SetInteractable(false);
}

// Defined here, where the material and animation set classes are complete; the header only
// forward-declares them.
CObjectComponent_InventoryItem::~CObjectComponent_InventoryItem() = default;

void CObjectComponent_InventoryItem::ReadFromXML(const CXmlElement& element)
{
    // The interaction's own attributes are not read for items.
    CObjectComponentBase::ReadFromXML(element);
    if (const CXmlElement* properties = element.getChildByName("Properties"))
    {
        // Each current value is passed as the fallback, so an attribute that is absent keeps what
        // the field held before, be it a default or an earlier read.
        InventoryName = properties->getStringAttribute("InventoryName", InventoryName);
        Equipable = properties->getBoolAttribute("Equipable", Equipable);
        EquipSlot = CIndexedString(properties->getStringAttribute("EquipSlot", EquipSlot.GetString()),
                                   CIndexedString::NoNumber);
        Value = properties->getIntAttribute("Value", Value);
    }
    if (const CXmlElement* animSet = element.getChildByName("OwnerAnimSet"))
    {
        // An empty path leaves the present animation set alone. A path whose resource is missing
        // or of another class replaces it with null through the cast.
        const CString path = animSet->getStringAttribute("resource", CString::EmptyString);
        if (!path.empty())
            OwnerAnimSet = dynamic_cast<CResourceObject_AnimationSet*>(CResourceObject::ResourceManager.GetResource(
                CFile(path), Class_CResourceObject_AnimationSet, false));
    }
    if (const CXmlElement* description = element.getChildByName("Description"))
        Description = description->getStringAttribute("text", Description);
    if (const CXmlElement* icon = element.getChildByName("InventoryIcon"))
    {
        // Unlike the animation set above, an element with an empty path clears the icon.
        const CString path = icon->getStringAttribute("resource", CString::EmptyString);
        CResourceObject* resource =
            path.empty() ? nullptr
                         : CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_Material, false);
        InventoryIcon = dynamic_cast<CResourceObject_Material*>(resource);
    }
}

// Mirrors ReadFromXML: the interaction's writer is passed over just as its reader is, and all four
// child elements are written even when their values are empty.
void CObjectComponent_InventoryItem::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    auto* properties = new CXmlElement(CString("Properties"));
    properties->setAttribute("InventoryName", InventoryName);
    properties->setAttribute(CString("Equipable"), Equipable);
    properties->setAttribute("EquipSlot", EquipSlot.GetString());
    properties->setAttribute(CString("Value"), Value);
    element.addChildElement(properties);
    auto* animSet = new CXmlElement(CString("OwnerAnimSet"));
    // The set is saved as "resources/" plus its resource name, while the icon below is saved by
    // the relative path of its source file.
    animSet->setAttribute("resource", OwnerAnimSet ? CString("resources/") + OwnerAnimSet->GetResourceName()
                                                   : CString::EmptyString);
    element.addChildElement(animSet);
    auto* description = new CXmlElement(CString("Description"));
    description->setAttribute("text", Description);
    element.addChildElement(description);
    auto* icon = new CXmlElement(CString("InventoryIcon"));
    icon->setAttribute("resource", InventoryIcon ? InventoryIcon->GetFileSource().GetRelativePathName(false)
                                                 : CString::EmptyString);
    element.addChildElement(icon);
}

void CObjectComponent_InventoryItem::GetDebugText(std::vector<CString>& lines) const
{
    CObjectComponent_PlayerInteraction::GetDebugText(lines);
    CString line = CString("InventoryItem: '") + InventoryName + CString("' (slot '") + EquipSlot.GetString() +
                   CString("')");
    if (Equipable)
        line += CString(", Equipable");
    lines.push_back(line);
}

// Replaces the interaction's own step instead of extending it. The whole owning object is handed
// over, not this component, and nothing happens when the interactor is null or has no inventory,
// or when the item has no owner.
void CObjectComponent_InventoryItem::BeginInteraction(CWorldObjectBase* interactor)
{
    CWorldObjectBase* owner = GetOwner();
    auto* inventory = interactor ? dynamic_cast<CObjectComponent_Inventory*>(
                                       interactor->GetObjectComponent(Class_CObjectComponent_Inventory))
                                 : nullptr;
    if (inventory && owner)
        inventory->PickupItem(*owner);
}

CString CObjectComponent_InventoryItem::GetInteractionDescription(CWorldObjectBase*) const
{
    return CString("Pick up ") + InventoryName;
}

// The set added here is the one OnUnEquip later removes, and both read OwnerAnimSet at the time of
// the call. Changing that field while the item is equipped would make the removal name a different
// set.
void CObjectComponent_InventoryItem::OnEquip(CObjectComponent_Inventory& inventory)
{
    if (!OwnerAnimSet)
        return;
    if (CObjectComponent_SkeletalMesh* mesh = CarrierMesh(inventory))
        mesh->GetAnimationBlendTree().AddAnimationSet(OwnerAnimSet.Get());
}

void CObjectComponent_InventoryItem::OnUnEquip(CObjectComponent_Inventory& inventory)
{
    if (!OwnerAnimSet)
        return;
    if (CObjectComponent_SkeletalMesh* mesh = CarrierMesh(inventory))
        mesh->GetAnimationBlendTree().RemoveAnimationSet(OwnerAnimSet.Get());
}

// The inventory is stored before the hook runs, so an override of OnPickUp can already use
// GetPickingInventory. A null inventory clears the link and still calls the hook.
void CObjectComponent_InventoryItem::SetPickedUp(CObjectComponent_Inventory* inventory)
{
    PickingInventory = inventory;
    OnPickUp(inventory);
}
