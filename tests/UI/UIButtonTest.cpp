// Buttons turn pointer events into presses: listeners and the button itself hear a tap in order, touch sounds play
// note 1 then 0, drags and releases elsewhere cancel, a long hold can fire while held, confirmations fire on OK only,
// and a button standing for a key registers with the UI input device while shown. The device binds key controls only
// and moves them by the one key rule.

#include "Platform/Platform_Blackberry/PlatformAnalytics.h"
#include "framework/UI/UIButton.h"
#include "framework/UI/UIInputDevice.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidgetComponent_Script.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"
#include "framework/game/GameFramework.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Key.h"
#include "framework/io/XmlElement.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/FakeKeyClock.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/UIPointer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Lives at namespace scope because TrackInto is a free function with no user-data argument, so it
// has no fixture to write into. The list outlasts a test, so a test that reads it has to clear it
// first.
std::vector<std::string> Tracked;
// Joins the four values with slashes so that one string comparison checks them together: category
// Button, action Pressed, label button and value 1 become "Button/Pressed/button/1".
void TrackInto(CString const& category, CString const& action, CString const& label, int value)
{
    Tracked.push_back(std::string(category.c_str()) + "/" + action.c_str() + "/" + label.c_str() + "/" +
                      std::to_string(value));
}

// Remembers the notes it is asked for.
class CNoteRecorder : public CAudioSamplerPlaybackNode
{
public:
    // Leaves the playback data alone and keeps notes and velocity differently: notes pile up in
    // call order, while Velocity holds just the value of the latest call.
    void Process(CAudioSamplePlaybackData&, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>&) override
    {
        Notes.push_back(note);
        Velocity = velocity;
    }
    std::vector<int> Notes;
    int Velocity = 0;
};

// Writes to the same list as CButtonRecorder, so a test can check the button's own OnPressed
// against the listener calls in one sequence. The list is held by reference and must outlive the
// button.
class CHeardButton : public CUIButton
{
public:
    explicit CHeardButton(std::vector<std::string>& heard) : CUIButton(CString("button")), Heard(heard) {}
    void OnPressed() override { Heard.push_back("pressed"); }
    std::vector<std::string>& Heard;
};

// Adds one word per callback to a list it does not own. Sharing that list with CHeardButton is
// what makes "press" before "pressed" a checkable order.
class CButtonRecorder : public CUIButtonListener
{
public:
    explicit CButtonRecorder(std::vector<std::string>& heard) : Heard(heard) {}
    void OnButtonDown(CUIButton&) override { Heard.push_back("down"); }
    void OnButtonUp(CUIButton&) override { Heard.push_back("up"); }
    void OnButtonPressCancel(CUIButton&) override { Heard.push_back("cancel"); }
    void OnButtonPress(CUIButton&) override { Heard.push_back("press"); }
    std::vector<std::string>& Heard;
};

// Keeps the question's callback instead of showing a box.
class CQuestionRecorder : public CGameComponent_PlayerInformationSystem
{
public:
    CQuestionRecorder() : CGameComponent_PlayerInformationSystem(CIndexedString("questions", CIndexedString::NoNumber))
    {
    }
    // Returns without answering, so the press stays pending until a test calls Callback itself
    // with UserData. A later question overwrites the earlier one, so the stored pair belongs to
    // the latest tap.
    void ShowPlayerOkCancelBox(const CString& text, void (*callback)(bool, void*), void* userData, const CString& ok,
                               const CString& cancel) override
    {
        Text = text.c_str();
        Labels = std::string(ok.c_str()) + "/" + cancel.c_str();
        Callback = callback;
        UserData = userData;
    }
    std::string Text, Labels;
    // Null until a question has been asked, which lets a test tell "no question" from "question
    // waiting" before it calls through the pointer.
    void (*Callback)(bool, void*) = nullptr;
    void* UserData = nullptr;
};

class UIButtonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The captured text is dropped here; the capture just keeps the framework's start-up
        // output out of the test log.
        CaptureStdoutOf([] { NewTestFramework(); });
        Button.reset(new CHeardButton(Heard));
        Button->RegisterButtonListener(Recorder);
        Sound = new CResourceObject_AudioSamplePlayer(CString("click"));
        // Handed to the sound as its root node and also kept as a raw pointer so tests can read
        // the notes. The fixture does not delete it, so it may be read only while Sound holds it.
        Notes = new CNoteRecorder();
        Sound->SetRootNode(Notes);
        Button->SetSound(Sound.Get());
    }
    void TearDown() override
    {
        // This flag is static and would carry over into the next test, where presses would then
        // fire during a hold instead of on release.
        CUIManager::ButtonPressOnTouchDown = false;
        // The button goes before the framework is dropped, because a button standing for a key
        // still has to take itself out of the input device when it is destroyed.
        Button.reset();
        CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
    }

    CTempWorkingFolder Folder;
    std::vector<std::string> Heard;
    // Binds a reference to Heard, so Heard has to stay declared above it.
    CButtonRecorder Recorder{Heard};
    std::unique_ptr<CHeardButton> Button;
    CSmartPointer<CResourceObject_AudioSamplePlayer> Sound;
    CNoteRecorder* Notes = nullptr;
};
} // namespace

TEST_F(UIButtonTest, ATapIsHeardInOrderWithTwoNotesAndTracked)
{
    // Switched on before the tap because the press is what sends the event.
    Button->DoAnalytics = true;
    Tracked.clear();
    // The previous sink is kept and put back after the tap, so that presses in later tests do not
    // land in Tracked.
    CPlatformAnalytics::EventSink previous = CPlatformAnalytics::SetEventSink(TrackInto);
    Button->OnMouseDown(At(1, 1));
    // A second pointer going down changes nothing.
    Button->OnMouseDown(At(2, 2));
    Button->OnMouseUp(At(1, 1));
    CPlatformAnalytics::SetEventSink(previous);
    // The release is reported before the press it causes, and the listener hears the press before
    // the button's own OnPressed. The second pointer's touch at (2, 2) adds no second "down".
    EXPECT_EQ(Heard, (std::vector<std::string>{"down", "up", "press", "pressed"}));
    // Note 1 belongs to the touch and note 0 to the release that presses.
    EXPECT_EQ(Notes->Notes, (std::vector<int>{1, 0}));
    EXPECT_EQ(Notes->Velocity, 128);
    EXPECT_EQ(Tracked, (std::vector<std::string>{"Button/Pressed/button/1"}));
    EXPECT_FALSE(Button->IsPressed());
}

TEST_F(UIButtonTest, AReleaseElsewhereOrAfterADragNeverPresses)
{
    Button->OnMouseDown(At(1, 1));
    Button->OnMouseExit(At(300, 300));
    EXPECT_EQ(Heard, (std::vector<std::string>{"down", "cancel"}));
    // A cancel plays no note, so the list still holds just the one from the touch.
    EXPECT_EQ(Notes->Notes, (std::vector<int>{1}));
    // Not pressed: still a cancel.
    Button->OnMouseExit(At(300, 300));
    EXPECT_EQ(Heard.back(), "cancel");

    Heard.clear();
    Button->OnMouseDown(At(1, 1));
    // The pointer moves 39 along x, from 1 to 40, which is well past the threshold of 15 checked
    // below. The release is then still reported as "up", but with neither a press nor a cancel.
    Button->OnMouseDrag(At(40, 1));
    Button->Update(0.016f);
    Button->OnMouseUp(At(40, 1));
    EXPECT_EQ(Heard, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(Button->DragThreshold().X, 15.0f);
}

TEST_F(UIButtonTest, PressOnTouchDownFiresOnceAtTheFirstUpdatePastTheHoldTime)
{
    CUIManager::ButtonPressOnTouchDown = true;
    Button->OnMouseDown(At(1, 1));
    // Three updates of 0.1 s bring the hold to about 0.3 s, which is not enough. The further 0.05
    // s below makes 0.35 s and fires, so the hold time lies between those two sums.
    Button->Update(0.1f);
    Button->Update(0.1f);
    Button->Update(0.1f);
    EXPECT_EQ(Heard, (std::vector<std::string>{"down"}));
    Button->Update(0.05f);
    EXPECT_EQ(Heard, (std::vector<std::string>{"down", "press", "pressed"}));
    // Holding for another half second must not fire again, and the release afterwards adds "up"
    // without a second press.
    Button->Update(0.5f);
    Button->OnMouseUp(At(1, 1));
    EXPECT_EQ(Heard, (std::vector<std::string>{"down", "press", "pressed", "up"}));
    // No release note for a press fired while held.
    EXPECT_EQ(Notes->Notes, (std::vector<int>{1}));

    // Let go before the hold time: fires on release.
    Heard.clear();
    Button->OnMouseDown(At(1, 1));
    // 0.2 s is short of the hold time, so the press is still open at release and follows the usual
    // order, with "up" ahead of "press".
    Button->Update(0.2f);
    Button->OnMouseUp(At(1, 1));
    EXPECT_EQ(Heard, (std::vector<std::string>{"down", "up", "press", "pressed"}));
}

TEST_F(UIButtonTest, AConfirmedPressFiresOnOkOnlyAndNotForADeadButton)
{
    CQuestionRecorder* questions = nullptr;
    CaptureStdoutOf([&] {
        questions = new CQuestionRecorder();
        // The component must be in the framework before the tap, since the button's question has
        // to reach it there. The raw pointer is kept to read the question and to answer it.
        CGameFramework::Game->AddGameComponent(*questions, CGameComponent::eScopeGame);
    });
    Button->ConfirmationEnabled = true;
    Button->ConfirmationText = "Really?";
    Button->OnMouseDown(At(1, 1));
    Button->OnMouseUp(At(1, 1));
    // The release is heard at once, but "press" and "pressed" are held back until the question is
    // answered.
    EXPECT_EQ(Heard, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(questions->Text, "Really?");
    EXPECT_EQ(questions->Labels, "OK/Cancel");
    ASSERT_NE(questions->Callback, nullptr);
    questions->Callback(true, questions->UserData);
    EXPECT_EQ(Heard, (std::vector<std::string>{"down", "up", "press", "pressed"}));
    // The answer counts once.
    questions->Callback(true, questions->UserData);
    // Still the four entries down, up, press and pressed: answering the same question again adds
    // nothing.
    EXPECT_EQ(Heard.size(), 4u);

    // A new tap asks a new question and so replaces Callback and UserData. Answering it with false
    // leaves "up" as the last entry.
    Button->OnMouseDown(At(1, 1));
    Button->OnMouseUp(At(1, 1));
    questions->Callback(false, questions->UserData);
    EXPECT_EQ(Heard.back(), "up");

    // A button gone before the answer: the answer does nothing.
    Button->OnMouseDown(At(1, 1));
    Button->OnMouseUp(At(1, 1));
    // The stored UserData is used once more after this, so whatever the callback reaches through
    // it has to cope with the button being gone. Heard belongs to the fixture and can still be
    // read.
    Button.reset();
    questions->Callback(true, questions->UserData);
    EXPECT_EQ(Heard.back(), "up");
}

TEST_F(UIButtonTest, AVirtualInputRegistersWhileShownAndADestroyedButtonLeavesTheDevice)
{
    CUIInputDevice* device = CUIManager::GetUIInputDevice();
    ASSERT_NE(device, nullptr);
    // Set before Show, because showing the button is what registers it under this control.
    Button->VirtualInput = EGameInputControl_Key_Space;
    std::string log = CaptureStdoutOf([&] { Button->Show(nullptr); });
    // The fixed text with its line end takes 31 characters and a 64-bit address at most 16 more,
    // so 64 bytes leave room for the terminator. The casts match the type that %llx expects.
    char expected[64];
    std::snprintf(expected, sizeof(expected), "Registering virtual  button 0x%llx\n",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(Button.get())));
    EXPECT_EQ(log, expected);
    ASSERT_TRUE(device->IsButtonRegistered(Button.get()));
    CInputControl_Key* space = device->GetButtonControl(Button.get());
    ASSERT_NE(space, nullptr);
    // The device hands out the very control object of the global input map, not one of its own, so
    // code that reads the space key sees the button too.
    EXPECT_EQ(space, CGameInput::InputManager.GetControlMap().GetControl(EGameInputControl_Key_Space));
    Button->Close();
    EXPECT_FALSE(device->IsButtonRegistered(Button.get()));

    // Destroyed without closing (as screens are at shutdown): it leaves the device all the same.
    CaptureStdoutOf([&] { Button->Show(nullptr); });
    // Kept as a lookup key. After the reset it points at freed memory, and the test itself does
    // not dereference it.
    const CUIButton* gone = Button.get();
    Button.reset();
    EXPECT_FALSE(device->IsButtonRegistered(gone));
}

TEST_F(UIButtonTest, TheDeviceBindsKeyControlsOnlyAndReleasesAHeldKeyWithoutAnEvent)
{
    CUIInputDevice* device = CUIManager::GetUIInputDevice();
    ASSERT_NE(device, nullptr);
    struct CCase
    {
        // A plain int, so that the table can hold -1 and NoVirtualInput next to real control
        // values; it is cast where the button is registered.
        int Value;
        bool Bound;
    };
    const CCase cases[] = {{EGameInputControl_Key_A, true},
                           {EGameInputControl_Cursor1_XAxis, false},
                           {-1, false},
                           {CUIButton::NoVirtualInput, false}};
    for (const CCase& c : cases)
    {
        // The same button is registered again with each case and the new binding takes the place
        // of the old: after Key_A bound a control, the axis case must read back null.
        device->RegisterButton(Button.get(), static_cast<EGameInputControl>(c.Value));
        // Being registered and having a control are separate: a value that is no key still leaves
        // the button known to the device.
        EXPECT_TRUE(device->IsButtonRegistered(Button.get())) << c.Value;
        EXPECT_EQ(device->GetButtonControl(Button.get()) != nullptr, c.Bound) << c.Value;
    }

    CFakeKeyClock clock(10.0);
    device->RegisterButton(Button.get(), EGameInputControl_Key_A);
    CInputControl_Key* key = device->GetButtonControl(Button.get());
    ASSERT_NE(key, nullptr);
    // The control may carry state from before, so it is reset to make the timings below count from
    // the press at 10.0.
    key->Reset();
    device->UpdateButtonKey(Button.get(), true);
    EXPECT_TRUE(key->GetKeyPressed());
    // At 10.2 the key has been held for 0.2 s and does not repeat yet; at 10.31 it has been held
    // for 0.31 s and does. The repeat delay lies between the two.
    CFakeKeyClock::Seconds = 10.2;
    device->UpdateButtonKey(Button.get(), true);
    EXPECT_FALSE(key->GetRepeat());
    CFakeKeyClock::Seconds = 10.31;
    device->UpdateButtonKey(Button.get(), true);
    EXPECT_TRUE(key->GetRepeat());
    // 0.19 s after the first repeat, the next update reports a repeat again.
    CFakeKeyClock::Seconds = 10.5;
    device->UpdateButtonKey(Button.get(), true);
    EXPECT_TRUE(key->GetRepeat());

    // Let go at once, by the key rule alone: the device has no event to push.
    device->UnregisterButton(Button.get());
    EXPECT_FALSE(key->GetHeld());
    EXPECT_TRUE(key->GetKeyReleased());
    EXPECT_FALSE(device->IsButtonRegistered(Button.get()));
}

TEST_F(UIButtonTest, AScriptComponentOnAButtonCallsOnButtonPressWhenItFires)
{
    auto* script = new CUIWidgetComponent_Script();
    // The component is attached to the button first and gets its script afterwards. The script's
    // function sets a property, so whether that node exists tells whether the function ran.
    Button->AddComponent(*script);
    const std::unique_ptr<CXmlElement> element =
        ParseXml("<component class=\"CUIWidgetComponent_Script\">function OnButtonPress() "
                 "SetProperty(\"test.ui.pressed\", true) end</component>");
    ASSERT_NE(element, nullptr);
    CaptureStdoutOf([&] { script->ReadFromXML(*element); });
    CPropertyTree& properties = CGameFramework::Game->GetGameProperties();
    Button->OnMouseDown(At(1, 1));
    // The touch alone must not run the script; the node appears with the release, when the button
    // fires.
    EXPECT_EQ(properties.GetPropertyNode("test.ui.pressed"), nullptr);
    Button->OnMouseUp(At(1, 1));
    EXPECT_NE(properties.GetPropertyNode("test.ui.pressed"), nullptr);
}
