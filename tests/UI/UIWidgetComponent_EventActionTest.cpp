// The event action: which event a name selects and how it is written back, the timer, the script condition, button
// and toggle events on button owners only, login and keyboard events only while shown, and no registration outliving
// the component. The registered parents of every action and transition.

#include "framework/UI/UIButton.h"
#include "framework/core/ClassManager.h"
#include "framework/UI/UIToggleButton.h"
#include "framework/UI/UIWidgetComponent_BaseTransition.h"
#include "framework/UI/UIWidgetComponent_EventAction.h"
#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"
#include "UI/WidgetComponentTestSupport.h"

#include <memory>

namespace
{
// Counts its actions.
class CCountingAction : public CUIWidgetComponent_EventAction
{
public:
    // Nothing but the count happens here, so Count tells exactly how often the event reached the
    // action.
    void DoAction() override { ++Count; }
    int Count = 0;
};

// Attaches a counting action read from the attributes to the widget.
CCountingAction* AddCounter(CUIWidget& widget, const std::string& attributes)
{
    // Attached before its attributes are read, so the action already has its owner while reading.
    // The tests never delete the action, and the returned pointer must not be used once the widget
    // is gone.
    auto* action = new CCountingAction();
    widget.AddComponent(*action);
    std::unique_ptr<CXmlElement> element = ParseXml("<component " + attributes + "/>");
    CaptureStdoutOf([&] { action->ReadFromXML(*element); });
    return action;
}

// Returns what the component writes for one attribute. An attribute left out gives "(absent)",
// which keeps it apart from one written with an empty value.
std::string Written(const CUIWidgetComponent& component, const char* attribute)
{
    CXmlElement element(CString("component"));
    component.WriteToXML(element, true);
    if (!element.hasAttribute(CString(attribute)))
        return "(absent)";
    // The attribute is known to exist here, so the default is never the answer. The characters are
    // copied into the returned string before the temporary goes.
    return element.getStringAttribute(attribute, CString::EmptyString).c_str();
}

// Looked up at every call, so no pointer to the component outlives the game of one test.
CGameComponent_OnlinePlatform* Online()
{
    return CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(Class_CGameComponent_OnlinePlatform);
}

using UIEventActionTest = WidgetComponentTest;
} // namespace

// Needs no fixture: it works on the class records and freshly made objects, with no widget or
// running game.
TEST(UIEventAction, TheActionsAndTransitionsHangUnderTheirNewBases)
{
    // Comes before the loop because the classes below are made by name.
    UIRegisterClasses();
    // Each row pairs a class with the base it must descend from. Loading settings and showing on
    // an online success sit directly under the widget component, unlike the actions around them.
    const struct
    {
        const char* Class;
        const CClass* Parent;
    } cases[] = {
        {"CUIWidgetComponent_EventAction", &Class_CUIWidgetComponent},
        {"CUIWidgetComponent_ShowScreen", &Class_CUIWidgetComponent_EventAction},
        {"CUIWidgetComponent_SetMaterial", &Class_CUIWidgetComponent_EventAction},
        {"CUIWidgetComponent_SetPosition", &Class_CUIWidgetComponent_EventAction},
        {"CUIWidgetComponent_AnimatePosition", &Class_CUIWidgetComponent_EventAction},
        {"CUIWidgetComponent_PauseWidget", &Class_CUIWidgetComponent_EventAction},
        {"CUIWidgetComponent_SetProperty", &Class_CUIWidgetComponent_EventAction},
        {"CUIWidgetComponent_SetPropertyFromTextBox", &Class_CUIWidgetComponent_EventAction},
        {"CUIWidgetComponent_SaveSettings", &Class_CUIWidgetComponent_EventAction},
        {"CUIWidgetComponent_LoadSettings", &Class_CUIWidgetComponent},
        {"CUIWidgetComponent_OpenURL", &Class_CUIWidgetComponent_EventAction},
        {"CUIWidgetComponent_DownloadFile", &Class_CUIWidgetComponent_EventAction},
        {"CUIWidgetComponent_ShareSocialNetworkMessage", &Class_CUIWidgetComponent_EventAction},
        {"CUIWidgetComponent_OnlinePlatformLogin", &Class_CUIWidgetComponent_EventAction},
        {"CUIWidgetComponent_OnlinePlatformCreateUser", &Class_CUIWidgetComponent_EventAction},
        {"CUIWidgetComponent_OnlinePlatformSubmitScore", &Class_CUIWidgetComponent_EventAction},
        {"CUIWidgetComponent_OnlinePlatformShowDashboard", &Class_CUIWidgetComponent_EventAction},
        {"CUIWidgetComponent_SyncDevices", &Class_CUIWidgetComponent_EventAction},
        {"CUIWidgetComponent_DisconnectMultiplayer", &Class_CUIWidgetComponent_EventAction},
        {"CUIWidgetComponent_ShowOnOnlineRequestSuccess", &Class_CUIWidgetComponent},
        {"CUIWidgetComponent_BaseTransition", &Class_CUIWidgetComponent},
        {"CUIWidgetComponent_SlideTransition", &Class_CUIWidgetComponent_BaseTransition},
        {"CUIWidgetComponent_FadeTransition", &Class_CUIWidgetComponent_BaseTransition},
        {"CUIWidgetComponent_ZoomTransition", &Class_CUIWidgetComponent_BaseTransition},
        {"CUIWidgetComponent_EnableFromProperty", &Class_CUIWidgetComponent},
        {"CUIWidgetComponent_EnableFromScript", &Class_CUIWidgetComponent},
    };
    for (const auto& c : cases)
    {
        // Made through the class manager as when read from XML, so a class missing there gives
        // null and fails with its name.
        std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(CString(c.Class)));
        ASSERT_NE(made, nullptr) << c.Class;
        EXPECT_EQ(made->GetClass().GetName(), c.Class);
        // IsA accepts any ancestor, so a row under the plain widget component would also pass for
        // an event action. The two comparisons further down close that gap.
        EXPECT_TRUE(made->GetClass().IsA(*c.Parent)) << c.Class;
        EXPECT_TRUE(made->GetClass().IsA(Class_CUIWidgetComponent)) << c.Class;
        EXPECT_NE(dynamic_cast<CUIWidgetComponent*>(made.get()), nullptr) << c.Class;
        // Compares the addresses of the class records. The event action's own row names its
        // parent, so it does not count here and is matched by name below.
        const bool isAction = c.Parent == &Class_CUIWidgetComponent_EventAction;
        // Checks the C++ inheritance in both directions: a class listed under another base must
        // fail the cast, just as a listed action must pass it.
        EXPECT_EQ(dynamic_cast<CUIWidgetComponent_EventAction*>(made.get()) != nullptr,
                  isAction || std::string(c.Class) == "CUIWidgetComponent_EventAction")
            << c.Class;
        // The same two-way check for transitions, this time on the registered class records
        // instead of the C++ types.
        EXPECT_EQ(made->GetClass().IsA(Class_CUIWidgetComponent_BaseTransition),
                  c.Parent == &Class_CUIWidgetComponent_BaseTransition ||
                      std::string(c.Class) == "CUIWidgetComponent_BaseTransition")
            << c.Class;
    }
}

TEST_F(UIEventActionTest, EventNamesAreReadWithoutCaseAndAnUnknownOneIsTheScriptCondition)
{
    // Event is the name as written back, in its standard spelling whatever the case read. A script
    // function is written only for the script condition: with OnButtonToggleOff the given 'f' is
    // dropped. An empty event name counts as unknown, unlike a missing one, which means OnShow.
    const struct
    {
        const char* Attributes;
        const char* Event;
        const char* ScriptFunction;
    } cases[] = {
        {"", "OnShow", "(absent)"},
        {"event='onpress'", "OnPress", "(absent)"},
        {"event='ONBUTTONTOGGLEOFF' script_func='f'", "OnButtonToggleOff", "(absent)"},
        {"event='OnPressed' script_func='Ready'", "OnScriptCondition", "Ready"},
        {"event=''", "OnScriptCondition", ""},
        {"event='OnScriptCondition'", "OnScriptCondition", ""},
    };
    for (const auto& c : cases)
    {
        CUIWidget widget(CString("w"));
        CCountingAction* action = AddCounter(widget, c.Attributes);
        EXPECT_EQ(Written(*action, "event"), c.Event) << c.Attributes;
        // No case gives a timer, so the default of -1 is written, with six decimals.
        EXPECT_EQ(Written(*action, "timer"), "-1.000000") << c.Attributes;
        EXPECT_EQ(Written(*action, "script_func"), c.ScriptFunction) << c.Attributes;
    }
}

TEST_F(UIEventActionTest, ATimerFiresOncePerShowInTheFirstUpdatePastIt)
{
    CUIWidget widget(CString("w"));
    CCountingAction* two = AddCounter(widget, "event='OnTimer' timer='2'");
    // A time of 0, a negative one and a missing one, which reads as -1, all mean that the timer
    // never fires.
    CCountingAction* zero = AddCounter(widget, "event='OnTimer' timer='0'");
    CCountingAction* negative = AddCounter(widget, "event='ontimer' timer='-3'");
    CCountingAction* absent = AddCounter(widget, "event='OnTimer'");
    // The second round proves that a new show starts the time again and lets the timer fire once
    // more.
    for (int show = 1; show <= 2; ++show)
    {
        CaptureStdoutOf([&] { widget.Show(nullptr); });
        widget.Update(1.0f);
        widget.Update(0.9f);
        // 1.0 + 0.9 = 1.9 s is still short of 2, so only the earlier shows have counted: none in
        // the first round, one in the second.
        EXPECT_EQ(two->Count, show - 1);
        // Brings the time to 2.1 s, the first update past the 2 s.
        widget.Update(0.2f);
        EXPECT_EQ(two->Count, show);
        // Far beyond the time again, but a timer that has fired stays quiet until the next show.
        widget.Update(5.0f);
        EXPECT_EQ(two->Count, show);
        CaptureStdoutOf([&] { widget.Close(); });
        // No update runs between this close and the next show, so the closed state is set by hand
        // for the next show to start from.
        widget.SetTransitionState(EWidgetTransitionState_Closed);
    }
    // The counts only go up from 0, so a sum of 0 means that none of the three fired.
    EXPECT_EQ(zero->Count + negative->Count + absent->Count, 0);
}

TEST_F(UIEventActionTest, TheScriptConditionRunsInEveryUpdateItsFunctionReturnsTrue)
{
    auto* widget = new CUIWidget(CString("w"));
    // Ready counts its own calls and answers false only on the second. Number returns 1, which Lua
    // would accept as true in a condition but the action does not.
    ReadWidget(*widget, "<object><component class='CUIWidgetComponent_Script'>"
                        "n = 0 function Ready() n = n + 1 return n ~= 2 end function Number() return 1 end"
                        "</component></object>");
    CCountingAction* ready = AddCounter(*widget, "event='OnScriptCondition' script_func='Ready'");
    CCountingAction* number = AddCounter(*widget, "event='OnScriptCondition' script_func='Number'");
    // Neither a name the script does not define nor no name at all may run the action or stop the
    // others.
    CCountingAction* missing = AddCounter(*widget, "event='OnScriptCondition' script_func='Missing'");
    CCountingAction* unnamed = AddCounter(*widget, "event='OnScriptCondition'");
    // Before the first show the script component is not known.
    widget->Update(0.1f);
    EXPECT_EQ(ready->Count, 0);
    ShowOnScreen(widget);
    for (int i = 0; i < 4; ++i)
        widget->Update(0.1f);
    // Calls 1, 3 and 4 return true and call 2 returns false, so four updates give three actions.
    // The condition is asked anew each time and does not stop after its first success.
    EXPECT_EQ(ready->Count, 3);
    EXPECT_EQ(number->Count + missing->Count + unnamed->Count, 0);
}

TEST_F(UIEventActionTest, ButtonEventsNeedAButtonOwnerAndTogglesTheirState)
{
    std::unique_ptr<CUIButton> button(new CUIButton(CString("b")));
    CCountingAction* press = AddCounter(*button, "event='OnPress'");
    CCountingAction* down = AddCounter(*button, "event='OnButtonDown'");
    CCountingAction* up = AddCounter(*button, "event='OnButtonUp'");
    // The counts are checked between the two halves of the click: going down fires only
    // OnButtonDown, while OnButtonUp and OnPress both wait for the release.
    CaptureStdoutOf(
        [&]
        {
            button->OnMouseDown(PointerAt(1, 1));
            EXPECT_EQ(down->Count, 1);
            EXPECT_EQ(up->Count + press->Count, 0);
            button->OnMouseUp(PointerAt(1, 1));
        });
    EXPECT_EQ(up->Count, 1);
    EXPECT_EQ(press->Count, 1);

    std::unique_ptr<CUIToggleButton> toggle(new CUIToggleButton(CIndexedString("t", CIndexedString::NoNumber)));
    CCountingAction* on = AddCounter(*toggle, "event='OnButtonToggleOn'");
    CCountingAction* off = AddCounter(*toggle, "event='OnButtonToggleOff'");
    CaptureStdoutOf(
        [&]
        {
            toggle->OnMouseDown(PointerAt(1, 1));
            toggle->OnMouseUp(PointerAt(1, 1));
        });
    // One full click moves the toggle from state 0 to 1, and only the action for switching on
    // runs.
    EXPECT_EQ(toggle->GetButtonState(), 1);
    EXPECT_EQ(on->Count, 1);
    EXPECT_EQ(off->Count, 0);
    // The second click switches back: the off action runs for the first time and the on count
    // stays at 1.
    CaptureStdoutOf(
        [&]
        {
            toggle->OnMouseDown(PointerAt(1, 1));
            toggle->OnMouseUp(PointerAt(1, 1));
        });
    EXPECT_EQ(on->Count, 1);
    EXPECT_EQ(off->Count, 1);

    // A plain widget hears no button.
    CUIWidget plain(CString("p"));
    // The event name is read as usual, but the owner is no button, so the same mouse calls bring
    // the action nothing.
    CCountingAction* ignored = AddCounter(plain, "event='OnPress'");
    CaptureStdoutOf(
        [&]
        {
            plain.OnMouseDown(PointerAt(1, 1));
            plain.OnMouseUp(PointerAt(1, 1));
        });
    EXPECT_EQ(ignored->Count, 0);
}

TEST_F(UIEventActionTest, LoginAndKeyboardEventsArriveOnlyBetweenShowAndClose)
{
    auto* widget = new CUIWidget(CString("w"));
    CCountingAction* login = AddCounter(*widget, "event='OnUserLogin'");
    CCountingAction* shown = AddCounter(*widget, "event='OnVirtualKeyboardShown'");
    CCountingAction* hidden = AddCounter(*widget, "event='OnVirtualKeyboardHidden'");
    // Sends all three events once: the keyboard shown, the keyboard hidden and a login. The update
    // after the login gives the online platform a frame, in case the login is passed on only then.
    auto fire = [&]
    {
        CaptureStdoutOf(
            [&]
            {
                UI->BeginTextInput();
                UI->EndTextInput();
                Online()->OnUserLoginSuccess(CString("u"), CString(), CString());
                Online()->Update(0.0f);
            });
    };
    // The actions exist and have read their events, but their widget has not been shown, so
    // nothing may arrive.
    fire();
    EXPECT_EQ(login->Count + shown->Count + hidden->Count, 0);
    CUIScreen* screen = ShowOnScreen(widget);
    fire();
    // Exactly one each: the round fired before the show was neither kept for later nor counted
    // twice.
    EXPECT_EQ(login->Count, 1);
    EXPECT_EQ(shown->Count, 1);
    EXPECT_EQ(hidden->Count, 1);
    // Closes the screen, not the widget itself: the widget's actions have to stop listening
    // through their parent's close.
    CaptureStdoutOf([&] { screen->Close(); });
    fire();
    // Still the three from the shown round, one for each action.
    EXPECT_EQ(login->Count + shown->Count + hidden->Count, 3);
}

TEST_F(UIEventActionTest, ShowAndCloseRunTheirActionsEveryTime)
{
    auto* widget = new CUIWidget(CString("w"));
    CCountingAction* onShow = AddCounter(*widget, "event='OnShow'");
    // Spelled in lower case, so this also shows that the name is matched without case when the
    // event really runs.
    CCountingAction* onClose = AddCounter(*widget, "event='onclose'");
    CUIScreen* screen = ShowOnScreen(widget);
    EXPECT_EQ(onShow->Count, 1);
    // Closing the screen reaches the widget on it, which runs the close action and leaves the show
    // action's count alone.
    CaptureStdoutOf([&] { screen->Close(); });
    EXPECT_EQ(onClose->Count, 1);
    EXPECT_EQ(onShow->Count, 1);
}

TEST_F(UIEventActionTest, ADestroyedActionLeavesItsButtonTheManagerAndTheOnlineServices)
{
    auto* button = new CUIButton(CString("b"));
    // The returned pointer is dropped on purpose, as the action goes together with the button
    // below.
    AddCounter(*button, "event='OnUserLogin'");
    // Showing is what makes the action listen for logins, so without it the deletion would have
    // nothing to undo.
    CUIScreen* screen = ShowOnScreen(button);
    // The screen is not closed first, so the listening has to end through the removal or the
    // deletion. Once removed, the button belongs to the test, which deletes it.
    screen->RemoveChild(*button, true);
    delete button;
    // Nothing left to call: the sanitizer build would find a freed listener.
    CaptureStdoutOf(
        [&]
        {
            // Calls into both places that keep listeners, the interface manager and the online
            // platform. There is no count to check, as the action is gone.
            UI->BeginTextInput();
            Online()->OnUserLoginSuccess(CString("u"), CString(), CString());
            Online()->Update(0.0f);
        });
}
