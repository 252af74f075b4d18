#pragma once
// The UI manager's input device: on-screen buttons and thumbsticks registered here stand for key and float controls
// of the input system, so player input reads them like hardware. Buttons register when shown and leave when closed
// or destroyed; the device owns neither them nor the controls.

#include "framework/UI/UIWidgetComponent.h"
#include "framework/input/ControlMap.h"
#include "framework/input/InputDevice.h"

#include <map>

class CInputControl_Float;
class CInputControl_Key;
class CThumbstickWidget;

class CUIInputDevice : public CInputDevice, public CUIButtonListener
{
public:
    DECLARE_OBJECT_CLASS()

    struct CThumbstickData
    {
        CInputControl_Float* X = nullptr;
        CInputControl_Float* Y = nullptr;
    };

    // Enabled from the start.
    explicit CUIInputDevice(const CIndexedString& name);

    // The per-frame poll of the shown buttons and thumbsticks into the game's control map (the map passed in is that
    // one when the input manager polls): a button's key moves by the key rule and gives an event while pressed, held
    // or just released; a thumbstick writes its two axes. Widgets not shown leave their controls as they are.
    bool GetInput(CControlMap&, std::vector<CInputEvent>& events) override;

    // The button's entry (new or replaced) drives the key control at that value; a value that names no key control
    // binds none.
    void RegisterButton(CUIButton* button, EGameInputControl control);
    // A held key is let go first, without an event, so no key stays down after its button has gone.
    void UnregisterButton(CUIButton* button);
    void RegisterThumbstick(CThumbstickWidget* thumbstick, EGameInputControl x, EGameInputControl y);
    void UnregisterThumbstick(CThumbstickWidget* thumbstick);

    bool IsButtonRegistered(const CUIButton* button) const;
    // Null for a button not registered or bound to no control.
    CInputControl_Key* GetButtonControl(const CUIButton* button) const;
    const CThumbstickData* GetThumbstickData(const CThumbstickWidget* thumbstick) const;
    // Moves the button's key by the one key rule of every device; nothing for a button without a key.
    void UpdateButtonKey(const CUIButton* button, bool down);

private:
    std::map<CUIButton*, CInputControl_Key*> Buttons;
    std::map<CThumbstickWidget*, CThumbstickData> Thumbsticks;
};

DECLARE_OBJECT_CLASS_RECORD(CUIInputDevice)
