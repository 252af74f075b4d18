/*
 * Maps on-screen buttons to key controls and thumbsticks to pairs of float controls, and on each
 * poll copies the widgets' state into those controls. Registering resolves a control number
 * against the game's control map once, so the poll works from stored pointers without a lookup.
 * Key changes from the poll, from UpdateButtonKey and from unregistering all go through
 * UpdateKeyState, while axes are written directly.
 */
#include "framework/UI/UIInputDevice.h"

#include "framework/UI/ThumbstickWidget.h"
#include "framework/UI/UIButton.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControl_Key.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIInputDevice, &Class_CInputDevice)

namespace
{
// The control of the game's control map at the value, when it is of the kind asked for.
template <class T>
T* ControlAt(EGameInputControl value)
{
    // A negative value names no control and is not passed to the map. The cast below gives null
    // for a control of another kind, so an axis number given for a button binds nothing.
    if (static_cast<int>(value) < 0)
        return nullptr;
    return dynamic_cast<T*>(CGameInput::InputManager.GetControlMap().GetControl(value));
}
} // namespace

CUIInputDevice::CUIInputDevice(const CIndexedString& name) : CInputDevice(name)
{
    Enabled = true;
}

void CUIInputDevice::RegisterButton(CUIButton* button, EGameInputControl control)
{
    if (button)
        Buttons[button] = ControlAt<CInputControl_Key>(control);
}

void CUIInputDevice::UnregisterButton(CUIButton* button)
{
    auto found = Buttons.find(button);
    if (found == Buttons.end())
        return;
    if (CInputControl_Key* key = found->second)
        key->UpdateKeyState(false);
    Buttons.erase(found);
}

void CUIInputDevice::RegisterThumbstick(CThumbstickWidget* thumbstick, EGameInputControl x, EGameInputControl y)
{
    if (!thumbstick)
        return;
    // Creates the entry or finds the existing one, so registering again rebinds both axes. Either
    // may end up null without affecting the other.
    CThumbstickData& data = Thumbsticks[thumbstick];
    data.X = ControlAt<CInputControl_Float>(x);
    data.Y = ControlAt<CInputControl_Float>(y);
}

void CUIInputDevice::UnregisterThumbstick(CThumbstickWidget* thumbstick)
{
    Thumbsticks.erase(thumbstick);
}

bool CUIInputDevice::IsButtonRegistered(const CUIButton* button) const
{
    return Buttons.count(const_cast<CUIButton*>(button)) != 0;
}

CInputControl_Key* CUIInputDevice::GetButtonControl(const CUIButton* button) const
{
    auto found = Buttons.find(const_cast<CUIButton*>(button));
    return found != Buttons.end() ? found->second : nullptr;
}

const CUIInputDevice::CThumbstickData* CUIInputDevice::GetThumbstickData(const CThumbstickWidget* thumbstick) const
{
    auto found = Thumbsticks.find(const_cast<CThumbstickWidget*>(thumbstick));
    return found != Thumbsticks.end() ? &found->second : nullptr;
}

void CUIInputDevice::UpdateButtonKey(const CUIButton* button, bool down)
{
    if (CInputControl_Key* key = GetButtonControl(button))
        key->UpdateKeyState(down);
}

bool CUIInputDevice::GetInput(CControlMap&, std::vector<CInputEvent>& events)
{
    // Reading a widget calls nothing out, so the registries stay as they are during the walk.
    for (const auto& entry : Buttons)
    {
        CUIButton* button = entry.first;
        CInputControl_Key* key = entry.second;
        if (!key || button->GetTransitionState() != EWidgetTransitionState_Shown)
            continue;
        key->UpdateKeyState(button->IsPressed());
        // Tested after the update, so the event reflects this poll's state; an idle key adds
        // nothing to the list.
        if (key->GetKeyPressed() || key->GetKeyReleased() || key->GetHeld())
            events.emplace_back(key, static_cast<EGameInputControl>(button->VirtualInput));
    }
    for (const auto& entry : Thumbsticks)
    {
        const CThumbstickWidget* thumbstick = entry.first;
        if (thumbstick->GetTransitionState() != EWidgetTransitionState_Shown)
            continue;
        const C2DVector& position = thumbstick->GetStickPosition();
        // An axis yields no event: its new value is simply left in the control, and an unbound
        // axis is passed over.
        if (CInputControl_Float* x = entry.second.X)
            x->Value = position.X;
        if (CInputControl_Float* y = entry.second.Y)
            y->Value = position.Y;
    }
    return true;
}
