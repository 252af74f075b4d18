#pragma once
// An inventory that draws its items from a loot table of the loot manager each time its object is activated. A
// persistant one stops drawing, for its world, once something has been taken out of it by index.

#include "framework/components/ObjectComponent_Inventory.h"

class CObjectComponent_LootInventory : public CObjectComponent_Inventory
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_LootInventory(const CIndexedString& name) : CObjectComponent_Inventory(name) {}

    // The inventory, then "LootTag" "name" and "persistant".
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void GetDebugText(std::vector<CString>& lines) const override;
    // Draws the loot; without a loot manager nothing happens.
    void OnActivate() override;
    // Counts as taking from a persistant inventory; removal by object does not.
    void RemoveItem(unsigned int index) override;
    using CObjectComponent_Inventory::RemoveItem;

    CIndexedString LootTag;
    bool Persistant = false;
    unsigned int GetInventoryNumber() const { return InventoryNumber; }

private:
    unsigned int InventoryNumber = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_LootInventory)
