#include "framework/input/GameplayUserAction_DropItem.h"

#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"

// The class record is built by the central registration unit.

namespace
{
CObjectComponent_Inventory* InventoryOf(CWorldObjectBase* object)
{
    return object
               ? static_cast<CObjectComponent_Inventory*>(object->GetObjectComponent(Class_CObjectComponent_Inventory))
               : nullptr;
}
} // namespace

bool CGameplayUserAction_DropItem::IsValid(CPlayer& player)
{
    CObjectComponent_Inventory* inventory = InventoryOf(GetPlayerObject(player));
    return inventory && inventory->GetNumItems() > 0;
}

void CGameplayUserAction_DropItem::Execute(CPlayer& player)
{
    CWorldObjectBase* object = GetPlayerObject(player);
    CObjectComponent_Inventory* inventory = InventoryOf(object);
    if (!inventory || inventory->GetNumItems() == 0)
        return;
    CWorldObjectBase* item = inventory->GetItem(ItemIndex);
    if (!item)
        return;
    if (!item->GetWorld())
    {
        // Only the inventory holds an item in no world: without a world to drop it into, it stays there.
        CWorld* world = object->GetWorld();
        if (!world)
            return;
        world->AddObject(*item, true);
    }
    item->SetPosition(object->GetPosition() + object->GetRotation().RotateVector(C3DVector(150.0f, 0.0f, 0.0f)));
    inventory->RemoveItem(ItemIndex);
}
