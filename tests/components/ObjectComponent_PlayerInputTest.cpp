// The player input component: its bindings as XML reads and writes them, which binding a press, a release, a hold
// or a widget touch runs for player 0, the movement blockers, the action buttons, and what activation and
// deactivation do with the input manager, the UI manager and player 0.

#include "components/PhysicsBodySupport.h"

#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/UITextWidget.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/components/ObjectComponent_PointClickInput.h"
#include "framework/core/ClassManager.h"
#include "framework/input/GameInput.h"
#include "framework/input/GameplayUserAction.h"
#include "framework/input/InputControl_Key.h"
#include "framework/input/InputEvent.h"
#include "framework/io/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Writes down what it is asked; each one is told apart by the order in which the component made it.
class CRecordingAction : public CGameplayUserAction
{
public:
    DECLARE_OBJECT_CLASS()

    CRecordingAction() : CGameplayUserAction(CIndexedString("recording", CIndexedString::NoNumber))
    {
        // The index is the size of Made before this action joins it, so the first action made in a
        // test is 0 and Made[Index] points back at it. The log entries and button labels below are
        // read against that order, so push_back must stay after the size is taken.
        Index = static_cast<int>(Made.size());
        Made.push_back(this);
    }
    // The slot is set to null and not erased, so later actions keep their places in Made. The
    // nulls also count the destroyed actions: the size less the nulls is the number still alive.
    ~CRecordingAction() override { std::replace(Made.begin(), Made.end(), this, static_cast<CRecordingAction*>(nullptr)); }

    // Logs the index and not the name, because each action made here carries the same name.
    void Execute(CPlayer&) override { Log.push_back("run " + std::to_string(Index)); }
    bool IsValid(CPlayer&) override { return Valid; }
    // The index in the text shows which of several actions bound to one button gave it its label.
    CString GetActionDescription(CPlayer&) const override { return CString(("Act " + std::to_string(Index)).c_str()); }

    // Tests switch this off through Made to make the component pass over this action.
    bool Valid = true;
    int Index = 0;

    // Plain pointers that own nothing; an entry turns null once its action is destroyed.
    static std::vector<CRecordingAction*> Made;
    // Shared by all instances, so its order is the order in which the actions ran across bindings.
    static std::vector<std::string> Log;
};
std::vector<CRecordingAction*> CRecordingAction::Made;
std::vector<std::string> CRecordingAction::Log;
} // namespace

// Gives the action a class record, so that the class manager can make one from the name in an XML
// "action" attribute. The record has to name CGameplayUserAction as its parent: a class that is no
// action, such as the CWorldObject in Bindings, is refused.
DECLARE_OBJECT_CLASS_RECORD(CRecordingAction)
IMPLEMENT_OBJECT_CLASS_RECORD(CRecordingAction, &Class_CGameplayUserAction, return new CRecordingAction();)

namespace
{
class PlayerInputTest : public PhysicsBodyTest
{
protected:
    // The recording class has to be registered before a test reads XML, since the bindings name it
    // by string. Made and Log are static and outlive a test, so they are emptied here; otherwise
    // the indexes would not start at 0 again.
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        CFile::SetGameDirectory(CFile(""));
        CClass::GetClassManager()->RegisterObjectClass(&Class_CRecordingAction);
        CRecordingAction::Made.clear();
        CRecordingAction::Log.clear();
        // The control is looked up by name and the key is then fetched from that place in the map,
        // so the tests drive the very key object that the input manager holds.
        Space = static_cast<EGameInputControl>(
            CGameInput::InputManager.GetControlMap().GetControlIndex("EGameInputControl_Key_Space"));
        SpaceKey = dynamic_cast<CInputControl_Key*>(CGameInput::InputManager.GetControlMap().GetControl(Space));
        ASSERT_NE(SpaceKey, nullptr);
        // The key belongs to the shared control map and keeps its state from test to test. A key
        // left down would turn the first press of the next test into a repeat, which runs nothing.
        SpaceKey->Reset();
    }
    // Undoes SetUp in reverse: player 0 lets go of the test's object while the world is still
    // there, and the recording class stays registered until the base class has finished its own
    // tear-down.
    void TearDown() override
    {
        SpaceKey->Reset();
        // The check for null matters when a test has taken player 0 out of the manager and stopped
        // at a failed assertion before putting it back.
        if (CPlayer* player = CGameFramework::StaticGetPlayerManager()->GetPlayer(0))
            player->SetWorldObject(nullptr);
        PhysicsBodyTest::TearDown();
        CClass::GetClassManager()->UnregisterObjectClass(&Class_CRecordingAction);
    }

    // The component comes back unattached; the caller has to give it to an object.
    static CObjectComponent_PlayerInput* NewInput()
    {
        return new CObjectComponent_PlayerInput(CIndexedString("input", CIndexedString::NoNumber));
    }
    // Returns what the read printed, which keeps warnings out of the test output and lets a
    // failing assertion show them. It can be called again on the same component to read one
    // element over another.
    static std::string Read(CObjectComponent_PlayerInput& input, const std::string& xml)
    {
        return CaptureStdoutOf([&] { input.ReadFromXML(*Parse(xml)); });
    }
    // Gives the written bindings as one flat string, so that a test can compare order, attributes
    // and values in a single check.
    static std::string Written(const CObjectComponent_PlayerInput& input)
    {
        CXmlElement element(CString("object"));
        input.WriteToXML(element, true);
        // A space is dropped only after another space or after '>', so the single spaces between
        // attributes survive while an indent between two elements disappears.
        std::string text;
        // Without the writer's line breaks and indents.
        for (const char c : ToText(element))
            if (c != '\r' && c != '\n' && !(c == ' ' && !text.empty() && (text.back() == ' ' || text.back() == '>')))
                text += c;
        // Only the component's own elements matter here.
        const size_t at = text.find("<UIScreen");
        // When the element is not found the whole text is returned, so a failed comparison still
        // shows what was written.
        return at == std::string::npos ? text : text.substr(at);
    }
    // The event is built from the key and the control alone and carries no up or down of its own.
    // The key state therefore has to change before the event is handed over. The result is the
    // component's answer, whether it consumed the event. Input must be set first.
    bool Press(bool down)
    {
        SpaceKey->UpdateKeyState(down);
        return Input->OnInputEvent(CInputEvent(SpaceKey, Space));
    }
    // A screen template whose screen holds one text button of the name.
    std::string ScreenTemplate(const char* button)
    {
        // The same relative path is used to write the file and to name the resource, so a test can
        // also look for it in the XML that the component writes.
        const std::string path = "resources/inputscreen.obx";
        Folder.WriteFile(path.c_str(),
                         std::string("<object class='CUIScreen' WidgetName='inputscreen'><object class='CUITextButton' "
                                     "WidgetName='") +
                             button + "'><Text Text='Old'/></object></object>");
        return path;
    }

    EGameInputControl Space = EGameInputControl_Key_Space;
    // Owned by the control map, not by the fixture.
    CInputControl_Key* SpaceKey = nullptr;
    // The component under test; a test has to set it before calling Press.
    CObjectComponent_PlayerInput* Input = nullptr;
};

// Of these eight elements five bind: three for Space, one for W and one for "jump". The W element
// also names "jump", which must not add a second binding there. The events "keyup", "KEYHELD" and
// "KeyUp" differ in case to show that case does not count.
const char* const Bindings = "<c><UserAction control='EGameInputControl_Key_Space' action='CRecordingAction'/>"
                             "<UserAction control='EGameInputControl_Key_Space' action='CRecordingAction' event='keyup'/>"
                             "<UserAction control='EGameInputControl_Key_Space' action='CRecordingAction' event='Often'/>"
                             "<UserAction control='EGameInputControl_Key_Nothing' action='CRecordingAction'/>"
                             "<UserAction control='EGameInputControl_Key_Space' action='CWorldObject'/>"
                             "<UserAction action='CRecordingAction'/>"
                             "<UserAction control='EGameInputControl_Key_W' uiid='jump' action='CRecordingAction' "
                             "event='KEYHELD'/>"
                             "<UserAction uiid='jump' action='CRecordingAction' event='KeyUp'/></c>";
} // namespace

TEST_F(PlayerInputTest, UserActionElementsBindByControlOrWidgetAndWriteBack)
{
    Input = Attach(*NewObject("hero"), NewInput());
    Read(*Input, Bindings);
    // Space: KeyDown (no "event"), KeyUp ("keyup"), Unknown ("Often"); the unknown control, the class that is not an
    // action and the element with neither "control" nor "uiid" bind nothing.
    const auto& controls = Input->GetControlActions();
    ASSERT_EQ(controls.count(Space), 1u);
    const auto& space = controls.at(Space);
    // The bindings keep the order of the elements. That order is a rule to hold on to, because a
    // press runs the first valid binding.
    ASSERT_EQ(space.size(), 3u);
    EXPECT_EQ(space[0].Event, KeyEvent_KeyDown);
    EXPECT_EQ(space[1].Event, KeyEvent_KeyUp);
    // An event name that is not known does not throw the binding away. It is kept as Unknown and
    // written back as such, but neither a press, a release nor a hold runs it.
    EXPECT_EQ(space[2].Event, KeyEvent_Unknown);
    // With "control" and "uiid" the control alone gets the binding.
    ASSERT_EQ(controls.count(EGameInputControl_Key_W), 1u);
    EXPECT_EQ(controls.at(EGameInputControl_Key_W).size(), 1u);
    EXPECT_EQ(controls.at(EGameInputControl_Key_W)[0].Event, KeyEvent_KeyHeld);
    ASSERT_EQ(Input->GetUIActions().count(CString("jump")), 1u);
    EXPECT_EQ(Input->GetUIActions().at(CString("jump")).size(), 1u);
    // Nothing else was kept.
    EXPECT_EQ(std::count(CRecordingAction::Made.begin(), CRecordingAction::Made.end(), nullptr) + 5,
              static_cast<long>(CRecordingAction::Made.size()));

    // Control bindings are written before widget bindings. The "jump" binding is written without
    // an event although its element said KeyUp, and the W binding no longer shows the "uiid" it
    // was read with.
    EXPECT_EQ(Written(*Input),
              "<UIScreen resource=\"\"/>"
              "<UserAction control=\"EGameInputControl_Key_Space\" event=\"KeyDown\" action=\"CRecordingAction\"/>"
              "<UserAction control=\"EGameInputControl_Key_Space\" event=\"KeyUp\" action=\"CRecordingAction\"/>"
              "<UserAction control=\"EGameInputControl_Key_Space\" event=\"Unknown\" action=\"CRecordingAction\"/>"
              "<UserAction control=\"EGameInputControl_Key_W\" event=\"KeyHeld\" action=\"CRecordingAction\"/>"
              "<UserAction uiid=\"jump\" action=\"CRecordingAction\"/></object>");

    // Read again (an object over its template): the control bindings are replaced, the widget bindings add up.
    Read(*Input, Bindings);
    // Three again and not six, while "jump" has one binding from each read.
    EXPECT_EQ(Input->GetControlActions().at(Space).size(), 3u);
    EXPECT_EQ(Input->GetUIActions().at(CString("jump")).size(), 2u);

    // The names, as the wide reader sees them too.
    EXPECT_EQ(CEnumClass_EKeyEvent::GetEnumFromString(CString("keyheld")), KeyEvent_KeyHeld);
    EXPECT_EQ(CEnumClass_EKeyEvent::GetEnumFromString(CWString(L"KeyUp")), KeyEvent_KeyUp);
    // The whole name has to match; a known name with something after it is Unknown.
    EXPECT_EQ(CEnumClass_EKeyEvent::GetEnumFromString(CString("KeyDownX")), KeyEvent_Unknown);
    EXPECT_EQ(CEnumClass_EKeyEvent::GetString(KeyEvent_Unknown), "Unknown");
}

// The six actions are numbered in the order of their elements: 0 and 1 run on a press, 2 and 3
// while held, 4 on release, and 5 has an event name that is not known.
TEST_F(PlayerInputTest, APressRunsTheFirstValidBindingAndAHoldRunsEveryValidOne)
{
    Input = Attach(*NewObject("hero"), NewInput());
    Read(*Input, "<c><UserAction control='EGameInputControl_Key_Space' action='CRecordingAction'/>"
                 "<UserAction control='EGameInputControl_Key_Space' action='CRecordingAction'/>"
                 "<UserAction control='EGameInputControl_Key_Space' action='CRecordingAction' event='KeyHeld'/>"
                 "<UserAction control='EGameInputControl_Key_Space' action='CRecordingAction' event='KeyHeld'/>"
                 "<UserAction control='EGameInputControl_Key_Space' action='CRecordingAction' event='KeyUp'/>"
                 "<UserAction control='EGameInputControl_Key_Space' action='CRecordingAction' event='Never'/></c>");
    // Pins the numbering; with one action more or fewer the log entries below would mean other
    // bindings.
    ASSERT_EQ(CRecordingAction::Made.size(), 6u);

    // Both 0 and 1 are valid, yet the press stops at 0. The held bindings do not run from the
    // event; they wait for Update.
    EXPECT_TRUE(Press(true));
    EXPECT_EQ(CRecordingAction::Log, (std::vector<std::string>{"run 0"}));
    // Held: two frames run both held bindings each time.
    Input->Update(0.016f);
    Input->Update(0.016f);
    EXPECT_EQ(CRecordingAction::Log, (std::vector<std::string>{"run 0", "run 2", "run 3", "run 2", "run 3"}));
    // The first not valid: the press goes to the second.
    CRecordingAction::Log.clear();
    CRecordingAction::Made[0]->Valid = false;
    CRecordingAction::Made[2]->Valid = false;
    // The key has to come up before it can be pressed anew. The release logs 4, the new press
    // passes over 0 and runs 1, and the update skips 2 but still runs 3. So an invalid held action
    // does not stop the ones after it.
    EXPECT_TRUE(Press(false));
    EXPECT_TRUE(Press(true));
    Input->Update(0.016f);
    EXPECT_EQ(CRecordingAction::Log, (std::vector<std::string>{"run 4", "run 1", "run 3"}));

    // Events for controls without bindings, and repeats that are neither press nor release, are consumed all the same.
    CRecordingAction::Log.clear();
    CInputControl_Key other("other");
    other.UpdateKeyState(true);
    EXPECT_TRUE(Input->OnInputEvent(CInputEvent(&other, EGameInputControl_Key_Q)));
    SpaceKey->UpdateKeyState(true);
    EXPECT_TRUE(Input->OnInputEvent(CInputEvent(SpaceKey, Space)));
    // Without a control object there is no state to read, so nothing can run, but the answer is
    // still true.
    EXPECT_TRUE(Input->OnInputEvent(CInputEvent(nullptr, Space)));
    EXPECT_TRUE(CRecordingAction::Log.empty());
}

// Blocks are kept by key, and here only the addresses of the two integers matter. The second key
// blocks twice but counts once, since one release lifts it. After the first key lets go the second
// remains, so movement stays blocked until that one lets go too.
TEST_F(PlayerInputTest, MovementStaysBlockedWhileAnyKeyBlocksIt)
{
    CObjectComponent_PlayerInput input(CIndexedString("input", CIndexedString::NoNumber));
    int first = 0, second = 0;
    EXPECT_TRUE(input.GetAllowMovement());
    input.SetAllowMovement(false, &first);
    input.SetAllowMovement(false, &second);
    input.SetAllowMovement(false, &second);
    input.SetAllowMovement(true, &first);
    EXPECT_FALSE(input.GetAllowMovement());
    // A key that never blocked lifts nothing.
    input.SetAllowMovement(true, nullptr);
    EXPECT_FALSE(input.GetAllowMovement());
    input.SetAllowMovement(true, &second);
    EXPECT_TRUE(input.GetAllowMovement());
}

TEST_F(PlayerInputTest, ActivationShowsTheScreenAndTheButtonsFollowTheirActions)
{
    CPlayer* player = CGameFramework::StaticGetPlayerManager()->GetPlayer(0);
    ASSERT_NE(player, nullptr);
    // Cleared so that the object found on the player later can only have come from the activation.
    player->SetWorldObject(nullptr);
    const std::string path = ScreenTemplate("JumpButton");
    // Made outside the world, so that the component can be read and attached first. Adding the
    // hero to the world further down is then the step that activates it.
    CWorldObject* hero = NewObject("hero", false);
    Input = NewInput();
    const std::string log = Read(*Input, "<c><UIScreen resource='" + path +
                     "'/><UserAction uiid='JumpButton' action='CRecordingAction'/>"
                     "<UserAction uiid='JumpButton' action='CRecordingAction'/>"
                     "<UserAction control='EGameInputControl_Key_Space' action='CRecordingAction'/></c>");
    // The screen is already there after the read, before the component is attached or active.
    ASSERT_NE(Input->GetUIScreen(), nullptr) << log;
    EXPECT_NE(Written(*Input).find("<UIScreen resource=\"resources/inputscreen.obx\"/>"), std::string::npos);
    hero->AddObjectComponent(*Input, true);
    CaptureStdoutOf([&] { TheWorld->AddObject(*hero, true); });

    // Player 0 had no object: it takes the owner. The component listens once, and its screen is shown, which
    // resolved the widget bindings.
    EXPECT_EQ(player->GetWorldObject(), hero);
    // Kept as a reference, so the counts after the second activation and after the deactivation
    // see the list as it is then.
    const auto& listeners = CGameInput::InputManager.GetListeners();
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(), Input), 1);
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    CUIScreen* screen = Input->GetUIScreen();
    EXPECT_EQ(ui->GetTopScreen(), screen);
    auto* button = dynamic_cast<CUITextButton*>(ui->GetWidget(CString("JumpButton")));
    ASSERT_NE(button, nullptr);
    for (const auto& binding : Input->GetUIActions().at(CString("JumpButton")))
        EXPECT_EQ(binding.Widget.Get(), button);
    // Activating a component that is already active must not enter it as a listener a second time,
    // or it would get each event twice.
    CaptureStdoutOf([&] { Input->OnActivate(); });
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(), Input), 1);

    // The first valid action labels the button.
    CaptureStdoutOf([&] { ui->Update(0.016f); });
    // The update replaces the template's text "Old" with the description of the first valid action
    // of that widget.
    Input->Update(0.016f);
    EXPECT_EQ(button->GetText(), "Act 0");
    CRecordingAction::Made[0]->Valid = false;
    Input->Update(0.016f);
    EXPECT_EQ(button->GetText(), "Act 1");
    // A touch runs the first valid binding of that widget.
    const CInputEvent touch(SpaceKey, EGameInputControl_Key_Mouse1_Left);
    // Both positions are left at their defaults; the handler goes by the widget it is given.
    const CUIMouseEvent mouse(C2DVector(), C2DVector(), touch, 0);
    EXPECT_TRUE(Input->OnUIMouseDown(mouse, button));
    // Action 0 is still invalid, so the touch falls to 1. Action 2 is bound to Space and stays out
    // of it.
    EXPECT_EQ(CRecordingAction::Log, (std::vector<std::string>{"run 1"}));
    // None valid: the button closes; valid again: labelled and shown again.
    CRecordingAction::Made[1]->Valid = false;
    Input->Update(0.016f);
    // The states are compared by their order, so the check holds however far the closing has got.
    EXPECT_GT(button->GetTransitionState(), EWidgetTransitionState_Shown);
    CRecordingAction::Made[0]->Valid = true;
    Input->Update(0.016f);
    EXPECT_EQ(button->GetText(), "Act 0");
    EXPECT_LE(button->GetTransitionState(), EWidgetTransitionState_Shown);
    // A widget whose name is not bound.
    CUITextButton stranger(CString("Stranger"), CString("x"));
    // The widget is looked up by name. An unbound widget gives false, whereas an event for an
    // unbound control is answered with true.
    EXPECT_FALSE(Input->OnUIMouseDown(mouse, &stranger));

    // Deactivation closes the screen and leaves the input listeners; a press is then nobody's business here.
    CaptureStdoutOf([&] { Input->Activate(false); });
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(), Input), 0);
    EXPECT_GT(screen->GetTransitionState(), EWidgetTransitionState_Shown);
}

// Each of the three ways in, the event, the update and the widget touch, looks for player 0 by
// itself, so each has to give its own warning.
TEST_F(PlayerInputTest, WithoutPlayerZeroTheInputWarnsOfThePlayerAndRunsNothing)
{
    Input = Attach(*NewObject("hero"), NewInput());
    Read(*Input, "<c><UserAction control='EGameInputControl_Key_Space' action='CRecordingAction'/>"
                 "<UserAction control='EGameInputControl_Key_Space' action='CRecordingAction' event='KeyHeld'/>"
                 "<UserAction uiid='JumpButton' action='CRecordingAction'/></c>");
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    // Holds the player while it is out of the manager, so that the same one can be registered
    // again at the end.
    CSmartPointer<CPlayer> player(players->GetPlayer(0));
    ASSERT_TRUE(player);
    CaptureStdoutOf([&] { players->UnregisterPlayer(*player); });
    ASSERT_EQ(players->GetPlayer(0), nullptr);

    // The button is in no screen; its name alone matches the bound "uiid".
    CUITextButton button(CString("JumpButton"), CString("x"));
    const CUIMouseEvent mouse(C2DVector(), C2DVector(), CInputEvent(SpaceKey, Space), 0);
    // The press is consumed although nothing runs. It also leaves the key down, which the next
    // update needs in order to reach the KeyHeld binding.
    std::string log = CaptureStdoutOf([&] { EXPECT_TRUE(Press(true)); });
    EXPECT_NE(log.find("no player 0"), std::string::npos) << log;
    log = CaptureStdoutOf([&] { Input->Update(0.016f); });
    EXPECT_NE(log.find("no player 0"), std::string::npos) << log;
    log = CaptureStdoutOf([&] { EXPECT_TRUE(Input->OnUIMouseDown(mouse, &button)); });
    EXPECT_NE(log.find("no player 0"), std::string::npos) << log;
    EXPECT_TRUE(CRecordingAction::Log.empty());
    // The player manager is shared with the tests that follow, which expect to find player 0 in
    // it.
    CaptureStdoutOf([&] { players->RegisterPlayer(*player); });
}

// The component is made by name, as data would ask for it, and then driven by the same helpers as
// the plain player input.
TEST_F(PlayerInputTest, PointAndClickInputIsThePlayerInputUnderItsOwnName)
{
    auto* made = CClass::GetClassManager()->CreateClassFromName(CString("CObjectComponent_PointClickInput"));
    auto* click = dynamic_cast<CObjectComponent_PointClickInput*>(made);
    ASSERT_NE(click, nullptr);
    // The cast above checks the C++ type and this the parent chain of the class record; the two
    // are declared separately and have to agree.
    EXPECT_TRUE(click->GetClass().IsA(Class_CObjectComponent_PlayerInput));
    Attach(*NewObject("hero"), click);
    Input = click;
    Read(*click, "<c><UserAction control='EGameInputControl_Key_Space' action='CRecordingAction'/></c>");
    EXPECT_TRUE(Press(true));
    EXPECT_EQ(CRecordingAction::Log, (std::vector<std::string>{"run 0"}));
    // The element gave no event, so the default is written out in full.
    EXPECT_NE(Written(*click).find("event=\"KeyDown\""), std::string::npos);
}
