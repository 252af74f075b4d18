/*
 * Turns a loot tag into items in the inventory. Activation runs the base inventory first, then
 * asks the loot manager for a random set under LootTag and adds each item, equipping some when
 * AutoEquip is set. A persistant inventory first gets a number from the manager, which decides by
 * it whether loot may appear; removal by index reports that same number back.
 */
#include "framework/components/ObjectComponent_LootInventory.h"

#include "framework/components/GameComponents/GameComponent_LootManager.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

namespace
{
CGameComponent_LootManager* LootManager()
{
    return CGameFramework::StaticGetGameComponent<CGameComponent_LootManager>(Class_CGameComponent_LootManager);
}
} // namespace

void CObjectComponent_LootInventory::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_Inventory::ReadFromXML(element);
    if (const CXmlElement* tag = element.getChildByName(CString("LootTag")))
    {
        // A missing name clears the tag, while a missing "persistant" keeps the present value.
        LootTag = CIndexedString(tag->getStringAttribute("name", CString::EmptyString), CIndexedString::NoNumber);
        Persistant = tag->getBoolAttribute("persistant", Persistant);
    }
}

void CObjectComponent_LootInventory::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_Inventory::WriteToXML(element, full);
    auto* tag = new CXmlElement(CString("LootTag"));
    tag->setAttribute("name", LootTag.GetString());
    tag->setAttribute("persistant", Persistant);
    element.addChildElement(tag);
}

void CObjectComponent_LootInventory::GetDebugText(std::vector<CString>& lines) const
{
    CObjectComponent_Inventory::GetDebugText(lines);
    lines.push_back(CString("LootInventory: ") + LootTag.GetString());
}

void CObjectComponent_LootInventory::OnActivate()
{
    CObjectComponent_Inventory::OnActivate();
    CGameComponent_LootManager* manager = LootManager();
    if (!manager)
        return;
    if (Persistant)
    {
        // The number is not written to XML but taken afresh at each activation, and it must be set
        // before the manager is asked about it below.
        InventoryNumber = manager->NextPersistantInventoryNumber();
        manager->AddPersistantInventoryEntry(InventoryNumber, 1, 0.0f);
        // Leaves only what the base activation put into the inventory.
        if (!manager->CanPersistantInventorySpawn(InventoryNumber))
            return;
    }
    std::vector<CWorldObjectBase*> drawn;
    manager->GetRandomInventory(LootTag, drawn);
    // Held here until listed: AddItem takes its own hold, and an unlisted object goes with this one.
    std::vector<CSmartPointer<CWorldObjectBase>> items(drawn.begin(), drawn.end());
    for (size_t i = 0; i < items.size(); ++i)
    {
        CWorldObjectBase& item = *items[i];
        // Loot is drawn anew on every visit rather than stored with the world.
        item.SetTransient(true);
        AddItem(item);
        if (AutoEquip && i < GetNumFreeEquipSlots())
        {
            CWorldObjectBase* owner = GetOwner();
            // An item already in a world is not added again; without an owner in a world it is
            // equipped all the same.
            if (!item.GetWorld() && owner && owner->GetWorld())
                owner->GetWorld()->AddObject(item, true);
            EquipItem(static_cast<unsigned int>(i), item, true);
        }
    }
}

void CObjectComponent_LootInventory::RemoveItem(unsigned int index)
{
    CObjectComponent_Inventory::RemoveItem(index);
    // Without a loot manager the item is still removed, but nothing is recorded.
    if (Persistant)
        if (CGameComponent_LootManager* manager = LootManager())
            manager->SetPersistantInventorySpawned(InventoryNumber);
}
