/*
 * Keeps a stock of world objects made by the store manager and shows them to a buyer on a store
 * screen. StoreTag, read from XML, picks which of the manager's stores supplies the stock, so it
 * has to be set before activation fills the list. An interaction does not refill the stock; it
 * opens a screen that is given this component and the buyer.
 */
#include "framework/components/ObjectComponent_InventoryStore.h"

#include "framework/UI/UIInventoryStoreScreen.h"
#include "framework/UI/UIManager.h"
#include "framework/components/GameComponents/GameComponent_InventoryStoreManager.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

void CObjectComponent_InventoryStore::ReadFromXML(const CXmlElement& element)
{
    CObjectComponent_PlayerInteraction::ReadFromXML(element);
    StoreTag = element.getStringAttribute("StoreTag", StoreTag);
}

void CObjectComponent_InventoryStore::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponent_PlayerInteraction::WriteToXML(element, full);
    element.setAttribute(CString("StoreTag"), StoreTag);
}

void CObjectComponent_InventoryStore::OnActivate()
{
    CObjectComponent_PlayerInteraction::OnActivate();
    RefreshItems();
}

void CObjectComponent_InventoryStore::RefreshItems()
{
    // Emptied before the manager is looked up, so without a manager the store ends up with no
    // stock rather than an old one.
    Stock.clear();
    auto* manager = CGameFramework::StaticGetGameComponent<CGameComponent_InventoryStoreManager>(
        Class_CGameComponent_InventoryStoreManager);
    if (!manager)
        return;
    std::vector<CWorldObjectBase*> made;
    manager->CreateInventoryForStore(CIndexedString(StoreTag, CIndexedString::NoNumber), made);
    // Null entries are dropped, so code that walks the stock finds an object in each slot.
    for (CWorldObjectBase* object : made)
        if (object)
            Stock.push_back(CSmartPointer<CWorldObjectBase>(object));
}

void CObjectComponent_InventoryStore::BeginInteraction(CWorldObjectBase* interactor)
{
    if (!interactor)
        return;
    // The local smart pointer holds the screen to the end of the method, as it is still used after
    // ShowScreen.
    CSmartPointer<CUIInventoryStoreScreen> screen(new CUIInventoryStoreScreen(CString("TestScreen"), this, interactor));
    if (CUIManager* ui = CGameFramework::StaticGetUIManager())
        ui->ShowScreen(*screen, CString::EmptyString, -1, false);
    screen->RequestStorePause();
    CObjectComponent_PlayerInteraction::BeginInteraction(interactor);
}

CString CObjectComponent_InventoryStore::GetInteractionDescription(CWorldObjectBase* interactor) const
{
    (void)interactor;
    return CString("View store");
}
