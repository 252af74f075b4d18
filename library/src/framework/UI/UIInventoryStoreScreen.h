#pragma once
// The store screen built in code: lists a store's stock, shows the selected item's description and price and the
// buyer's cash, and lets the buyer's inventory buy the selected item. Store and buyer are held weakly: either may go
// with its world while the screen is open, and a press then buys nothing.

#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UIPanelScreenParts.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/core/SharedObject.h"

class CObjectComponent_InventoryStore;
class CUITextButton;
class CUITextWidget;
class CWorldObjectBase;

class CUIInventoryStoreScreen : public CUIScreen, public CListBoxEventListener, public CUIButtonListener
{
public:
    DECLARE_OBJECT_CLASS()

    // Builds the layout, then the item list and the summary.
    CUIInventoryStoreScreen(const CString& name, CObjectComponent_InventoryStore* store, CWorldObjectBase* buyer);
    // Gives back a pause request still held.
    ~CUIInventoryStoreScreen() override;

    // Withdraws the pause request taken with RequestStorePause, once.
    void OnClose() override;
    void ListBoxItemPressed(CListBoxWidget& list, unsigned int id, CUIWidget* item) override;
    // Exit withdraws the pause and closes; accept buys the selected item if the buyer can pay.
    void OnButtonPress(CUIButton& button) override;

    void RefreshItemList();
    void RefreshItemSummary();
    // Registers the screen as a pause requester of the game.
    void RequestStorePause();

    CListBoxWidget* GetItemList() const { return ItemList.Get(); }
    CUITextWidget* GetSummaryText() const { return SummaryText.Get(); }
    CUITextWidget* GetCostText() const { return CostText.Get(); }
    CUITextWidget* GetCashText() const { return CashText.Get(); }
    CUITextButton* GetAcceptButton() const { return AcceptButton.Get(); }
    CUITextButton* GetExitButton() const { return ExitButton.Get(); }

private:
    void ReleaseStorePause();
    void Buy();

    CWeakPointer<CUITextWidget> CostText;
    CWeakPointer<CUITextWidget> SummaryText;
    CWeakPointer<CUITextWidget> CashText;
    CWeakPointer<CListBoxWidget> ItemList;
    CWeakPointer<CUIWidget> Panel;
    CWeakPointer<CObjectComponent_InventoryStore> Store;
    CWeakPointer<CWorldObjectBase> Buyer;
    CWeakPointer<CUITextButton> AcceptButton;
    CWeakPointer<CUITextButton> ExitButton;
    CSmartPointer<CResourceObject_Material> ButtonMaterial;
    CUIScreenPauseRequest StorePause{this};
};

DECLARE_OBJECT_CLASS_RECORD(CUIInventoryStoreScreen)
