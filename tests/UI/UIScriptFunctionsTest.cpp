// The UI's Lua functions and script-object methods: the tables, finding widgets, and the calls whose effects the
// scripts rely on.

#include "framework/UI/ListBoxWidget.h"
#include "framework/graphics/GraphicsObject_PrimitiveListBase.h"
#include "framework/UI/UIGuageWidget.h"
#include "framework/UI/UIScriptFunctions.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/UITextWidget.h"
#include "framework/UI/UITreeViewWidget.h"
#include "framework/UI/UIWidgetComponent_Rotate.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/input/GameInput.h"

#include "UI/UIScriptTestSupport.h"

#include <vector>

namespace
{
// The tests lean on this layout. 'hidden' sits inside 'panel', so its own position (5, 6) differs
// from its position on the screen. 'go' covers 300 to 360 by 200 to 230, clear of the panel, for
// the hit test. The panel has no text, which makes it the target for text calls that must be
// ignored.
const char* const MenuXml = "<object class='CUIScreen' WidgetName='menu'>"
                            "<object class='CUIWidget' WidgetName='panel'>"
                            "<Position x='20' y='30'/><Extent x='100' y='50'/>"
                            "<object class='CUIWidget' WidgetName='hidden'>"
                            "<Position x='5' y='6'/><Extent x='10' y='10'/></object>"
                            "</object>"
                            "<object class='CUITextWidget' WidgetName='label'><Text Text='old'/></object>"
                            "<object class='CUITextButton' WidgetName='go'><Position x='300' y='200'/><Extent x='60' y='30'/>"
                            "<Text Text='Go'/></object>"
                            "<object class='CListBoxWidget' WidgetName='list'/>"
                            "<object class='CUIGuageWidget' WidgetName='gauge' min_value='0' max_value='1'/>"
                            "<object class='CUITreeViewWidget' WidgetName='tree'><Extent x='200' y='100'/></object>"
                            "</object>";

class UIScript : public UIScriptFixture
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, because the lines after it use the script and the UI it
        // provides. A failed assertion in here keeps the test body from running, so the tests may
        // use Menu without a check.
        UIScriptFixture::SetUp();
        // Templates for the creation calls: a text widget, a screen, and a class that loads but is
        // no widget, which gives a failure other than that of a missing file.
        Folder.WriteFile("resources/ui/item.obx", "<object class='CUITextWidget' WidgetName='template'/>");
        Folder.WriteFile("resources/ui/other.obx", "<object class='CUIScreen' WidgetName='other'/>");
        Folder.WriteFile("resources/ui/notawidget.obx", "<object class='CUIWidgetComponent_Rotate'/>");
        Menu = ShowScreen("resources/ui/menu.obx", MenuXml, "menu");
        ASSERT_NE(Menu, nullptr);
        Script->SetGlobal("Menu", Menu);
        // 'hidden' is disabled after loading, so lookups by script can be checked against a child
        // that is not enabled.
        Widget("hidden")->SetEnabled(false);
    }
    // With these flags the lookup reaches nested and disabled children alike, as 'hidden' is both.
    // An unknown name gives null.
    CUIWidget* Widget(const char* name) const { return Menu->GetChildByName(CString(name), true, false); }
    void SetGlobal(const char* name, CObjectBase* object) { Script->SetGlobal(name, object); }

    CUIScreen* Menu = nullptr;
};

// Counts the calls that tell it its enabled flag changed.
class CEnableCountingWidget : public CUIWidget
{
public:
    CEnableCountingWidget() : CUIWidget(CString("counted")) {}
    // Records the argument and does not call the base version, so the order and number of changes
    // can be compared as one vector.
    void OnSetEnabled(bool enabled) override { Calls.push_back(enabled); }
    std::vector<bool> Calls;
};
} // namespace

TEST_F(UIScript, TheTablesHoldTheGlobalsAndTheMethodsInTheirOrder)
{
    const char* const globals[] = {
        "FullScreenImage_Begin", "FullScreenImage_End", "FullScreenImage_Clear", "FullScreenImage_Show2DScene",
        "FullScreenImage_Fade", "FullScreenImage_SetFont", "FullScreenImage_SetFontSize", "FullScreenImage_DrawText",
        "FullScreenImage_DrawCircle", "FullScreenImage_DrawRectangle", "FullScreenImage_SetFillColor",
        "FullScreenImage_SetLineColor", "FullScreenImage_SetLineThickness", "UIGetWidget", "UICreateWidget",
        "UIShowWidget", "UIShowScreen", "UICloseWidget", "UISetWidgetMaterial", "UISetWidgetPosition",
        "UISetWidgetExtent", "UIGetWidgetPosition", "UIGetWidgetExtent", "UISetWidgetText", "UIGetWidgetText",
        "UISetWidgetColor", "UISetWidgetTextColor", "UISetWidgetRotation", "UISetWidgetFlipbookTime",
        "UIGetScreenResolution", "UIClearListBox", "UICreateListBoxItem", "SetButtonPressOnTouchDown"};
    const char* const methods[] = {
        "GetChildWidget", "SetWidgetShaderVariable", "SetListBoxItemUserData", "GetListBoxItemUserData",
        "CreateListBoxItem", "CreateChildWidget", "AddWidget", "RemoveWidgetFromParent", "ClearListBox",
        "HighlightListBoxItem", "SetWidgetMaterial", "SetWidgetPosition", "SetWidgetRotation", "SetWidgetExtent",
        "GetWidgetPosition", "GetWidgetExtent", "GetWidgetName", "SetWidgetColor", "SetWidgetText", "ShowWidget",
        "CloseWidget", "EnableWidget", "SetWidgetButtonShortcut", "RegisterListenForWidgetEvents",
        "UnregisterListenForWidgetEvents", "TransformScreenToUI", "GetWidgetAtPosition", "InitTreeViewFromXML",
        "GetAllChildWidgets", "SetSliderValue"};
    const struct
    {
        const ScriptFuncInfo* Table;
        const char* const* Names;
        size_t Count;
        // Put in front of the name in the script: empty for a global, 'Menu.' for a method, which
        // is looked up on the screen object without being called.
        const char* Access;
    } tables[] = {{UILuaFunctions, globals, sizeof(globals) / sizeof(globals[0]), ""},
                  {UILuaMethods, methods, sizeof(methods) / sizeof(methods[0]), "Menu."}};
    // The expected lists are pinned to a size as well, so adding a function means changing its
    // table, its name list and this number together.
    ASSERT_EQ(tables[0].Count, 33u);
    ASSERT_EQ(tables[1].Count, 30u);
    for (const auto& table : tables)
    {
        size_t i = 0;
        // The tables end with an entry whose function is null, and the loop stops there instead of
        // at a given length. The bound is asserted before Names is indexed, so an extra entry
        // fails the test instead of reading past the list.
        for (; table.Table[i].Function && table.Table[i].Name; ++i)
        {
            ASSERT_LT(i, table.Count);
            EXPECT_STREQ(table.Table[i].Name, table.Names[i]);
            // Globals are functions of the script; methods sit on every script object.
            EXPECT_EQ(Eval(std::string("type(") + table.Access + table.Names[i] + ")"), "function") << table.Names[i];
        }
        EXPECT_EQ(i, table.Count);
        EXPECT_EQ(table.Table[i].Function, nullptr);
    }
    // Entry 13 is the fourteenth global, after the thirteen FullScreenImage functions. Both tables
    // share one C++ function, so a change to it alters the global and the method.
    EXPECT_EQ(UILuaFunctions[13].Function, UILuaMethods[0].Function) << "UIGetWidget is GetChildWidget";

    // A script without a Lua state takes nothing and fails nothing.
    CScript closed;
    UI->RegisterScriptFunctions(nullptr, &closed);
    EXPECT_FALSE(closed.IsOpen());
}

TEST_F(UIScript, WidgetsAreFoundByNameOrObjectAndAnythingElseGivesNothing)
{
    SetGlobal("Panel", Widget("panel"));
    // Disabled children are found, by the global and the method alike.
    EXPECT_EQ(Eval("UIGetWidget(Menu, 'hidden'):GetWidgetName()"), "hidden");
    EXPECT_EQ(Eval("Panel:GetChildWidget('hidden'):GetWidgetName()"), "hidden");
    EXPECT_EQ(Eval("Menu:GetChildWidget('nobody') == nil"), "true");
    // A missing child gives one nil, while a target that cannot be resolved gives no values at
    // all. Count tells these two apart, where a comparison with nil would not.
    EXPECT_EQ(Count("Menu:GetChildWidget('nobody')"), "1");

    // A name no shown screen holds, and an object of another class, do nothing and give nothing.
    Run("UISetWidgetText('nobody', 'x')");
    EXPECT_EQ(Count("UIGetWidgetText('nobody')"), "0");
    CSmartPointer<CUIWidgetComponent_Rotate> component = new CUIWidgetComponent_Rotate();
    SetGlobal("Component", component.Get());
    EXPECT_EQ(Count("UIGetWidget(Component, 'hidden')"), "0");
    EXPECT_EQ(Count("Component:GetWidgetName()"), "0");
    EXPECT_EQ(Count("Menu:SetSliderValue(3)"), "0");
    EXPECT_EQ(Eval("UIGetWidgetText('label')"), "old");
}

TEST_F(UIScript, TextsAndColoursReachTheirWidgets)
{
    // One function serves both classes that have text; the panel has none, so its call must do
    // nothing.
    Run("UISetWidgetText('label', 'new') UISetWidgetText('go', 'Run') UISetWidgetText('panel', 'ignored')");
    EXPECT_EQ(static_cast<CUITextWidget*>(Widget("label"))->GetText(), "new");
    EXPECT_EQ(static_cast<CUITextButton*>(Widget("go"))->GetText(), "Run");
    EXPECT_EQ(Eval("UIGetWidgetText('go'), UIGetWidgetText('label')"), "Run,new");
    EXPECT_EQ(Count("UIGetWidgetText('panel')"), "0");

    // Three colour numbers leave alpha 0, the default of the fourth.
    SetGlobal("Label", Widget("label"));
    Run("UISetWidgetColor('panel', 0.25, 0.5, 0.75) Label:SetWidgetColor(0.5, 0.25, 1)");
    const CColor& panel = Widget("panel")->GetColor();
    EXPECT_EQ(panel.r, 0.25f);
    EXPECT_EQ(panel.g, 0.5f);
    EXPECT_EQ(panel.b, 0.75f);
    EXPECT_EQ(panel.a, 0.0f);
    EXPECT_EQ(Widget("label")->GetColor().a, 0.0f);
    EXPECT_EQ(Widget("label")->GetColor().b, 1.0f);
    Run("UISetWidgetColor('panel', 0, 0, 0, 0.5)");
    EXPECT_EQ(Widget("panel")->GetColor().a, 0.5f);
}

TEST_F(UIScript, ShowScreenUsesThePathAsTagAndASecondShowWaitsForTheFirstToClose)
{
    // With one argument the path itself becomes the tag, which is why GetScreen finds the screen
    // by path.
    Run("First = UIShowScreen('resources/ui/other.obx')");
    CUIScreen* first = UI->GetScreen("resources/ui/other.obx");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidgetName(), "other");
    EXPECT_EQ(Eval("First == UIGetWidget(First, 'x')"), "false");
    Settle();

    // The tag is the same, so the first screen must close before the second can take its place.
    // The third argument names the transition, and it reaches the closing screen as well as the
    // new one.
    Run("Second = UIShowScreen('resources/ui/other.obx', 'resources/ui/other.obx', 'slide')");
    // A weak pointer is taken now, as it can still be tested after Settle has let the first screen
    // be destroyed.
    CWeakPointer<CUIScreen> firstHeld(first);
    const std::vector<CUIManager::CScreenData>& screens = UI->GetScreens();
    bool pending = false;
    for (const CUIManager::CScreenData& entry : screens)
        if (entry.Screen.Get() == first)
            pending = entry.Pending && entry.Pending.Get() != first;
    EXPECT_TRUE(pending) << "the second waits as the entry's pending screen";
    EXPECT_EQ(first->TransitionType.GetString(), "slide");
    Settle();
    CUIScreen* second = UI->GetScreen("resources/ui/other.obx");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(firstHeld) << "the first has closed and gone";
    EXPECT_EQ(second->TransitionType.GetString(), "slide");

    // A template that is no screen shows nothing.
    EXPECT_EQ(Count("UIShowScreen('resources/ui/item.obx', 'x')"), "0");
    EXPECT_EQ(UI->GetScreen("x"), nullptr);
}

TEST_F(UIScript, CreatedWidgetsAreNamedPlacedAndReportedWhenTheTemplateFails)
{
    // The name in the call replaces the template's own WidgetName, 'template'.
    EXPECT_EQ(Eval("UICreateWidget('fresh', 'resources/ui/item.obx', 'panel'):GetWidgetName()"), "fresh");
    CUIWidget* panel = Widget("panel");
    ASSERT_EQ(panel->GetNumChildren(), 2u);
    EXPECT_EQ(panel->GetChild(1)->GetWidgetName(), "fresh");
    // An unknown parent name gives a widget without parent, kept by the manager.
    EXPECT_EQ(Eval("UICreateWidget('loose', 'resources/ui/item.obx', 'nobody'):GetWidgetName()"), "loose");
    SetGlobal("Panel", panel);
    Run("Loose = UICreateWidget('loose2', 'resources/ui/item.obx') Panel:AddWidget(Loose)");
    EXPECT_EQ(panel->GetChild(2)->GetWidgetName(), "loose2");
    EXPECT_EQ(Eval("Panel:CreateChildWidget('child', 'resources/ui/item.obx'):GetWidgetName()"), "child");
    // These are hidden, fresh, loose2 and child; 'loose' is not among them since its parent name
    // was unknown.
    EXPECT_EQ(panel->GetNumChildren(), 4u);

    const struct
    {
        // Call is the script text and Log the message it must print. A missing file and a template
        // of the wrong class have messages of their own.
        const char* Call;
        const char* Log;
    } failures[] = {
        {"UICreateWidget('a', 'resources/ui/missing.obx')",
         "Script error: CreateWidget: Failed to load widget template  'resources/ui/missing.obx'\n"},
        {"Panel:CreateChildWidget('a', 'resources/ui/notawidget.obx')",
         "Script error: CreateWidget: Failed to create widget from template 'resources/ui/notawidget.obx'. Bad "
         "template?\n"},
        {"UICreateListBoxItem('list', 'a', 'resources/ui/missing.obx')",
         "Script error: CreateWidget: Failed to load widget template  'resources/ui/missing.obx'\n"},
    };
    for (const auto& failure : failures)
    {
        std::string count;
        // The count is taken inside the capture, because the message goes to standard output
        // during the call. The log is searched, not compared, so other output does not matter.
        const std::string log = CaptureStdoutOf([&] { count = Count(failure.Call); });
        EXPECT_EQ(count, "0") << failure.Call;
        EXPECT_NE(log.find(failure.Log), std::string::npos) << failure.Call << "\n" << log;
    }
    EXPECT_EQ(panel->GetNumChildren(), 4u);
}

TEST_F(UIScript, ListItemsTakeTheNumberOfSlotsAsIdWhenNoneIsGiven)
{
    auto* list = static_cast<CListBoxWidget*>(Widget("list"));
    // Ids 10 to 12 fill three slots, so the default id of the next item is 3, the number of slots,
    // and not 13, one past the highest id.
    for (unsigned int id = 10; id < 13; ++id)
        list->AddItem(id, *new CUIWidget(CString("row")));
    ASSERT_EQ(list->GetNumChildren(), 3u);
    EXPECT_EQ(Eval("UICreateListBoxItem('list', 'item', 'resources/ui/item.obx'):GetWidgetName()"), "item");
    ASSERT_NE(list->GetItemFromID(3), nullptr);
    EXPECT_EQ(list->GetItemFromID(3)->GetWidgetName(), "item");
    SetGlobal("List", list);
    Run("List:CreateListBoxItem('seven', 'resources/ui/item.obx', 7)");
    ASSERT_NE(list->GetItemFromID(7), nullptr);
    EXPECT_EQ(list->GetItemFromID(7)->GetWidgetName(), "seven");

    // User data goes to items the list has; other ids keep nothing.
    Run("List:SetListBoxItemUserData(7, 'seventh') List:SetListBoxItemUserData(99, 'lost')");
    EXPECT_EQ(Eval("List:GetListBoxItemUserData(7)"), "seventh");
    EXPECT_EQ(Count("List:GetListBoxItemUserData(99)"), "0");
    // Item 10 exists but was given no data; it reads the same as an id the list does not have.
    EXPECT_EQ(Count("List:GetListBoxItemUserData(10)"), "0");
    Run("UIClearListBox('list')");
    EXPECT_EQ(list->GetNumItems(), 0u);
}

TEST_F(UIScript, CloseWidgetLeavesTheWidgetInItsParentUnlessAskedToRemoveIt)
{
    CUIWidget* label = Widget("label");
    CUIWidget* go = Widget("go");
    SetGlobal("Label", label);
    SetGlobal("Go", go);
    Run("Label:CloseWidget() Go:CloseWidget(true)");
    EXPECT_FALSE(label->RemoveOnClose);
    EXPECT_TRUE(go->RemoveOnClose);
    Settle();
    // Being closed and being removed are separate: the label has finished its transition and still
    // holds its slot.
    EXPECT_EQ(label->GetOwnTransitionState(), EWidgetTransitionState_Closed);
    EXPECT_TRUE(label->IsListedByParent());
    // Once told it has closed, the flagged one leaves its parent at the parent's next update.
    CaptureStdoutOf([&] { label->OnClosed(); go->OnClosed(); Menu->Update(0.0f); });
    EXPECT_TRUE(label->IsListedByParent());
    EXPECT_EQ(Menu->GetChildByName("go", true, false), nullptr);
}

TEST_F(UIScript, ChildrenComeBackSlotBySlotAndReparentingMovesThemLast)
{
    CUIWidget* panel = Widget("panel");
    auto* a = new CUIWidget(CString("a"));
    auto* b = new CUIWidget(CString("b"));
    // Once both are added the slots are hidden, a, b. Moving 'hidden' to the end gives a, b,
    // hidden, which the index checks below assume.
    panel->AddChild(a, -1);
    panel->AddChild(b, -1);
    SetGlobal("Panel", panel);
    SetGlobal("A", a);
    // A child added to the parent it has moves last.
    Run("Panel:AddWidget(UIGetWidget(Panel, 'hidden'))");
    ASSERT_EQ(panel->GetNumChildren(), 3u);
    EXPECT_EQ(panel->GetChild(0), a);
    EXPECT_EQ(panel->GetChild(2)->GetWidgetName(), "hidden");
    // A widget never goes under itself or below its own children.
    Run("Panel:AddWidget(Panel) A:AddWidget(Panel)");
    EXPECT_EQ(panel->GetParent(), Menu);
    EXPECT_EQ(panel->GetNumChildren(), 3u);
    EXPECT_EQ(a->GetNumChildren(), 0u);

    // An empty middle slot reads nil among three values.
    delete b;
    // The slot of a deleted child stays and reads empty, so the later children keep their index
    // and GetNumChildren still counts it.
    ASSERT_EQ(panel->GetNumChildren(), 3u);
    EXPECT_EQ(Count("Panel:GetAllChildWidgets()"), "3");
    // In Lua, select passes on the value at its position and those after it; the extra parentheses
    // cut that down to one.
    EXPECT_EQ(Eval("(select(2, Panel:GetAllChildWidgets())) == nil"), "true");
    EXPECT_EQ(Eval("(select(3, Panel:GetAllChildWidgets())):GetWidgetName()"), "hidden");
    EXPECT_EQ(Count("A:GetAllChildWidgets()"), "0");

    // Removal from the parent closes the widget and takes it out at the parent's next update.
    Run("A:RemoveWidgetFromParent()");
    CaptureStdoutOf([&] { panel->Update(0.0f); });
    // Leaving waits for Update, and the widget is still read afterwards, so leaving the parent
    // must not destroy it.
    EXPECT_FALSE(a->IsListedByParent());
}

TEST_F(UIScript, TheResolutionIsTheWindowsWhateverTheArgument)
{
    // With no window there are no values, not a pair of zeros.
    EXPECT_EQ(Count("UIGetScreenResolution('any')"), "0") << "no window";
    SetWindow(1024.0f, 600.0f);
    EXPECT_EQ(Eval("UIGetScreenResolution('any')"), "1024,600");
    EXPECT_EQ(Eval("UIGetScreenResolution(42)"), "1024,600");
    EXPECT_EQ(Eval("UIGetScreenResolution()"), "1024,600");
}

TEST_F(UIScript, SliderValuesSetTheMaximumOnlyWhenItIsZeroOrMore)
{
    auto* gauge = static_cast<CUIGuageWidget*>(Widget("gauge"));
    SetGlobal("Gauge", gauge);
    // A negative maximum counts as not given, so the XML's max_value of 1 stays.
    Run("Gauge:SetSliderValue(0.5, -2)");
    EXPECT_EQ(gauge->GetMaxValue(), 1.0f);
    EXPECT_EQ(gauge->GetSliderValue(), 0.5f);
    // Zero is a real maximum. The value 0.25 now lies above it and is still read back unchanged,
    // so it is not clamped.
    Run("Gauge:SetSliderValue(0.25, 0)");
    EXPECT_EQ(gauge->GetMaxValue(), 0.0f);
    EXPECT_EQ(gauge->GetSliderValue(), 0.25f);
    Run("Gauge:SetSliderValue(3)");
    EXPECT_EQ(gauge->GetMaxValue(), 0.0f);
    EXPECT_EQ(gauge->GetSliderValue(), 3.0f);
}

TEST_F(UIScript, ANumberSetAsAPropertyReachesTheGaugeBoundToItWhetherWholeOrNot)
{
    // The 'property' attribute binds the gauge to 'hud.fuel'; the script below writes the property
    // and does not touch the gauge.
    CUIScreen* hud = ShowScreen("resources/ui/hud.obx",
                                "<object class='CUIScreen' WidgetName='hud'><object class='CUIGuageWidget' "
                                "WidgetName='fuel' property='hud.fuel' min_value='0' max_value='10'/></object>",
                                "hud");
    ASSERT_NE(hud, nullptr);
    auto* gauge = static_cast<CUIGuageWidget*>(hud->GetChildByName(CString("fuel"), true, false));
    ASSERT_NE(gauge, nullptr);
    ASSERT_NE(gauge->GetBoundProperty(), nullptr);
    const struct
    {
        const char* Written;
        float Shown;
    } cases[] = {{"3", 3.0f}, {"7.0", 7.0f}, {"2.5", 2.5f}};
    for (const auto& c : cases)
    {
        Run(std::string("SetProperty('hud.fuel', ") + c.Written + ")");
        // The gauge is checked after one UI update; a time step of zero is enough.
        CaptureStdoutOf([&] { UI->Update(0.0f); });
        EXPECT_EQ(gauge->GetSliderValue(), c.Shown) << c.Written;
        // Both sides are printed by the script, so the property has to come back as the same
        // number that was written.
        EXPECT_EQ(Eval("GetProperty('hud.fuel')"), Eval(c.Written)) << c.Written;
    }
}

TEST_F(UIScript, ShowingADisabledWidgetEnablesItFirstAndEnablingOnlyTellsAChange)
{
    auto* counted = new CEnableCountingWidget();
    counted->SetEnabled(false);
    Widget("panel")->AddChild(counted, -1);
    Run("UIShowWidget('counted')");
    EXPECT_TRUE(counted->IsEnabled());
    // The SetEnabled(false) made before the widget had a parent left no entry; the one here comes
    // from the show call.
    EXPECT_EQ(counted->Calls, std::vector<bool>{true});
    EXPECT_EQ(counted->GetPrimitiveList()->SceneGraph, UI->GetUISceneGraph());

    SetGlobal("Counted", counted);
    // EnableWidget without an argument means true, which changes nothing here; false is told once,
    // its repeat is not, and ShowWidget then enables again. With the entry from above this makes
    // true, false, true.
    Run("Counted:EnableWidget() Counted:EnableWidget(false) Counted:EnableWidget(false) Counted:ShowWidget()");
    EXPECT_EQ(counted->Calls, (std::vector<bool>{true, false, true}));
}

TEST_F(UIScript, PositionsAreTheBoundsMinimumOrScreenRelativeAndNothingWithoutAScreen)
{
    CUIWidget* hidden = Widget("hidden");
    SetGlobal("Hidden", hidden);
    const C2DVector own = hidden->GetBounds().Min;
    const C2DVector onScreen = hidden->GetScreenRelativePosition();
    // A point goes through the box transform as a box that contains just that point, so the
    // minimum of the result is the transformed point.
    C2DBox point;
    point += onScreen;
    const C2DVector rendered = Menu->Transform2DBoundsForRendering(point).Min;
    // The expected point goes into the script as "Expected".
    auto pair = [&](const C2DVector& v)
    { Run("Expected = {" + std::to_string(v.X) + ", " + std::to_string(v.Y) + "}"); };
    pair(own);
    // to_string wrote Expected with six decimals, so the comparisons allow a difference of 1e-4. X
    // is checked through the global and Y through the method.
    EXPECT_EQ(Eval("math.abs(select(1, UIGetWidgetPosition('hidden')) - Expected[1]) < 1e-4, "
                   "math.abs(select(2, Hidden:GetWidgetPosition()) - Expected[2]) < 1e-4"),
              "true,true");
    EXPECT_NE(onScreen.X, own.X) << "the panel moves it";
    pair(onScreen);
    EXPECT_EQ(Eval("math.abs(select(1, UIGetWidgetPosition('hidden', true, false)) - Expected[1]) < 1e-4, "
                   "math.abs(select(2, Hidden:GetWidgetPosition(true, false)) - Expected[2]) < 1e-4"),
              "true,true");
    pair(rendered);
    // Leaving out the second flag means the same as passing true: the position is transformed for
    // rendering.
    EXPECT_EQ(Eval("math.abs(select(1, UIGetWidgetPosition('hidden', true)) - Expected[1]) < 1e-4, "
                   "math.abs(select(2, Hidden:GetWidgetPosition(true, true)) - Expected[2]) < 1e-4"),
              "true,true");
    EXPECT_EQ(Eval("UIGetWidgetExtent('hidden')"), "10,10");

    CSmartPointer<CUIWidget> loose = new CUIWidget(CString("loose"));
    SetGlobal("Loose", loose.Get());
    // A position needs a screen and gives no values without one; the extent is the widget's own
    // and still comes as two numbers.
    EXPECT_EQ(Count("Loose:GetWidgetPosition()"), "0");
    EXPECT_EQ(Count("Loose:GetWidgetExtent()"), "2");
}

TEST_F(UIScript, ShortcutsMatchControlNamesExactly)
{
    SetGlobal("Go", Widget("go"));
    // A precondition: if the control had no name in the map, the lower-case call would fail for
    // that reason and the check after it would prove nothing.
    ASSERT_EQ(CGameInput::InputManager.GetControlMap().GetControlIndex("EGameInputControl_Key_Space"),
              static_cast<int>(EGameInputControl_Key_Space));
    Run("Menu:SetWidgetButtonShortcut('egameinputcontrol_key_space', Go)");
    EXPECT_EQ(Menu->GetButtonShortcut(EGameInputControl_Key_Space), nullptr);
    Run("Menu:SetWidgetButtonShortcut('EGameInputControl_Key_Space', Go)");
    EXPECT_EQ(Menu->GetButtonShortcut(EGameInputControl_Key_Space), Widget("go"));
    // Only a screen takes shortcuts.
    Run("Go:SetWidgetButtonShortcut('EGameInputControl_Key_Space', Go)");
}

TEST_F(UIScript, RotationTransformAndFlagsReachTheirTargets)
{
    CUIWidget* panel = Widget("panel");
    auto* rotate = new CUIWidgetComponent_Rotate();
    panel->AddComponent(*rotate);
    // The label has no rotate component, so its call finds no target and must pass quietly.
    Run("UISetWidgetRotation('panel', 1.5) UISetWidgetRotation('label', 2)");
    EXPECT_EQ(rotate->Rotation, 1.5f);

    const C2DVector ui = Menu->TransformPointToUICordinates(C2DVector(0.25f, 0.75f));
    // The expected pair goes through the script too, so both sides are printed by the same number
    // format.
    EXPECT_EQ(Eval("Menu:TransformScreenToUI(0.25, 0.75)"),
              ScriptWorldFixture::Eval(Script, std::to_string(ui.X) + ", " + std::to_string(ui.Y)));

    // The flag is static and outlives the test, so the test sets its start value and ends with it
    // off.
    CUIManager::ButtonPressOnTouchDown = false;
    Run("SetButtonPressOnTouchDown(true)");
    EXPECT_TRUE(CUIManager::ButtonPressOnTouchDown);
    Run("SetButtonPressOnTouchDown(false)");
    EXPECT_FALSE(CUIManager::ButtonPressOnTouchDown);
}

TEST_F(UIScript, WithoutTheFrameworkEveryGlobalGivesNothingAndChangesNothing)
{
    SetWindow(1024.0f, 600.0f);
    // Holds the screen while the framework is taken away, as the script's Menu is still passed to
    // a call below.
    CSmartPointer<CUIScreen> held(Menu);
    CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
    CUIManager::ButtonPressOnTouchDown = false;
    for (const char* call : {"UIGetScreenResolution('x')", "UIGetWidget(Menu, 'panel')",
                             "UIShowScreen('resources/ui/other.obx')", "UIGetWidgetText('label')",
                             "UICreateWidget('a', 'resources/ui/item.obx')", "SetButtonPressOnTouchDown(true)",
                             "FullScreenImage_Begin()", "FullScreenImage_DrawText('x', 1, 2)", "FullScreenImage_End()"})
        EXPECT_EQ(Count(call), "0") << call;
    // The call with true was in the list above and must not have reached the flag.
    EXPECT_FALSE(CUIManager::ButtonPressOnTouchDown);
}

TEST_F(UIScript, MaterialsShaderVariablesFlipbooksAndHitsReachTheWidget)
{
    CUIWidget* panel = Widget("panel");
    SetGlobal("Panel", panel);
    Folder.WriteFile("resources/ui/plain.mat", "<object class='CResourceObject_Material'/>");
    RunLogged("UISetWidgetMaterial('panel', 'resources/ui/plain.mat')");
    ASSERT_NE(panel->GetMaterial(), nullptr);
    RunLogged("Panel:SetWidgetMaterial('resources/ui/missing.mat')");
    EXPECT_EQ(panel->GetMaterial(), nullptr) << "a material that cannot be had clears the widget's";

    // Numbers left out count as 0, so the third component of tint reads 0; 'glow' is given none
    // and the call must still run.
    Run("Panel:SetWidgetShaderVariable('tint', 1, 2) Panel:SetWidgetShaderVariable('glow')");
    const C4DVector tint = panel->GetPrimitiveList()->GetShaderVariable(CIndexedString("tint", CIndexedString::NoNumber));
    EXPECT_EQ(tint.X, 1.0f);
    EXPECT_EQ(tint.Y, 2.0f);
    EXPECT_EQ(tint.Z, 0.0f);

    // A flip-book on stage 0 takes the time and says so.
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString("flip"));
    CSmartPointer<CResourceObject_FlipbookTextureInstance> flipbook =
        new CResourceObject_FlipbookTextureInstance(CString("flipbook"));
    material->SetTexture(flipbook.Get(), 0, 0);
    panel->SetMaterial(material.Get());
    EXPECT_NE(RunLogged("UISetWidgetFlipbookTime('panel', 0.5)").find("Setting flipbook to time 0.500000\n"),
              std::string::npos);
    // The label has no flip-book, so the call must print no message about setting a time.
    EXPECT_EQ(RunLogged("UISetWidgetFlipbookTime('label', 0.5)").find("Setting flipbook"), std::string::npos);

    // The hit test takes only widgets that want input.
    CUIWidget* go = Widget("go");
    // The bounds start at (300, 200) and the extent is 60 x 30, so the middle is (330, 215).
    const C2DVector middle = go->GetBounds().Min + go->GetExtent() * 0.5f;
    Run("Hit = Menu:GetWidgetAtPosition(" + std::to_string(middle.X) + ", " + std::to_string(middle.Y) + ")");
    EXPECT_EQ(Eval("Hit and Hit:GetWidgetName()"), "go");
    EXPECT_EQ(Count("Menu:GetWidgetAtPosition(-50, -50)"), "0");
}

TEST_F(UIScript, ATreeViewShowsTheXmlOfTheObjectItIsGiven)
{
    auto* tree = static_cast<CUITreeViewWidget*>(Widget("tree"));
    CSmartPointer<CUIWidgetComponent_Rotate> component = new CUIWidgetComponent_Rotate();
    component->Rotation = 0.5f;
    SetGlobal("Tree", tree);
    SetGlobal("Component", component.Get());
    // The menu is no tree view, so the second call must be ignored.
    RunLogged("Tree:InitTreeViewFromXML(Component) Menu:InitTreeViewFromXML(Component)");
    ASSERT_GT(tree->GetNumItems(), 0u);
    // The first row stands for the root element; its tag is shown by a text widget of this name
    // inside the row.
    auto* tag = dynamic_cast<CUITextWidget*>(tree->GetItem(0)->GetChildByName("elementtag", true, false));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->GetText(), component->GetName().GetString()) << "the element is named after the object";
}
