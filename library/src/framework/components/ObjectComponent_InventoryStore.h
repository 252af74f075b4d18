#pragma once
// A world object that sells items for in-game cash: its stock comes from a named store of the inventory store
// manager, and interacting opens a store screen that pauses the game and lets the buyer's inventory buy.

#include "framework/components/ObjectComponent_PlayerInteraction.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CObjectComponent_InventoryStore : public CObjectComponent_PlayerInteraction
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_InventoryStore(const CIndexedString& name) : CObjectComponent_PlayerInteraction(name) {}

    // The interaction's attributes, then "StoreTag".
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // The interaction's activation, then the stock.
    void OnActivate() override;
    // Opens the store screen for the buyer and pauses the game; nothing without a buyer.
    void BeginInteraction(CWorldObjectBase* interactor) override;
    CString GetInteractionDescription(CWorldObjectBase* interactor) const override;

    // Releases the stock and takes a fresh one from the store manager, in its order.
    void RefreshItems();

    const std::vector<CSmartPointer<CWorldObjectBase>>& GetStock() const { return Stock; }
    CString StoreTag;

private:
    std::vector<CSmartPointer<CWorldObjectBase>> Stock;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_InventoryStore)
