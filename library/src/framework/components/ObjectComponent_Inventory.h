#pragma once
// Registered and creatable by name already; the inventory's screens, stacking and loot come with its subsystem. It
// holds its items (world objects carrying an item component), its equip slots and its cash.

#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CObjectComponent_InventoryItem;
class CWorldObjectBase;

class CObjectComponent_Inventory : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Inventory(const CIndexedString& name);
    ~CObjectComponent_Inventory() override;

    // By the items' inventory names, exactly.
    bool IsNamedItemInInventory(const CString& name) const;
    int CountNamedItemsInInventory(const CString& name) const;
    CWorldObjectBase* GetNamedItem(const CString& name);
    // Null past the end.
    CWorldObjectBase* GetItem(unsigned int index);
    CObjectComponent_InventoryItem* GetItemInventoryComponent(unsigned int index);
    unsigned int GetNumItems() const { return static_cast<unsigned int>(Items.size()); }

    // A slot is made for each name; the slot's index, or -1 for a name no slot has.
    void AddEquipSlot(const CIndexedString& name);
    int GetEquipSlotByName(const CIndexedString& name) const;
    // Puts the held item into the slot; false for a slot that does not exist or an item not held.
    bool EquipItem(unsigned int slot, CWorldObjectBase& item, bool silent);
    bool IsItemEquipped(CWorldObjectBase& item) const;

    // Keeps the item (once); the inventory holds it alive.
    virtual void PickupItem(CWorldObjectBase& item);
    // Lets go of the item and empties the slots it was in; null or an item not held changes nothing.
    virtual void RemoveItem(CWorldObjectBase* item);
    // The item at the index; nothing past the end.
    void RemoveItem(unsigned int index);

    // Signed; scripts add to it.
    int Cash = 0;

private:
    struct CEquipSlot
    {
        CIndexedString Name;
        CWeakPointer<CWorldObjectBase> Item;
    };

    std::vector<CSmartPointer<CWorldObjectBase>> Items;
    std::vector<CEquipSlot> EquipSlots;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Inventory)
