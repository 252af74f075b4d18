#pragma once
// Lets its owner carry other world objects (those with an item component): the carried list, named equip slots
// whose items follow a socket of the carrier's skeletal mesh, the listeners told of pick-ups, equips and removals,
// and the carrier's in-game currency.

#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CObjectComponent_Inventory;
class CObjectComponent_InventoryItem;
class CObjectComponent_SkeletalMesh;
class CWorldObjectBase;

// What other components learn of an inventory; every operation does nothing by default.
class CInventoryEventListener
{
public:
    virtual void OnItemPickup(CObjectComponent_InventoryItem& item, CObjectComponent_Inventory& inventory)
    {
        (void)item, (void)inventory;
    }
    virtual void OnItemEquipped(CObjectComponent_InventoryItem& item, CObjectComponent_Inventory& inventory)
    {
        (void)item, (void)inventory;
    }
    virtual void OnItemUnEquipped(CObjectComponent_InventoryItem& item, CObjectComponent_Inventory& inventory)
    {
        (void)item, (void)inventory;
    }
    virtual void OnItemRemoved(CObjectComponent_InventoryItem& item, CObjectComponent_Inventory& inventory)
    {
        (void)item, (void)inventory;
    }

protected:
    ~CInventoryEventListener() = default;
};

class CObjectComponent_Inventory : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    struct CEquipSlot
    {
        CIndexedString Name;
        CWeakPointer<CWorldObjectBase> Item;
        CIndexedString Socket;
        bool BlockingBeforeEquip = false;
        // Its item follows the carrier instead of a socket; one a pick-up equips into it leaves the world.
        bool Hidden = false;
    };

    explicit CObjectComponent_Inventory(const CIndexedString& name);
    ~CObjectComponent_Inventory() override;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Equipped items follow their sockets or the carrier.
    void Update(float dt) override;

    // Appends unless listed; tells nobody.
    void AddItem(CWorldObjectBase& item);
    // Lists the object's items, tells the listeners and equips where the rules allow; what is not shown in a slot
    // leaves the world at the end of its update.
    virtual void PickupItem(CWorldObjectBase& object);
    // False for a slot out of range; true without change for an object without item component, or, unforced, for
    // one not equipable.
    bool EquipItem(unsigned int slot, CWorldObjectBase& item, bool force);
    void UnEquipItem(unsigned int slot);
    void UnEquipItem(CWorldObjectBase& item);
    // Unequips, lists no more and lets go; null or an index out of range does nothing.
    virtual void RemoveItem(unsigned int index);
    virtual void RemoveItem(CWorldObjectBase* item);

    // Null past the end.
    CWorldObjectBase* GetItem(unsigned int index) const;
    CObjectComponent_InventoryItem* GetItemInventoryComponent(unsigned int index) const;
    unsigned int GetNumItems() const { return static_cast<unsigned int>(Items.size()); }
    bool IsItemInInventory(const CWorldObjectBase& item) const;
    // Ignoring the case of ASCII letters.
    CWorldObjectBase* GetNamedItem(const CString& name) const;
    // Exactly.
    bool IsNamedItemInInventory(const CString& name) const;
    // Exactly; an empty name counts every listed object with an item component.
    unsigned int CountNamedItemsInInventory(const CString& name) const;

    // Appends a slot of that name.
    void AddEquipSlot(const CIndexedString& name, const CIndexedString& socket = CIndexedString(), bool hidden = false);
    unsigned int GetNumEquipSlots() const { return static_cast<unsigned int>(EquipSlots.size()); }
    const CEquipSlot* GetEquipSlot(unsigned int slot) const { return slot < EquipSlots.size() ? &EquipSlots[slot] : nullptr; }
    // -1 for a name no slot has.
    int GetEquipSlotByName(const CIndexedString& name) const;
    // -1 (all bits set) when no slot holds it.
    unsigned int GetEquippedItemSlot(const CWorldObjectBase& item) const;
    bool IsItemEquipped(const CWorldObjectBase& item) const;
    CWorldObjectBase* GetEquippedItem(unsigned int slot) const;
    CObjectComponent_InventoryItem* GetEquippedItemInventoryComponent(unsigned int slot) const;
    unsigned int GetNumFreeEquipSlots() const;

    // Once each, in registration order; not owned.
    void RegisterEventListener(CInventoryEventListener& listener);
    void UnregisterEventListener(CInventoryEventListener& listener);

    bool AutoEquip = true;
    // The carrier's in-game cash; scripts add to it. Neither read nor written with the inventory.
    int Currency = 300;

private:
    template <class F>
    void TellListeners(F fn);

    std::vector<CSmartPointer<CWorldObjectBase>> Items;
    std::vector<CEquipSlot> EquipSlots;
    std::vector<CInventoryEventListener*> Listeners;
    CWeakPointer<CObjectComponent_SkeletalMesh> CarrierMesh;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Inventory)
