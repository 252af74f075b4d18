// Thumbsticks turn the finger's offset into a stick position against the finger (curve, rim, travel limits), spring
// back on release and register with the UI input device only with both axes named. The device's poll turns shown
// buttons into key events every frame they are down or let go, and shown thumbsticks into their float controls.

#include "framework/UI/ThumbstickWidget.h"
#include "framework/UI/UIButton.h"
#include "framework/UI/UIInputDevice.h"
#include "framework/UI/UIManager.h"
#include "framework/game/GameFramework.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControl_Key.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/UIPointer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// Feeds a thumbstick's mouse handlers directly, steps Update by hand and polls the UI input device
// to see what reaches the controls. The handlers record the finger's offset from the stick's
// centre, Update turns that offset into the stick position and holds the knob inside its limits,
// and GetInput copies the position into float controls. So a test moves the finger first, updates
// next and polls last. The input manager is static, so control values can carry over from one test
// to the next, and tests set or reset a control before they rely on it.
class UIThumbstickTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([] { NewTestFramework(); });
        Stick.reset(new CThumbstickWidget(CString("thumbstick")));
        // Centre (100, 100), knob at rest at (75, 75).
        Stick->SetBounds(0.0f, 0.0f, 200.0f, 200.0f);
        // The knob belongs to the stick; this pointer is only good until Stick is reset.
        Knob = Stick->GetKnob();
    }
    void TearDown() override
    {
        // The stick goes before the framework, because a registered stick takes itself out of the
        // input device when it is destroyed.
        Stick.reset();
        CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
    }

    // Sets the finger's offset without moving the knob.
    void Finger(float dx, float dy) { Stick->OnChildMouseDrag(At(100.0f + dx, 100.0f + dy), *Knob); }

    CTempWorkingFolder Folder;
    std::unique_ptr<CThumbstickWidget> Stick;
    CDraggableWidget* Knob = nullptr;
};

CInputControl_Float* FloatControl(EGameInputControl value)
{
    // The cast gives null for a control of another type as well as for a missing one, so callers
    // check the result or compare with it.
    return dynamic_cast<CInputControl_Float*>(CGameInput::InputManager.GetControlMap().GetControl(value));
}
} // namespace

TEST_F(UIThumbstickTest, TheOffsetGivesAPositionAgainstTheFingerAndTheKnobStaysWithinTheRim)
{
    ASSERT_NE(Knob, nullptr);
    // The constructor's argument does not become the widget's name, which stays "unnamed" until
    // something sets it.
    EXPECT_EQ(Stick->GetWidgetName(), "unnamed");
    EXPECT_EQ(Knob->GetWidgetName(), "ControlWidget");
    EXPECT_FALSE(Stick->SaveChildren);

    // A press puts the knob under the finger.
    Stick->OnChildMouseDown(At(150.0f, 100.0f), *Knob);
    // The knob is 50 wide, so a finger at 150 puts its left edge at 150 - 25 = 125.
    EXPECT_EQ(Knob->GetPosition().X, 125.0f);
    Stick->Update(0.0f);
    // The sign is turned round: an offset of +50 on a stick 200 wide gives -50 / 200 = -0.25.
    EXPECT_FLOAT_EQ(Stick->GetStickPosition().X, -0.25f);
    EXPECT_FLOAT_EQ(Stick->GetStickPosition().Y, 0.0f);
    // The offset of 50 is inside the rim, so Update leaves the knob where the press put it.
    EXPECT_EQ(Knob->GetPosition().X, 125.0f);

    // The finger is 150 from the centre, past the rim at 100. Update pulls the knob's centre back
    // to 200, hence 175 for its edge, and the output stops at -100 / 200 = -0.5.
    Stick->OnChildMouseDown(At(250.0f, 100.0f), *Knob);
    Stick->Update(0.0f);
    EXPECT_FLOAT_EQ(Knob->GetPosition().X, 175.0f);
    EXPECT_FLOAT_EQ(Knob->GetPosition().Y, 75.0f);
    EXPECT_FLOAT_EQ(Stick->GetStickPosition().X, -0.5f);

    // Released: at rest and zero before any update.
    Knob->OnMouseDown(At(175.0f, 100.0f));
    // Sent to the knob itself, not to the stick, so this also covers the knob passing its release
    // on to its parent.
    Knob->OnMouseUp(At(175.0f, 100.0f));
    EXPECT_EQ(Knob->GetPosition().X, 75.0f);
    EXPECT_EQ(Stick->GetStickPosition().X, 0.0f);
    EXPECT_EQ(Stick->GetTouchOffset().X, 0.0f);

    // A finger below the centre gives a negative y; a tiny offset gives nothing and leaves the knob.
    Finger(0.0f, 50.0f);
    Stick->Update(0.0f);
    EXPECT_FLOAT_EQ(Stick->GetStickPosition().Y, -0.25f);
    // Parked off its rest position of 75, so that a recentring by the next update would show up as
    // a changed value.
    Knob->SetPosition(C2DVector(80.0f, 80.0f));
    Finger(0.0005f, 0.0f);
    Stick->Update(0.0f);
    EXPECT_EQ(Stick->GetStickPosition().X, 0.0f);
    EXPECT_EQ(Stick->GetStickPosition().Y, 0.0f);
    EXPECT_EQ(Knob->GetPosition().X, 80.0f);
}

TEST_F(UIThumbstickTest, TravelLimitsHoldTheKnobAndTheCurveShapesTheOutput)
{
    // Halves the horizontal travel: the knob's centre may go 50 from the middle instead of 100.
    Stick->MaxTravelX = 0.5f;
    struct CCase
    {
        float Dx;
        float KnobX;
    };
    // Half the travel is 50; the test takes half the 50-unit knob off the finger's distance.
    const CCase cases[] = {{80.0f, 125.0f}, {-80.0f, 25.0f}, {70.0f, 75.0f}};
    // With 80 the test sees 80 - 25 = 55, over 50, so the knob's centre is set to 150 and its edge
    // to 125; -80 mirrors this to 25. With 70 it sees 45, under 50, so the knob is left alone at
    // 75, since Finger does not move it.
    for (const CCase& c : cases)
    {
        Knob->SetPosition(C2DVector(75.0f, 75.0f));
        Finger(c.Dx, 0.0f);
        Stick->Update(0.0f);
        EXPECT_FLOAT_EQ(Knob->GetPosition().X, c.KnobX) << c.Dx;
    }

    auto element = ParseXml("<object><ResponseCurve><Array class='f32'>"
                            "<object Index='0' class='f32' Time='0' Value='0'/><object Index='1' class='f32' Time='0.5' Value='1'/>"
                            "<object Index='2' class='f32' Time='1' Value='1'/></Array></ResponseCurve></object>");
    ASSERT_NE(element, nullptr);
    CaptureStdoutOf([&] { Stick->ReadFromXML(*element); });
    ASSERT_EQ(Stick->ResponseCurve.Keyframes.size(), 3u);
    // The curve climbs from 0 to 1 over the first half of its range, which doubles small outputs:
    // 25 / 200 = 0.125 becomes 0.25. The finger is above the centre, so y is positive.
    Finger(0.0f, -25.0f);
    Stick->Update(0.0f);
    EXPECT_FLOAT_EQ(Stick->GetStickPosition().X, 0.0f);
    EXPECT_FLOAT_EQ(Stick->GetStickPosition().Y, 0.25f);
}

TEST_F(UIThumbstickTest, OnlyAStickWithBothAxesRegistersAndItLeavesTheDeviceWhenClosedOrDestroyed)
{
    CUIInputDevice* device = CUIManager::GetUIInputDevice();
    ASSERT_NE(device, nullptr);
    auto onlyX = ParseXml("<object virtual_input_id_x='EGameInputControl_TouchScreen_Thumbstick1_XAxis'/>");
    ASSERT_NE(onlyX, nullptr);
    CaptureStdoutOf([&] {
        Stick->ReadFromXML(*onlyX);
        Stick->Show(nullptr);
    });
    EXPECT_EQ(Stick->VirtualInputX, EGameInputControl_TouchScreen_Thumbstick1_XAxis);
    // The y attribute is absent, and that alone keeps the stick out of the device, although x
    // named a real control.
    EXPECT_EQ(device->GetThumbstickData(Stick.get()), nullptr);
    Stick->Close();

    std::unique_ptr<CThumbstickWidget> both(new CThumbstickWidget(CString("thumbstick")));
    auto element = ParseXml("<object virtual_input_id_x='EGameInputControl_TouchScreen_Thumbstick1_XAxis' "
                            "virtual_input_id_y='NoSuchControl'/>");
    ASSERT_NE(element, nullptr);
    CaptureStdoutOf([&] { both->ReadFromXML(*element); });
    // An unknown name still counts as named. It reads as -1, the stick registers, and that axis
    // gets a null control.
    EXPECT_EQ(both->VirtualInputY, -1);
    const std::string log = CaptureStdoutOf([&] { both->Show(nullptr); });
    char expected[64];
    // The log line holds the widget's address in hex. The text must match to the letter, double
    // space included; with 16 digits it takes 47 characters, terminator included, so the buffer
    // holds it.
    std::snprintf(expected, sizeof(expected), "Regisering virtual  button 0x%llx\n",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(both.get())));
    EXPECT_EQ(log, expected);
    const CUIInputDevice::CThumbstickData* data = device->GetThumbstickData(both.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->X, FloatControl(EGameInputControl_TouchScreen_Thumbstick1_XAxis));
    EXPECT_EQ(data->Y, nullptr);

    // The names write back; the unknown one as empty.
    CXmlElement written(CString("object"));
    both->WriteToXML(written, false);
    EXPECT_EQ(written.getStringAttribute("virtual_input_id_x", CString::EmptyString),
              "EGameInputControl_TouchScreen_Thumbstick1_XAxis");
    // The fallback "x" tells an attribute written as empty from one that was not written at all.
    EXPECT_EQ(written.getStringAttribute("virtual_input_id_y", CString("x")), "");

    // Kept as a look-up key; the widget behind it is gone by the time it is used.
    const CThumbstickWidget* gone = both.get();
    both.reset();
    EXPECT_EQ(device->GetThumbstickData(gone), nullptr);
}

TEST_F(UIThumbstickTest, ThePollWritesOnlyTheAxesAShownStickHas)
{
    CUIInputDevice* device = CUIManager::GetUIInputDevice();
    ASSERT_NE(device, nullptr);
    CInputControl_Float* x = FloatControl(EGameInputControl_TouchScreen_Thumbstick1_XAxis);
    CInputControl_Float* y = FloatControl(EGameInputControl_TouchScreen_Thumbstick1_YAxis);
    ASSERT_TRUE(x && y);
    // Registers directly instead of through Show, which allows an x axis of -1 that resolves to no
    // control.
    device->RegisterThumbstick(Stick.get(), static_cast<EGameInputControl>(-1),
                               EGameInputControl_TouchScreen_Thumbstick1_YAxis);
    // The poll reads a stick only in the Shown state, so the state is set by hand here.
    Stick->SetTransitionState(EWidgetTransitionState_Shown);
    Finger(30.0f, 50.0f);
    Stick->Update(0.0f);
    // A marker value: if the poll wrote the missing x axis, 7 would be overwritten.
    x->Value = 7.0f;
    std::vector<CInputEvent> events;
    EXPECT_TRUE(device->GetInput(CGameInput::InputManager.GetControlMap(), events));
    EXPECT_EQ(x->Value, 7.0f);
    EXPECT_FLOAT_EQ(y->Value, Stick->GetStickPosition().Y);
    // Axes travel as control values; no input event is made for them.
    EXPECT_TRUE(events.empty());

    // A stick on its way out writes nothing.
    y->Value = 3.0f;
    Stick->SetTransitionState(EWidgetTransitionState_TransitioningOut);
    device->GetInput(CGameInput::InputManager.GetControlMap(), events);
    EXPECT_EQ(y->Value, 3.0f);
    device->UnregisterThumbstick(Stick.get());
}

TEST_F(UIThumbstickTest, AHeldButtonGivesAnEventEachFrameAndOneAtTheReleaseButNoneWhenClosed)
{
    CUIInputDevice* device = CUIManager::GetUIInputDevice();
    ASSERT_NE(device, nullptr);
    std::unique_ptr<CUIButton> button(new CUIButton(CString("button")));
    // Must be set before Show, which registers the button and ties it to the key's control.
    button->VirtualInput = EGameInputControl_Key_A;
    CaptureStdoutOf([&] { button->Show(nullptr); });
    button->UpdateTransitionState(0.0f);
    ASSERT_EQ(button->GetTransitionState(), EWidgetTransitionState_Shown);
    CInputControl_Key* key = device->GetButtonControl(button.get());
    ASSERT_NE(key, nullptr);
    // The key control lives in the static input manager, so state left by earlier input is cleared
    // first.
    key->Reset();

    CControlMap& map = CGameInput::InputManager.GetControlMap();
    std::vector<CInputEvent> events;
    device->GetInput(map, events);
    EXPECT_TRUE(events.empty());
    button->OnMouseDown(At(0, 0));
    for (int frame = 0; frame < 3; ++frame)
    {
        // Emptied before the poll so that the size counts this frame's events alone.
        events.clear();
        device->GetInput(map, events);
        ASSERT_EQ(events.size(), 1u) << frame;
        EXPECT_EQ(events[0].Control, key);
        EXPECT_EQ(events[0].Value, EGameInputControl_Key_A);
        EXPECT_TRUE(key->GetHeld());
    }
    CaptureStdoutOf([&] { button->OnMouseUp(At(0, 0)); });
    events.clear();
    device->GetInput(map, events);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(key->GetKeyReleased());
    // The release was reported by the poll before; a second poll finds the button idle and stays
    // silent.
    events.clear();
    device->GetInput(map, events);
    EXPECT_TRUE(events.empty());

    // Closed while held: the key lets go at once and the poll has nothing to say.
    button->OnMouseDown(At(0, 0));
    // This poll makes the key held, so that Close has something to let go. GetHeld is then checked
    // before another poll runs.
    device->GetInput(map, events);
    events.clear();
    button->Close();
    EXPECT_FALSE(key->GetHeld());
    device->GetInput(map, events);
    EXPECT_TRUE(events.empty());
}
