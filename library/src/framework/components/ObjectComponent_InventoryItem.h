#pragma once
// Makes its owner something an inventory can carry: its name and description, its worth, the slot it is equipped
// into and the animations its carrier gains while it is. Interacting with it picks it up.

#include "framework/components/ObjectComponent_PlayerInteraction.h"
#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"

class CObjectComponent_Inventory;
class CResourceObject_AnimationSet;
class CResourceObject_Material;

class CObjectComponent_InventoryItem : public CObjectComponent_PlayerInteraction
{
public:
    DECLARE_OBJECT_CLASS()

    // Not interactable until code or a script makes it so.
    explicit CObjectComponent_InventoryItem(const CIndexedString& name);
    ~CObjectComponent_InventoryItem() override;

    // "Properties", "OwnerAnimSet", "Description" and "InventoryIcon"; no interaction attributes.
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void GetDebugText(std::vector<CString>& lines) const override;
    // The interactor's inventory picks the owner up.
    void BeginInteraction(CWorldObjectBase* interactor) override;
    // "Pick up " and the inventory name.
    CString GetInteractionDescription(CWorldObjectBase* interactor) const override;

    // Give or take the owner animation set on the carrier's skeletal mesh.
    virtual void OnEquip(CObjectComponent_Inventory& inventory);
    virtual void OnUnEquip(CObjectComponent_Inventory& inventory);
    virtual void OnPickUp(CObjectComponent_Inventory* inventory) { (void)inventory; }
    virtual bool IsEquipable() const { return Equipable; }
    // An item kind that answers true is equipped on pick-up even when the inventory does not equip by itself.
    virtual bool ShouldForceAutoEquip() const { return false; }
    // Every update while the item sits in a slot.
    virtual void UpdateEquipped(float dt) { (void)dt; }
    // A consumable item is used up on pick-up instead of being carried.
    virtual bool IsConsumable() { return false; }
    void SetPickedUp(CObjectComponent_Inventory* inventory);
    CObjectComponent_Inventory* GetPickingInventory() const { return PickingInventory.Get(); }

    CString InventoryName;
    CString Description;
    int Value = 0;
    CIndexedString EquipSlot;
    bool Equipable = false;
    CSmartPointer<CResourceObject_Material> InventoryIcon;
    CSmartPointer<CResourceObject_AnimationSet> OwnerAnimSet;

private:
    CWeakPointer<CObjectComponent_Inventory> PickingInventory;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_InventoryItem)
