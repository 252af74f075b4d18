// Screens shown under tags in sort order, and widget trees: lookups by name and copies.

#include "framework/UI/UIManager.h"

#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextWidget.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
CIndexedString Named(const char* name)
{
    return CIndexedString(name, CIndexedString::NoNumber);
}

CUIScreen* NewScreen(const char* name)
{
    return new CUIScreen(Named(name));
}
} // namespace

TEST(UIManager, ScreensAreShownByTagInSortOrder)
{
    CUIManager ui(Named("UIManager"));
    CUIScreen* title = NewScreen("Title");
    ui.ShowScreen(*title, "title", 5, false);
    EXPECT_EQ(ui.GetTopScreen(), title);

    // A negative order is 100: above 5, and below a later 100.
    CUIScreen* hud = NewScreen("Hud");
    ui.ShowScreen(*hud, "hud", -1, false);
    EXPECT_EQ(ui.GetTopScreen(), hud);
    CUIScreen* overlay = NewScreen("Overlay");
    ui.ShowScreen(*overlay, "overlay", 100, false);
    EXPECT_EQ(ui.GetTopScreen(), overlay);
    CUIScreen* below = NewScreen("Below");
    ui.ShowScreen(*below, "", 50, false);
    EXPECT_EQ(ui.GetTopScreen(), overlay);

    // A tag already listed keeps its screen; the empty tag is never looked up.
    CUIScreen* other = NewScreen("Other");
    ui.ShowScreen(*other, "title", 200, false);
    ui.ShowScreen(*title, "title", 200, false);
    EXPECT_EQ(ui.GetScreen("title"), title);
    EXPECT_EQ(ui.GetTopScreen(), overlay);
    EXPECT_EQ(ui.GetScreen("hud"), hud);
    EXPECT_EQ(ui.GetScreen(""), nullptr);
    EXPECT_EQ(ui.GetScreen("missing"), nullptr);
    CUIScreen* second = NewScreen("Second");
    ui.ShowScreen(*second, "", 300, false);
    EXPECT_EQ(ui.GetTopScreen(), second);
}

TEST(UIWidget, ChildrenAreFoundByNameAndCopiedWithTheirTree)
{
    CUIScreen screen(Named("Screen"));
    auto* panel = new CUIWidget(Named("Panel"));
    screen.AddChild(panel, -1);
    auto* list = new CListBoxWidget(Named("Results"));
    list->SetEnabled(false);
    panel->AddChild(list, -1);
    auto* label = new CUITextWidget(Named("Label"));
    label->SetText("row");
    list->SetDefaultItem(label);
    list->CreateDefaultItem("first", true, 7);
    screen.AddChild(new CUIWidget(Named("Front")), 0);

    EXPECT_EQ(screen.GetChild(0)->GetWidgetName(), "Front");
    EXPECT_EQ(screen.GetChild(2), nullptr);
    EXPECT_EQ(screen.GetChildByName("Results", false, false), nullptr);
    EXPECT_EQ(screen.GetChildByName("Results", true, false), list);
    EXPECT_EQ(screen.GetChildByName("Results", true, true), nullptr);

    std::unique_ptr<CUIWidget> copy(screen.CloneWidget());
    auto* copiedList = dynamic_cast<CListBoxWidget*>(copy->GetChildByName("Results", true, false));
    ASSERT_NE(copiedList, nullptr);
    EXPECT_NE(copiedList, list);
    EXPECT_EQ(copiedList->GetParent(), copy->GetChild(1));
    ASSERT_NE(copiedList->GetItemFromID(7), nullptr);
    EXPECT_NE(copiedList->GetItemFromID(7), list->GetItemFromID(7));
    EXPECT_EQ(copiedList->GetItemFromID(7)->GetWidgetName(), "first");
    auto* copiedLabel = dynamic_cast<CUITextWidget*>(copiedList->CreateDefaultItem("second", false, 0));
    ASSERT_NE(copiedLabel, nullptr);
    EXPECT_EQ(copiedLabel->GetText(), "row");
    delete copiedLabel;
    EXPECT_EQ(copiedList->GetNumItems(), 1u);
}
