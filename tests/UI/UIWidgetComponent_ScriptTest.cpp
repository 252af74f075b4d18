// The widget script component: button, touch, watched-widget, list-box, drag-and-drop, keyboard and login events reach
// Lua by name; the widget globals; an element without text; and no registration outliving the component.

#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UIButton.h"
#include "framework/UI/UITreeViewWidget.h"
#include "framework/UI/UIWidgetComponent_Script.h"
#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"
#include "framework/core/Script.h"
#include "UI/WidgetComponentTestSupport.h"

#include <memory>

namespace
{
// Every handler prints its name and arguments; touches answer true unless "Refuse" is set.
const char* const Handlers =
    "function Log(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring(select(i, ...)) end "
    "print('[' .. table.concat(t, ' ') .. ']') end "
    "Refuse = false "
    "function OnButtonDown() Log('OnButtonDown') end "
    "function OnButtonUp() Log('OnButtonUp') end "
    "function OnButtonPress() Log('OnButtonPress') end "
    "function OnTouchDown(p, x, y, cx, cy) Log('OnTouchDown', p, x, y, cx, cy) return not Refuse end "
    "function OnTouchUp(p, x, y) Log('OnTouchUp', p, x, y) return 1 end "
    "function OnWidgetTouchDown(w, p, x, y) Log('OnWidgetTouchDown', w ~= nil, p, x, y) end "
    "function OnDrag() Log('OnDrag') return true end "
    "function OnWidgetDrag() Log('OnWidgetDrag') end "
    "function OnUIVirtualKeyboardShown() Log('OnUIVirtualKeyboardShown') end "
    "function OnUserLoginSuccess(...) Log('OnUserLoginSuccess', select('#', ...)) end "
    "function OnShow(name) Log('OnShow', name) end "
    "function OnClose() Log('OnClose') end "
    "function OnClosed() Log('OnClosed') end "
    "function OnWidgetDropped(name) Log('OnWidgetDropped', name) return true end "
    "function ListBoxItemPressed(n, w) Log('ListBoxItemPressed', n, w ~= nil) end "
    "function ListBoxItemDragged(n) Log('ListBoxItemDragged', n) return true end ";

// The Lua text is put into the element unescaped, so it must contain no '<' or '&'; the chunks
// used here compare with '==' and '~='. The name given becomes the widget's name and is what the
// script reads as MyWidgetName.
std::string ScriptXml(const char* widgetClass, const char* name, const std::string& lua)
{
    return std::string("<object class='") + widgetClass + "' WidgetName='" + name +
           "'><component class='CUIWidgetComponent_Script'>" + lua + "</component></object>";
}

// The Lua log lines in order, each "[...]", joined by "|".
std::string Calls(const std::string& output)
{
    std::string calls;
    // Text outside brackets is skipped, so other output between the log lines does no harm:
    // "[OnButtonDown]", any text, "[OnButtonUp]" gives "OnButtonDown|OnButtonUp".
    for (size_t at = output.find('['); at != std::string::npos; at = output.find('[', at + 1))
    {
        const size_t end = output.find(']', at);
        // A bracket that is never closed ends the search; what was found so far is returned.
        if (end == std::string::npos)
            break;
        if (!calls.empty())
            calls += "|";
        // The brackets themselves are dropped: in "[OnDrag]" they stand at 0 and 7, so six
        // characters are taken from position 1.
        calls += output.substr(at + 1, end - at - 1);
    }
    return calls;
}

// Tests of the Lua script component, which read its calls back from what the handlers print. Some
// tests call the component directly to check its answers; others go through the button, the UI
// manager or the online component to check that it is registered there. Start values of the
// answers are mostly the opposite of what is expected, so that a call that never happened is
// noticed.
class UIWidgetScriptTest : public WidgetComponentTest
{
protected:
    CUIWidgetComponent_Script* ScriptOf(const CUIWidget& widget)
    {
        return ComponentOf<CUIWidgetComponent_Script>(widget, Class_CUIWidgetComponent_Script);
    }
};
} // namespace

TEST_F(UIWidgetScriptTest, ATapOnTheOwnerButtonCallsDownUpAndPressInOrder)
{
    // The button is never put on a screen: its own presses reach the script without that.
    std::unique_ptr<CUIButton> button(new CUIButton(CString("button")));
    ReadWidget(*button, ScriptXml("CUIButton", "ok", Handlers));
    const std::string output = CaptureStdoutOf(
        [&]
        {
            button->OnMouseDown(PointerAt(1, 1));
            button->OnMouseUp(PointerAt(1, 1));
        });
    // The comparison is exact, so a handler that ran twice, or a touch handler running as well,
    // would fail it.
    EXPECT_EQ(Calls(output), "OnButtonDown|OnButtonUp|OnButtonPress");
}

TEST_F(UIWidgetScriptTest, TouchesOnTheOwnerPassTheirPositionsAndAnswerOnlyALuaTrue)
{
    auto* widget = new CUIWidget(CString("panel"));
    ReadWidget(*widget, ScriptXml("CUIWidget", "panel", Handlers));
    ShowOnScreen(widget);
    CUIWidgetComponent_Script* script = ScriptOf(*widget);
    // The owner is watched too: only the owner's handlers run.
    script->RegisterListenForUIEvents(widget);

    bool down = false, up = true;
    std::string output = CaptureStdoutOf(
        [&]
        {
            // The third argument is the pointer number, which Lua receives first.
            down = script->OnUIMouseDown(PointerAt(48, 32, 2), widget);
            up = script->OnUIMouseUp(PointerAt(48, 32, 2), widget);
        });
    EXPECT_TRUE(down);
    // A number is no Boolean.
    EXPECT_FALSE(up);
    // The last two values of OnTouchDown are the position as a share of the screen: 48 and 32 both
    // give 0.1 on a screen of 480 by 320.
    EXPECT_EQ(Calls(output), "OnTouchDown 2 48 32 0.1 0.1|OnTouchUp 2 48 32");

    // This second chunk runs in the same Lua state and changes the global that OnTouchDown reads,
    // so its next answer is false.
    script->GetScript()->LoadString("Refuse = true");
    CaptureStdoutOf([&] { down = script->OnUIMouseDown(PointerAt(1, 1), widget); });
    EXPECT_FALSE(down);
}

TEST_F(UIWidgetScriptTest, AWidgetWatchedTwiceIsReportedOnceAndADestroyedOneNeverAgain)
{
    auto* widget = new CUIWidget(CString("panel"));
    ReadWidget(*widget, ScriptXml("CUIWidget", "panel", Handlers));
    CUIWidgetComponent_Script* script = ScriptOf(*widget);
    std::unique_ptr<CUIWidget> watched(new CUIWidget(CString("watched")));
    std::unique_ptr<CUIWidget> other(new CUIWidget(CString("other")));
    // The same widget is registered twice on purpose; the touch below must still be logged once.
    script->RegisterListenForUIEvents(watched.get());
    script->RegisterListenForUIEvents(watched.get());
    script->RegisterListenForUIEvents(other.get());

    bool answer = true;
    std::string output = CaptureStdoutOf([&] { answer = script->OnUIMouseDown(PointerAt(5, 6), watched.get()); });
    EXPECT_FALSE(answer);
    // "true" says that the widget reached Lua, and 0 is the default pointer number. The handler
    // returns nothing, and the answer is false.
    EXPECT_EQ(Calls(output), "OnWidgetTouchDown true 0 5 6");

    // Once unregistered, no longer heard.
    script->UnregisterListenForUIEvents(watched.get());
    // A single unregistration is enough, although the widget had been registered twice.
    output = CaptureStdoutOf([&] { script->OnUIMouseDown(PointerAt(5, 6), watched.get()); });
    EXPECT_EQ(Calls(output), "");

    // A destroyed widget leaves an empty entry that matches nothing.
    CUIWidget* gone = other.get();
    other.reset();
    EXPECT_FALSE(script->IsListeningTo(gone));
    // The entry of the destroyed widget is now empty, so a touch without a source widget must not
    // be taken as equal to it.
    output = CaptureStdoutOf([&] { script->OnUIMouseDown(PointerAt(5, 6), nullptr); });
    EXPECT_EQ(Calls(output), "");
    // This widget was never put on a screen, so the test deletes it itself, while the watched one
    // still exists.
    delete widget;
}

TEST_F(UIWidgetScriptTest, TheWidgetGlobalsComeAfterTheChunkAndTheScreenOnceThereIsOne)
{
    auto* widget = new CUIWidget(CString("panel"));
    // ReadWidget returns what was printed during the read, which is when the top level of the
    // chunk runs.
    const std::string output = ReadWidget(
        *widget, ScriptXml("CUIWidget", "panel",
                           "print('[top ' .. type(MyWidgetName) .. ' ' .. type(Self) .. ']') "
                           "function Named() return MyWidgetName == 'panel' and Self ~= nil end "
                           "function OnScreen() return Screen ~= nil end"));
    // Code at the top level of a script cannot use MyWidgetName or Self yet; functions called
    // later can, as Named shows.
    EXPECT_EQ(Calls(output), "top nil nil");
    CScript* script = ScriptOf(*widget)->GetScript();
    EXPECT_TRUE(script->CallBoolFunction("Named", CManagedPropertyArray()));
    // Screen is still nil, since the widget is on no screen; the same call answers true after
    // ShowOnScreen.
    EXPECT_FALSE(script->CallBoolFunction("OnScreen", CManagedPropertyArray()));
    ShowOnScreen(widget);
    EXPECT_TRUE(script->CallBoolFunction("OnScreen", CManagedPropertyArray()));
}

TEST_F(UIWidgetScriptTest, WithoutTextEveryCallIsFalseAndNothingIsReported)
{
    auto* widget = new CUIWidget(CString("panel"));
    ReadWidget(*widget, "<object><component class='CUIWidgetComponent_Script'/></object>");
    CUIWidgetComponent_Script* script = ScriptOf(*widget);
    ASSERT_NE(script, nullptr);
    ASSERT_NE(script->GetScript(), nullptr);
    // A component without text still has a script object, but it is not open, so code using
    // GetScript must not take a non-null pointer as a loaded script.
    EXPECT_FALSE(script->GetScript()->IsOpen());
    std::unique_ptr<CUIWidget> dropped(new CUIWidget(CString("dropped")));
    bool any = false;
    ShowOnScreen(widget);
    const std::string output = CaptureStdoutOf(
        [&]
        {
            // The operator |= evaluates its right side each time, so all three calls are made even
            // if one answers true.
            any |= script->OnUIMouseDown(PointerAt(1, 1), widget);
            any |= script->OnUIMouseDrag(PointerAt(1, 1), widget);
            any |= script->OnWidgetDropped(dropped.get(), C2DVector());
            script->Update(0.1f);
            widget->Close();
        });
    EXPECT_FALSE(any);
    // The whole output is compared, not just the bracketed lines, so an error message about a
    // missing function would fail too.
    EXPECT_EQ(output, "");
}

TEST_F(UIWidgetScriptTest, AfterCloseTouchesAndKeyboardStopButButtonPressesGoOn)
{
    auto* button = new CUIButton(CString("button"));
    ReadWidget(*button, ScriptXml("CUIButton", "ok", Handlers));
    CUIScreen* screen = ShowOnScreen(button);
    CUIWidgetComponent_Script* script = ScriptOf(*button);
    CGameComponent_OnlinePlatform* online =
        CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(Class_CGameComponent_OnlinePlatform);
    ASSERT_NE(online, nullptr);
    // Showing the button registered its script with the online component, so the login report
    // below can arrive.
    EXPECT_TRUE(online->IsEventListener(*script));

    std::string output = CaptureStdoutOf(
        [&]
        {
            // The touch goes through the manager rather than to the script, so it arrives only
            // while the script is registered there.
            UI->NotifyListenersMouseDown(button, PointerAt(3, 4));
            UI->BeginTextInput();
            online->OnUserLoginSuccess(CString("user"), CString("a"), CString("b"));
            // The update follows the login report inside the capture, so that a report held until
            // then is still counted.
            online->Update(0.0f);
        });
    // On the screen of 480 by 320, 3 gives 0.00625 and 4 gives 0.0125. The login report carries
    // three strings, but the Lua handler gets no arguments.
    EXPECT_EQ(Calls(output), "OnTouchDown 0 3 4 0.00625 0.0125|OnUIVirtualKeyboardShown|OnUserLoginSuccess 0");

    output = CaptureStdoutOf([&] { screen->Close(); });
    // OnClosed is not there yet: it comes with later updates of the manager, once the widget is
    // fully closed.
    EXPECT_EQ(Calls(output), "OnClose");
    EXPECT_FALSE(online->IsEventListener(*script));
    output = CaptureStdoutOf(
        [&]
        {
            UI->NotifyListenersMouseDown(button, PointerAt(3, 4));
            UI->BeginTextInput();
            // The button is called directly here, and its presses do not depend on the
            // registrations that closing removed.
            button->OnMouseDown(PointerAt(1, 1));
            button->OnMouseUp(PointerAt(1, 1));
        });
    EXPECT_EQ(Calls(output), "OnButtonDown|OnButtonUp|OnButtonPress");
}

TEST_F(UIWidgetScriptTest, APlainListBoxAnswersItemDragsItselfADerivedOneAsksTheScript)
{
    for (bool derived : {false, true})
    {
        // The tree view is a list box of a class of its own.
        CListBoxWidget* list =
            derived ? new CUITreeViewWidget(CString("tree")) : new CListBoxWidget(CString("list"));
        // The list already exists, so the same XML serves both kinds, whatever class it names.
        ReadWidget(*list, ScriptXml("CListBoxWidget", "list", Handlers));
        auto* item = new CUIWidget(CString("item"));
        list->AddItem(0, *item);
        std::unique_ptr<CUIWidget> outside(new CUIWidget(CString("outside")));
        CUIWidgetComponent_Script* script = ScriptOf(*list);
        // A watched widget that is no item of the list, to compare with the drag on the item.
        script->RegisterListenForUIEvents(outside.get());

        bool onItem = false, onOutside = true;
        const std::string output = CaptureStdoutOf(
            [&]
            {
                onItem = script->OnUIMouseDrag(PointerAt(1, 1), item);
                onOutside = script->OnUIMouseDrag(PointerAt(1, 1), outside.get());
            });
        // The plain list box answers the item drag with true, without asking Lua; the tree view
        // gives false.
        EXPECT_EQ(onItem, !derived) << derived;
        EXPECT_FALSE(onOutside) << derived;
        // Over both drags the plain list box logs nothing and the tree view logs a single
        // OnWidgetDrag. ListBoxItemDragged appears in neither case, although the chunk defines it.
        EXPECT_EQ(Calls(output), derived ? "OnWidgetDrag" : "") << derived;
        // The item was handed to the list and is not deleted separately; the outside widget
        // outlives the script that watches it.
        delete list;
    }
}

TEST_F(UIWidgetScriptTest, AListBoxOwnerIsHeardFromShowUntilClosed)
{
    auto* list = new CListBoxWidget(CString("list"));
    ReadWidget(*list, ScriptXml("CListBoxWidget", "list", Handlers));
    auto* item = new CUIWidget(CString("item"));
    // The number 7 is unlike the item's position, so the log shows which of the two Lua gets.
    list->AddItem(7, *item);
    CUIScreen* screen = ShowOnScreen(list);
    CUIWidgetComponent_Script* script = ScriptOf(*list);
    std::string output = CaptureStdoutOf([&] { script->ListBoxItemPressed(*list, 7, item); });
    EXPECT_EQ(Calls(output), "ListBoxItemPressed 7 true");
    output = CaptureStdoutOf(
        [&]
        {
            screen->Close();
            // Closing ends in the manager's updates, not in Close itself; three updates of zero
            // length are enough for OnClosed to arrive.
            for (int i = 0; i < 3; ++i)
                UI->Update(0.0f);
        });
    EXPECT_EQ(Calls(output), "OnClose|OnClosed");
}

TEST_F(UIWidgetScriptTest, DropsAskTheScriptWithTheDroppedWidgetsName)
{
    auto* widget = new CUIWidget(CString("target"));
    ReadWidget(*widget, ScriptXml("CUIWidget", "target", Handlers));
    std::unique_ptr<CUIWidget> dropped(new CUIWidget(CString("card")));
    bool answer = false;
    // The drop is given to the widget, not to the script, so this also checks that the widget
    // passes it on and returns the script's answer.
    const std::string output = CaptureStdoutOf([&] { answer = widget->OnWidgetDropped(dropped.get(), C2DVector()); });
    EXPECT_TRUE(answer);
    EXPECT_EQ(Calls(output), "OnWidgetDropped card");
    // Lua gets the name of the dropped widget, not the target's, which would have been "target".
    delete widget;
}

TEST_F(UIWidgetScriptTest, ADestroyedComponentIsHeardFromNoMore)
{
    auto* button = new CUIButton(CString("button"));
    ReadWidget(*button, ScriptXml("CUIButton", "ok", Handlers));
    CUIScreen* screen = ShowOnScreen(button);
    CGameComponent_OnlinePlatform* online =
        CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(Class_CGameComponent_OnlinePlatform);
    // Destroyed while shown: still registered with the manager and the online services until then.
    screen->RemoveChild(*button, true);
    // Taken off the screen first, so the screen no longer holds it; the script component goes with
    // the button.
    delete button;
    const std::string output = CaptureStdoutOf(
        [&]
        {
            // Both sources are raised again; a registration left in either of them would call into
            // the destroyed component.
            UI->BeginTextInput();
            online->OnUserLoginSuccess(CString("user"), CString(), CString());
            online->Update(0.0f);
        });
    EXPECT_EQ(Calls(output), "");
}
