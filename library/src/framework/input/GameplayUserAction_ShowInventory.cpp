/*
 * Offers the inventory only to a player object that has an inventory component, then shows a
 * screen through the UI manager.
 */
#include "framework/input/GameplayUserAction_ShowInventory.h"

#include "framework/UI/UIManager.h"
#include "framework/UI/UITestScreen.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"

// The class record is built by the central registration unit.

bool CGameplayUserAction_ShowInventory::IsValid(CPlayer& player)
{
    CWorldObjectBase* object = GetPlayerObject(player);
    return object && object->HasObjectComponent(Class_CObjectComponent_Inventory);
}

void CGameplayUserAction_ShowInventory::Execute(CPlayer&)
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (!ui)
        return;
    // Every call makes another screen; nothing here looks for one that is already up.
    ui->ShowScreen(*new CUITestScreen(CString("TestScreen")), CString(), -1, false);
}
