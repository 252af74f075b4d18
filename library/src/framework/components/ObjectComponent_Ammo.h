#pragma once
// Ammunition: a consumable inventory item that, when picked up, refills the first projectile weapon of the picker
// (its own first, then its items') whose ammunition name matches the item's inventory name.

#include "framework/components/ObjectComponent_InventoryItem.h"

#include <cstdint>

class CObjectComponent_Ammo : public CObjectComponent_InventoryItem
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Ammo(const CIndexedString& name);
    ~CObjectComponent_Ammo() override;

    // The inventory item's part, then "ammo_count".
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Adds the count to the matching weapon, within 0 .. its maximum; without a match nothing is refilled.
    void OnPickUp(CObjectComponent_Inventory* inventory) override;
    // Used up on pick-up, matched or not.
    bool IsConsumable() override { return true; }

    int32_t AmmoCount = 1;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Ammo)
