#include "framework/components/ObjectComponent_Inventory.h"

#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/core/WorldObjectBase.h"

#include <algorithm>

// The class record is built by the central registration unit.

namespace
{
CObjectComponent_InventoryItem* ItemComponentOf(CWorldObjectBase* item)
{
    return item ? dynamic_cast<CObjectComponent_InventoryItem*>(
                      item->GetObjectComponent(Class_CObjectComponent_InventoryItem))
                : nullptr;
}

bool HasInventoryName(CWorldObjectBase* item, const CString& name)
{
    CObjectComponent_InventoryItem* component = ItemComponentOf(item);
    return component && component->InventoryName == name;
}
} // namespace

CObjectComponent_Inventory::CObjectComponent_Inventory(const CIndexedString& name) : CObjectComponentBase(name)
{
}

CObjectComponent_Inventory::~CObjectComponent_Inventory() = default;

bool CObjectComponent_Inventory::IsNamedItemInInventory(const CString& name) const
{
    return CountNamedItemsInInventory(name) > 0;
}

int CObjectComponent_Inventory::CountNamedItemsInInventory(const CString& name) const
{
    int count = 0;
    for (const CSmartPointer<CWorldObjectBase>& item : Items)
        if (HasInventoryName(item.Get(), name))
            ++count;
    return count;
}

CWorldObjectBase* CObjectComponent_Inventory::GetNamedItem(const CString& name)
{
    for (const CSmartPointer<CWorldObjectBase>& item : Items)
        if (HasInventoryName(item.Get(), name))
            return item.Get();
    return nullptr;
}

CWorldObjectBase* CObjectComponent_Inventory::GetItem(unsigned int index)
{
    return index < Items.size() ? Items[index].Get() : nullptr;
}

CObjectComponent_InventoryItem* CObjectComponent_Inventory::GetItemInventoryComponent(unsigned int index)
{
    return ItemComponentOf(GetItem(index));
}

void CObjectComponent_Inventory::AddEquipSlot(const CIndexedString& name)
{
    CEquipSlot slot;
    slot.Name = name;
    EquipSlots.push_back(slot);
}

int CObjectComponent_Inventory::GetEquipSlotByName(const CIndexedString& name) const
{
    for (size_t i = 0; i < EquipSlots.size(); ++i)
        if (EquipSlots[i].Name == name)
            return static_cast<int>(i);
    return -1;
}

bool CObjectComponent_Inventory::EquipItem(unsigned int slot, CWorldObjectBase& item, bool)
{
    if (slot >= EquipSlots.size())
        return false;
    auto held = std::find_if(Items.begin(), Items.end(),
                             [&](const CSmartPointer<CWorldObjectBase>& entry) { return entry.Get() == &item; });
    if (held == Items.end())
        return false;
    EquipSlots[slot].Item = &item;
    return true;
}

bool CObjectComponent_Inventory::IsItemEquipped(CWorldObjectBase& item) const
{
    for (const CEquipSlot& slot : EquipSlots)
        if (slot.Item.Get() == &item)
            return true;
    return false;
}

void CObjectComponent_Inventory::PickupItem(CWorldObjectBase& item)
{
    // Holding its own owner would keep the object alive for ever.
    if (&item == GetOwner())
        return;
    for (const CSmartPointer<CWorldObjectBase>& entry : Items)
        if (entry.Get() == &item)
            return;
    Items.emplace_back(&item);
}

void CObjectComponent_Inventory::RemoveItem(CWorldObjectBase* item)
{
    if (!item)
        return;
    for (CEquipSlot& slot : EquipSlots)
        if (slot.Item.Get() == item)
            slot.Item = nullptr;
    // Erased from a moved-out copy, so an item that dies with its last owner does not die inside the list.
    auto found = std::find_if(Items.begin(), Items.end(),
                              [&](const CSmartPointer<CWorldObjectBase>& entry) { return entry.Get() == item; });
    if (found == Items.end())
        return;
    CSmartPointer<CWorldObjectBase> keep = *found;
    Items.erase(found);
}

void CObjectComponent_Inventory::RemoveItem(unsigned int index)
{
    if (index < Items.size())
        RemoveItem(Items[index].Get());
}
