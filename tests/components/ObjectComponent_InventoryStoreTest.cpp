// Inventory stores: the stock from the store manager, the store screen that pauses the game, buying with the buyer's
// currency, and a screen whose store or buyer has gone.

#include "components/ComponentWorldSupport.h"

#include "framework/UI/UIInventoryStoreScreen.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/UITextWidget.h"
#include "framework/components/GameComponents/GameComponent_InventoryStoreManager.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/components/ObjectComponent_InventoryStore.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Text(const CUITextWidget* widget)
{
    return widget ? widget->GetText().c_str() : "<none>";
}

class InventoryStoreTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        // The prices are picked around the buyer's starting currency of 300: rope at 120 is
        // covered, lamp at 301 misses by exactly one, and pebble at 0 can be had with nothing
        // left.
        const char* const items[][3] = {{"rope", "Rope", "120"}, {"lamp", "Lamp", "301"}, {"pebble", "Pebble", "0"}};
        for (const auto& item : items)
            Folder.WriteFile(std::string("items/") + item[0] + ".obx",
                             std::string("<object class='CWorldObject'><object class='CObjectComponent_InventoryItem'>"
                                         "<Properties InventoryName='") +
                                 item[1] + "' Value='" + item[2] + "'/><Description text='A " + item[0] +
                                 "'/></object></object>");
        // A rock has no item component, so it gives the stock an entry without name, description
        // or price, which drives the screen's error texts.
        Folder.WriteFile("items/rock.obx", "<object class='CWorldObject'/>");
        auto* stores = new CGameComponent_InventoryStoreManager(Named("Stores"));
        Game->AddGameComponent(*stores, CGameComponent::eScopeGame);
        CaptureStdoutOf([&] {
            stores->ReadFromXML(*Parse("<GameComponent><StoreTag name='market'>"
                                       "<Item resource='items/rope.obx' count='3'/><Item resource='items/lamp.obx'/>"
                                       "<Item resource='items/pebble.obx'/><Item resource='items/rock.obx'/>"
                                       "</StoreTag></GameComponent>"));
        });
        Stores = stores;
        // The stall starts outside the world, because the store must have read its tag and been
        // attached before the object is added. The market it names was read into the manager
        // above.
        CWorldObject* stall = NewObject("Stall", false);
        Store = new CObjectComponent_InventoryStore(Named("Store"));
        CaptureStdoutOf([&] { Store->ReadFromXML(*Parse("<c StoreTag='market'/>")); });
        stall->AddObjectComponent(*Store, true);
        CaptureStdoutOf([&] { TheWorld->AddObject(*stall, true); });
        Buyer = NewObject("Buyer");
        Wallet = Attach(*Buyer, new CObjectComponent_Inventory(Named("Bag")));
    }

    // Interacts as the buyer and then asks the UI manager for the screen. The result is null when
    // no screen is up or it has another class, so callers assert on it before use.
    CUIInventoryStoreScreen* Open()
    {
        CaptureStdoutOf([&] { Store->BeginInteraction(Buyer); });
        return dynamic_cast<CUIInventoryStoreScreen*>(CGameFramework::StaticGetUIManager()->GetScreen(CString()));
    }
    // Setting the index alone does not stand in for a click, so the handler is called by hand as
    // well. Item IDs run one ahead of indices: index 3 is reported as ID 4.
    void Select(CUIInventoryStoreScreen& screen, unsigned int index)
    {
        screen.GetItemList()->SetSelectedIndex(index);
        screen.ListBoxItemPressed(*screen.GetItemList(), index + 1, nullptr);
    }
    void Press(CUIInventoryStoreScreen& screen, CUITextButton* button)
    {
        // A fatal assertion in a helper leaves just the helper. With a null button the failure is
        // recorded, the press is skipped and the calling test goes on.
        ASSERT_NE(button, nullptr);
        CaptureStdoutOf([&] { screen.OnButtonPress(*button); });
    }
    // Joins the rows as "text:index ", where the index is looked up from ID i + 1. The second row
    // gives "Lamp:1 " when ID 2 maps back to index 1, so one string checks both order and IDs.
    std::string ListTexts(const CUIInventoryStoreScreen& screen) const
    {
        std::string texts;
        for (unsigned int i = 0; i < screen.GetItemList()->GetNumItems(); ++i)
        {
            auto* button = dynamic_cast<CUITextButton*>(screen.GetItemList()->GetItem(i));
            texts += std::string(button ? button->GetText().c_str() : "?") + ":" +
                     std::to_string(screen.GetItemList()->GetItemIndexFromID(i + 1)) + " ";
        }
        return texts;
    }

    CGameComponent_InventoryStoreManager* Stores = nullptr;
    CObjectComponent_InventoryStore* Store = nullptr;
    CWorldObject* Buyer = nullptr;
    CObjectComponent_Inventory* Wallet = nullptr;
};
} // namespace

TEST_F(InventoryStoreTest, InteractingOpensThePausingStoreScreenWithTheStockAndTheBuyersCash)
{
    EXPECT_EQ(Store->GetInteractionDescription(Buyer), CString("View store"));
    // Four entries for four resources: the rope's count of 3 is kept as a number in the manager
    // and does not add rows.
    ASSERT_EQ(Store->GetStock().size(), 4u);
    // Without a buyer nothing opens.
    CaptureStdoutOf([&] { Store->BeginInteraction(nullptr); });
    EXPECT_EQ(CGameFramework::StaticGetUIManager()->GetScreen(CString()), nullptr);

    CUIInventoryStoreScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetWidgetName(), CString("TestScreen"));
    EXPECT_TRUE(Game->IsPaused());
    // The rock has no inventory name to show, so its row falls back to "item". The summary and
    // cost below belong to the rope, because the first row is selected without any click.
    EXPECT_EQ(ListTexts(*screen), "Rope:0 Lamp:1 Pebble:2 item:3 ");
    EXPECT_EQ(Text(screen->GetSummaryText()), "A rope");
    EXPECT_EQ(Text(screen->GetCostText()), "Cost:120");
    EXPECT_EQ(Text(screen->GetCashText()), "Cash: 300");
    // A stock object without item component.
    Select(*screen, 3);
    EXPECT_EQ(Text(screen->GetSummaryText()), "Error");
    EXPECT_EQ(Text(screen->GetCostText()), "Cost:Error");
    // Accepting an entry that has no item component must neither hand it over nor charge for it,
    // so the bag stays empty and the currency stays at 300.
    Press(*screen, screen->GetAcceptButton());
    EXPECT_EQ(Wallet->GetNumItems(), 0u);
    EXPECT_EQ(Wallet->Currency, 300);

    // Exit withdraws the pause once and closes; the screen's own close does not withdraw it again.
    Game->RequestPause(screen);
    Press(*screen, screen->GetExitButton());
    // Opening made one pause request and the test added a second. Exit takes one back, so the game
    // is still paused here; had closing released it too, the count would already be zero.
    EXPECT_TRUE(Game->IsPaused());
    Game->ReleasePause(screen);
    EXPECT_FALSE(Game->IsPaused());
}

TEST_F(InventoryStoreTest, BuyingTakesTheValueFromTheCurrencyOnlyWhenItCoversItAndRebuildsTheLists)
{
    CUIInventoryStoreScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    // The stock object is remembered before the purchase, because its slot holds another object
    // afterwards. The bag must receive this very object, not a copy.
    const CWorldObjectBase* rope = Store->GetStock()[0].Get();
    Press(*screen, screen->GetAcceptButton());
    // 300 - 120 leaves 180. The manager's count drops from 3 to 2 with the same press.
    EXPECT_EQ(Wallet->Currency, 180);
    ASSERT_EQ(Wallet->GetNumItems(), 1u);
    EXPECT_EQ(Wallet->GetItem(0), rope);
    EXPECT_EQ(rope->GetWorld(), nullptr);
    EXPECT_EQ(Wallet->GetEquippedItem(0), nullptr);
    EXPECT_EQ(Stores->GetInventoryCount(Named("market"), Named("Rope")), 2);
    // A fresh rope takes its place; the selection stays.
    EXPECT_NE(Store->GetStock()[0].Get(), rope);
    EXPECT_EQ(Text(screen->GetCashText()), "Cash: 180");

    // The currency is put back to 300 so that the lamp at 301 is short by one, the closest price
    // that must be refused.
    Wallet->Currency = 300;
    Select(*screen, 1);
    EXPECT_EQ(Text(screen->GetCostText()), "Cost:301");
    const CWorldObjectBase* lamp = Store->GetStock()[1].Get();
    Press(*screen, screen->GetAcceptButton());
    EXPECT_EQ(Wallet->Currency, 300);
    EXPECT_EQ(Wallet->GetNumItems(), 1u);
    // Rebuilt all the same.
    EXPECT_NE(Store->GetStock()[1].Get(), lamp);
    // The rebuild after a refused purchase keeps row 1 selected, so the player does not jump back
    // to the first entry.
    EXPECT_EQ(screen->GetItemList()->GetSelectedIndex(), 1);

    // With no currency left, a price of 0 still passes: the value has to be covered, not exceeded.
    // The bag grows from one item to two.
    Wallet->Currency = 0;
    Select(*screen, 2);
    Press(*screen, screen->GetAcceptButton());
    EXPECT_EQ(Wallet->Currency, 0);
    EXPECT_EQ(Wallet->GetNumItems(), 2u);
    Press(*screen, screen->GetExitButton());
    EXPECT_FALSE(Game->IsPaused());
}

TEST_F(InventoryStoreTest, AStoreOrBuyerGoneWhileTheScreenIsOpenBuysNothing)
{
    // The smart pointer keeps a reference to the screen through the removals and the final exit,
    // since the test goes on using it after its store and buyer have gone.
    CSmartPointer<CUIInventoryStoreScreen> screen(Open());
    ASSERT_NE(screen.Get(), nullptr);
    // The buyer goes with its world.
    CaptureStdoutOf([&] { TheWorld->RemoveObject(*Buyer, true, false); });
    Press(*screen, screen->GetAcceptButton());
    // The store is still there, so its four rows remain although nobody can buy.
    EXPECT_EQ(screen->GetItemList()->GetNumItems(), 4u);
    // Then the store.
    CWorldObjectBase* stall = Store->GetOwner();
    CaptureStdoutOf([&] { TheWorld->RemoveObject(*stall, true, false); });
    Press(*screen, screen->GetAcceptButton());
    // With the store gone the press leaves an empty list, so no row can refer to stock that no
    // longer exists. Exit must still withdraw the pause below.
    EXPECT_EQ(screen->GetItemList()->GetNumItems(), 0u);
    Press(*screen, screen->GetExitButton());
    EXPECT_FALSE(Game->IsPaused());
}

// Runs without the fixture, so the screen has no world, store or buyer behind it. Its widgets must
// exist under these names from construction on.
TEST(UIInventoryStoreScreen, TheFactoryMakesAnEmptyScreenAndTheWidgetsKeepTheirNames)
{
    CSmartPointer<CObjectBase> made(Class_CUIInventoryStoreScreen.GetFactory()());
    auto* screen = dynamic_cast<CUIInventoryStoreScreen*>(made.Get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetWidgetName(), CString("noname"));
    for (const char* name : {"MissionSummary", "MainInventoryList", "ItemCost", "CashLabel", "AcceptButton",
                             "ExitButton"})
        EXPECT_NE(screen->GetChildByName(CString(name), true, false), nullptr) << name;
    EXPECT_EQ(screen->GetItemList()->GetNumItems(), 0u);
    EXPECT_EQ(screen->GetItemList()->GetSelectedIndex(), 0);
    EXPECT_EQ(Text(screen->GetCashText()), "");
    // Nothing is checked after this press: it just has to return although there is no store, buyer
    // or selected item.
    screen->OnButtonPress(*screen->GetAcceptButton());
}
