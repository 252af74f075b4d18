/*
 * Turns what the event handlers left in shared globals into control values and input events, one
 * poll per GetInput call. A poll reads the viewport, then the orientation, touch slots, typed
 * text, held keys and gesture counters. Reading uses up much of this state: buttons move on to
 * their next stored change, the text is emptied and running counters fall by one. Events should
 * therefore be drained before the poll, as the main loop does.
 */
#include "Platform/Platform_Blackberry/PlatformInput.h"

#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "framework/core/FixedFIFOList.h"
#include "framework/input/InputControl_AsciiBuffer.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControl_Key.h"

#include <cstddef>

namespace
{
const float Pi = 3.1415927f;
const size_t RollSmoothing = 3;

CPlatformInput::SViewport FullScreen()
{
    return {0.0f, 0.0f, 1023.0f, 599.0f};
}

CPlatformInput::ViewportFunction Viewport = FullScreen;

// The last three frames' roll readings in radians.
CFixedFIFOList<float>& RollSmoother()
{
    static CFixedFIFOList<float> values(RollSmoothing);
    return values;
}

template <typename T>
T* Control(CControlMap& controls, int value)
{
    // A null control and one of another type both give null, which callers take as nothing to
    // update.
    return dynamic_cast<T*>(controls.GetControl(static_cast<EGameInputControl>(value)));
}

void SetFloat(CControlMap& controls, int value, float number)
{
    if (CInputControl_Float* control = Control<CInputControl_Float>(controls, value))
        control->Value = number;
}

void UpdateKey(CControlMap& controls, int value, bool down, std::vector<CInputEvent>& events)
{
    CInputControl_Key* key = Control<CInputControl_Key>(controls, value);
    if (!key)
        return;
    key->UpdateKeyState(down);
    // One event per poll while the key is pressed, held or released; listeners ask the control which.
    if (key->GetKeyPressed() || key->GetKeyReleased() || key->GetHeld())
        events.emplace_back(key, static_cast<EGameInputControl>(value));
}

void CountDownGesture(CControlMap& controls, int& counter, int value, std::vector<CInputEvent>& events)
{
    if (counter <= 0)
        return;
    // A gesture has no release of its own, so the counter makes one. The handler sets 2: the first
    // poll sends down and leaves 1, the second sends up and leaves 0, and later polls skip the
    // key.
    UpdateKey(controls, value, counter == 2, events);
    --counter;
}
} // namespace

bool CPlatformInput::GetInput(CControlMap& controls, std::vector<CInputEvent>& events)
{
    const SViewport viewport = Viewport();
    // The edges are inclusive, so the full screen gives 1023 and a touch at x = 1023 maps to
    // exactly 1.0.
    const float width = viewport.Right - viewport.Left;
    const float height = viewport.Bottom - viewport.Top;

    SetFloat(controls, EGameInputControl_Controller_Orientation_Pitch, SensorVector[1] * Pi / 180.0f);
    SetFloat(controls, EGameInputControl_Controller_Orientation_Yaw, SensorVector[0] * Pi / 180.0f);
    CFixedFIFOList<float>& roll = RollSmoother();
    roll.push_back(SensorVector[2] * Pi / 180.0f);
    // Dividing by the readings present keeps the first frames right: a lone 0.3 gives 0.3, not
    // 0.1. The push above means the list is not empty here, even after ResetRollSmoothing.
    float sum = 0.0f;
    for (float value : roll)
        sum += value;
    SetFloat(controls, EGameInputControl_Controller_Orientation_Roll, sum / static_cast<float>(roll.size()));

    // Slot i's controls are found by adding i to the first slot's, so the enum must keep each of
    // these groups consecutive.
    for (int i = 0; i < CTouchInputTracker::SlotCount; ++i)
    {
        CTouchSlot& slot = TouchTracker.Slots[static_cast<size_t>(i)];
        if (!slot.InUse)
        {
            // No finger: the button is up, whatever the controls kept from before.
            UpdateKey(controls, EGameInputControl_Key_Mouse1_Left + i, false, events);
            continue;
        }
        SetFloat(controls, EGameInputControl_Cursor1_XAxis + i, (static_cast<float>(slot.X) - viewport.Left) / width);
        SetFloat(controls, EGameInputControl_Cursor1_YAxis + i, (static_cast<float>(slot.Y) - viewport.Top) / height);
        UpdateKey(controls, EGameInputControl_Key_Mouse1_Left + i, slot.Down, events);
        slot.Polled();
    }

    if (CInputControl_AsciiBuffer* text = Control<CInputControl_AsciiBuffer>(controls,
                                                                             EGameInputControl_Keyboard_AsciiInput))
    {
        text->Text = AsciiInputBuffer;
        if (!AsciiInputBuffer.empty())
            events.emplace_back(text, EGameInputControl_Keyboard_AsciiInput);
    }
    // Emptied even when there is no text control, so unread typing cannot pile up and arrive
    // later.
    AsciiInputBuffer = CString();

    for (int i = 0; i < HeldKeyCount; ++i)
    {
        UpdateKey(controls, HeldKeyControls[i], HeldKeys[i].Down, events);
        // Must follow UpdateKey, as it loads the next stored change: a press and release within
        // one frame read as down now and up on the next poll.
        HeldKeys[i].Polled();
    }

    CountDownGesture(controls, MenuSwiped, EGameInputControl_Controller_Button_Start, events);
    CountDownGesture(controls, BackGestureSwiped, EGameInputControl_Key_BackTick, events);
    CountDownGesture(controls, BackspacePressed, EGameInputControl_Key_Back, events);
    // The UI manager's F4 switch shows the frame statistics.
    CountDownGesture(controls, FrameRateKeyPressed, EGameInputControl_Key_F4, events);
    // Its F6 switch shows the debug drawing.
    CountDownGesture(controls, DebugDrawKeyPressed, EGameInputControl_Key_F6, events);
    return true;
}

void CPlatformInput::BeginTextInput()
{
}

void CPlatformInput::EndTextInput()
{
}

CPlatformInput::ViewportFunction CPlatformInput::SetViewportSource(ViewportFunction source)
{
    ViewportFunction old = Viewport;
    // Viewport is never left null, so GetInput can call it unchecked.
    Viewport = source ? source : FullScreen;
    return old;
}

void CPlatformInput::ResetRollSmoothing()
{
    RollSmoother().clear();
}

void InitAndroidKeyMap()
{
}
