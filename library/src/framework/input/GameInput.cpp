#include "framework/input/GameInput.h"

#include "framework/game/GameFramework.h"
#include "framework/input/InputControl_AsciiBuffer.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControl_Key.h"

// The class record is built by the central registration unit.

CInputManager CGameInput::InputManager;

namespace
{
enum EControlKind
{
    Kind_Key,
    Kind_Float,
    Kind_Text
};

struct SControlEntry
{
    EGameInputControl Value;
    const char* Name;
    EControlKind Kind;
};

#define CONTROL(name, kind) {name, #name, kind}
const SControlEntry ControlEntries[] = {
    CONTROL(EGameInputControl_Key_Back, Kind_Key),
    CONTROL(EGameInputControl_Key_BackTick, Kind_Key),
    CONTROL(EGameInputControl_Key_Mouse1_Left, Kind_Key),
    CONTROL(EGameInputControl_Key_Mouse2_Left, Kind_Key),
    CONTROL(EGameInputControl_Key_Mouse3_Left, Kind_Key),
    CONTROL(EGameInputControl_Key_Mouse4_Left, Kind_Key),
    CONTROL(EGameInputControl_Controller_Orientation_Pitch, Kind_Float),
    CONTROL(EGameInputControl_Controller_Orientation_Yaw, Kind_Float),
    CONTROL(EGameInputControl_Controller_Orientation_Roll, Kind_Float),
    CONTROL(EGameInputControl_Controller_Button_Start, Kind_Key),
    CONTROL(EGameInputControl_Cursor1_XAxis, Kind_Float),
    CONTROL(EGameInputControl_Cursor2_XAxis, Kind_Float),
    CONTROL(EGameInputControl_Cursor3_XAxis, Kind_Float),
    CONTROL(EGameInputControl_Cursor4_XAxis, Kind_Float),
    CONTROL(EGameInputControl_Cursor1_YAxis, Kind_Float),
    CONTROL(EGameInputControl_Cursor2_YAxis, Kind_Float),
    CONTROL(EGameInputControl_Cursor3_YAxis, Kind_Float),
    CONTROL(EGameInputControl_Cursor4_YAxis, Kind_Float),
    CONTROL(EGameInputControl_Keyboard_AsciiInput, Kind_Text),
};
#undef CONTROL

} // namespace

void CGameInput::AddControls(CControlMap& map)
{
    for (const SControlEntry& entry : ControlEntries)
    {
        if (map.GetControl(entry.Value))
            continue;
        CInputControlBase* control = nullptr;
        switch (entry.Kind)
        {
        case Kind_Key: control = new CInputControl_Key(entry.Name); break;
        case Kind_Float: control = new CInputControl_Float(entry.Name); break;
        case Kind_Text: control = new CInputControl_AsciiBuffer(entry.Name); break;
        }
        map.AddControl(entry.Value, control);
    }
}

CGameInput::CGameInput(const CIndexedString& name) : CGameComponent(name)
{
    AddControls(InputManager.GetControlMap());
}

void CGameInput::UpdateInput()
{
    if (Owner && Owner->HasFocus)
        InputManager.PollDevices();
}
