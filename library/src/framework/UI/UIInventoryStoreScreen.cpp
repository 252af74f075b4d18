/*
 * Builds a panel with a stock list, three text fields and two buttons, and keeps them in step with
 * the store and the buyer. Pressing a row refreshes the texts; accept runs Buy, then the store's
 * own refresh, then rebuilds the list and the texts. Rows are created in stock order, so the
 * selected row number doubles as an index into GetStock(). That match holds only if the list is
 * rebuilt whenever the stock changes.
 */
#include "framework/UI/UIInventoryStoreScreen.h"

#include "framework/UI/UIManager.h"
#include "framework/UI/UIPanelScreenParts.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/UITextWidget.h"
#include "framework/components/GameComponents/GameComponent_InventoryStoreManager.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/components/ObjectComponent_InventoryStore.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_Material.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIInventoryStoreScreen, &Class_CUIScreen,
                                       return new CUIInventoryStoreScreen(CString("noname"), nullptr, nullptr);)

namespace
{
// Gives null both for a null object and for one without such a component, so callers need a single
// test for either case.
template <class T>
T* FirstComponent(const CWorldObjectBase* object)
{
    if (!object)
        return nullptr;
    std::vector<T*> found;
    object->GetComponentsOfType(found);
    return found.empty() ? nullptr : found[0];
}
} // namespace

CUIInventoryStoreScreen::CUIInventoryStoreScreen(const CString& name, CObjectComponent_InventoryStore* store,
                                                 CWorldObjectBase* buyer)
    : CUIScreen(name), Store(store), Buyer(buyer)
{
    ButtonMaterial = CUIWidget::CreateSimpleMaterial(CFile(CString("~/UI/graphics/button.png")));
    C2DVector scale = GetUIUnitsPerRenderPixel();
    // Before the first resize the screen knows no pixel size: one unit per pixel then.
    const float sx = scale.X > 0.0f ? scale.X : 1.0f;
    const float sy = scale.Y > 0.0f ? scale.Y : 1.0f;
    // Pixel sizes turned into UI units: with scale.Y at 0.5, B is 24 and G is 10.
    const float B = 48.0f * sy;
    const float G = 20.0f * sy;

    CUIWidget* panel = new CUIWidget(CString("unnamed"));
    AddChild(panel, -1);
    panel->SetBoundsRelative(0.1f, 0.1f, 0.1f, 0.1f);
    panel->SetMaterial(ButtonMaterial.Get());
    Panel = panel;
    // Read only once the panel has its bounds, because the insets of the children are computed
    // from this size.
    const float W = panel->GetExtent().X;
    const float H = panel->GetExtent().Y;
    const CColor dim(1.0f, 1.0f, 1.0f, 0.5f);

    auto* summary = new CUITextWidget(CIndexedString("MissionSummary", CIndexedString::NoNumber));
    panel->AddChild(summary, -1);
    summary->SetBoundsInset(W / 2.0f, 40.0f * sx, 32.0f * sy, 2.0f * B + G);
    SummaryText = summary;

    auto* list = new CListBoxWidget(CString("MainInventoryList"));
    // A list box takes a fixed name of its own; the store's list is found by this one.
    list->SetWidgetName(CString("MainInventoryList"));
    panel->AddChild(list, -1);
    list->SetBoundsInset(32.0f * sx, W / 2.0f, 32.0f * sy, G);
    list->RegisterListBoxListener(*this);
    ItemList = list;

    auto* cost = new CUITextWidget(CIndexedString("ItemCost", CIndexedString::NoNumber));
    panel->AddChild(cost, -1);
    // The top inset meets the bottom of the summary and leaves a row B high. With H 600, B 48 and
    // G 20 the top is 484 and the bottom inset 68, and 600 - 484 - 68 = 48.
    cost->SetBoundsInset(W / 2.0f, W / 4.0f, H - (2.0f * B + G), B + G);
    cost->SetColor(dim);
    CostText = cost;

    auto* cash = new CUITextWidget(CIndexedString("CashLabel", CIndexedString::NoNumber));
    panel->AddChild(cash, -1);
    // Placed from the cost text's right edge with the same size, so the cost text must have its
    // bounds first.
    cash->SetBounds(C2DVector(cost->GetBounds().Max.X, cost->GetBounds().Min.Y), cost->GetExtent());
    cash->SetColor(dim);
    CashText = cash;

    const CUIAcceptExitButtons buttons = AddAcceptExitButtons(*panel, C2DVector(W / 2.0f, H - (B + G)),
                                                              C2DVector(100.0f * sx, B), ButtonMaterial.Get(), *this);
    AcceptButton = buttons.Accept;
    ExitButton = buttons.Exit;

    // The list comes first: filling it sets the selection that the summary then reads.
    RefreshItemList();
    RefreshItemSummary();
}

CUIInventoryStoreScreen::~CUIInventoryStoreScreen()
{
    ReleaseStorePause();
    UnhookScreenWidgets(ItemList.Get(), *this, {AcceptButton.Get(), ExitButton.Get()}, *this);
}

void CUIInventoryStoreScreen::RequestStorePause()
{
    StorePause.Request();
}

void CUIInventoryStoreScreen::ReleaseStorePause()
{
    StorePause.Release();
}

void CUIInventoryStoreScreen::OnClose()
{
    CUIScreen::OnClose();
    ReleaseStorePause();
}

void CUIInventoryStoreScreen::RefreshItemList()
{
    CListBoxWidget* list = ItemList.Get();
    if (!list)
        return;
    // Taken before the rows are cleared, so that the selection can be put back on the rebuilt
    // list.
    const int selected = list->GetSelectedIndex();
    list->ClearItems();
    CObjectComponent_InventoryStore* store = Store.Get();
    const unsigned int count = store ? static_cast<unsigned int>(store->GetStock().size()) : 0u;
    const C2DVector scale = GetUIUnitsPerRenderPixel();
    const float sy = scale.Y > 0.0f ? scale.Y : 1.0f;
    for (unsigned int i = 0; i < count; ++i)
    {
        // Stock without an item component or a name still gets a row, labelled "item". Skipping it
        // would shift the later rows against their stock indices.
        const auto* item = FirstComponent<CObjectComponent_InventoryItem>(store->GetStock()[i].Get());
        const CString text = item && !item->InventoryName.empty() ? item->InventoryName : CString("item");
        auto* button = new CUITextButton(CString("MissionItem"), text);
        button->SetExtent(C2DVector(list->GetExtent().X, 64.0f * sy));
        button->SetMaterial(ButtonMaterial.Get());
        // Ids start at 1 while the selected index starts at 0: the first row has id 1 and index 0.
        list->AddItem(i + 1, *button);
    }
    // Keeps the selection within the new list: with index 4 selected and four rows left, min(4, 3)
    // gives 3. The count is made signed before the subtraction, so an empty store gives -1, which
    // the next line raises to 0.
    int keep = std::min(selected, static_cast<int>(count) - 1);
    list->SetSelectedIndex(static_cast<unsigned int>(std::max(keep, 0)));
}

void CUIInventoryStoreScreen::RefreshItemSummary()
{
    CObjectComponent_InventoryStore* store = Store.Get();
    CListBoxWidget* list = ItemList.Get();
    const int selected = list ? list->GetSelectedIndex() : -1;
    if (store && selected >= 0 && static_cast<size_t>(selected) < store->GetStock().size())
    {
        const auto* item = FirstComponent<CObjectComponent_InventoryItem>(store->GetStock()[selected].Get());
        // Filled only when there is an item and read under the same condition. The longest text,
        // "Cost:" with an eleven-character int and the terminator, takes 17 bytes.
        char cost[32];
        if (item)
            snprintf(cost, sizeof(cost), "Cost:%d", item->Value);
        if (CUITextWidget* summary = SummaryText.Get())
            summary->SetText(item ? item->Description : CString("Error"));
        if (CUITextWidget* costText = CostText.Get())
            costText->SetText(item ? CString(cost) : CString("Cost:Error"));
    }
    // Independent of the selection, so the cash is shown even when the store has no stock.
    if (const auto* inventory = FirstComponent<CObjectComponent_Inventory>(Buyer.Get()))
    {
        char cash[32];
        snprintf(cash, sizeof(cash), "Cash: %d", inventory->Currency);
        if (CUITextWidget* cashText = CashText.Get())
            cashText->SetText(CString(cash));
    }
}

void CUIInventoryStoreScreen::ListBoxItemPressed(CListBoxWidget& list, unsigned int id, CUIWidget* item)
{
    (void)list, (void)id, (void)item;
    // The summary asks the list for its selected index, so the arguments are not needed.
    RefreshItemSummary();
}

void CUIInventoryStoreScreen::OnButtonPress(CUIButton& button)
{
    if (&button == ExitButton.Get())
    {
        ReleaseStorePause();
        if (CUIManager* ui = CGameFramework::StaticGetUIManager())
            ui->CloseScreen(*this);
        // Leaves at once, since closing may have dropped the last hold on this screen.
        return;
    }
    if (&button != AcceptButton.Get())
        return;
    // Letting go of the old stock runs destructors of game objects; whatever the screen was shown by may go with them.
    CWeakPointer<CUIInventoryStoreScreen> self(this);
    Buy();
    // Runs even when Buy refused the purchase. The store is looked up again here because it may
    // have gone during Buy.
    if (CObjectComponent_InventoryStore* store = Store.Get())
        store->RefreshItems();
    if (!self.Get())
        return;
    RefreshItemList();
    RefreshItemSummary();
}

// All checks come before the first change, so a refused purchase leaves the cash, the inventory
// and the store's count untouched. The stock list itself is not edited here; the caller refreshes
// the store afterwards.
void CUIInventoryStoreScreen::Buy()
{
    CObjectComponent_InventoryStore* store = Store.Get();
    CListBoxWidget* list = ItemList.Get();
    if (!store || !list)
        return;
    const int selected = list->GetSelectedIndex();
    if (selected < 0 || static_cast<size_t>(selected) >= store->GetStock().size())
        return;
    // A strong hold for the whole purchase: item points into this object and is still read after
    // the object has been handed to the inventory.
    CSmartPointer<CWorldObjectBase> object(store->GetStock()[selected].Get());
    const auto* item = FirstComponent<CObjectComponent_InventoryItem>(object.Get());
    auto* inventory = FirstComponent<CObjectComponent_Inventory>(Buyer.Get());
    // A price equal to the cash is accepted: 50 against 50 leaves 0, while 49 against 50 stops
    // here.
    if (!object || !item || !inventory || inventory->Currency < item->Value)
        return;
    inventory->Currency = std::max(inventory->Currency - item->Value, 0);
    inventory->AddItem(*object);
    // The count is kept under the store's tag and the item's name. Without a manager the purchase
    // still stands.
    if (auto* manager = CGameFramework::StaticGetGameComponent<CGameComponent_InventoryStoreManager>(
            Class_CGameComponent_InventoryStoreManager))
        manager->DecrementInventoryCount(CIndexedString(store->StoreTag, CIndexedString::NoNumber),
                                         CIndexedString(item->InventoryName, CIndexedString::NoNumber));
}
