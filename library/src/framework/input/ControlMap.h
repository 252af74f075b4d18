#pragma once
// The game's named controls, indexed by their number and by their name. The map owns its controls.

#include "framework/core/BaseString.h"

#include <map>
#include <vector>

class CInputControlBase;

// The numbers of the controls the platform input writes; every control is named after its enumerator.
enum EGameInputControl
{
    EGameInputControl_Key_Back = 59,
    EGameInputControl_Key_BackTick = 66,
    EGameInputControl_Key_Mouse1_Left = 78,
    EGameInputControl_Key_Mouse2_Left = 79,
    EGameInputControl_Key_Mouse3_Left = 80,
    EGameInputControl_Key_Mouse4_Left = 81,
    EGameInputControl_Controller_Orientation_Pitch = 101,
    EGameInputControl_Controller_Orientation_Yaw = 102,
    EGameInputControl_Controller_Orientation_Roll = 103,
    EGameInputControl_Controller_Button_Start = 118,
    EGameInputControl_Cursor1_XAxis = 120,
    EGameInputControl_Cursor2_XAxis = 121,
    EGameInputControl_Cursor3_XAxis = 122,
    EGameInputControl_Cursor4_XAxis = 123,
    EGameInputControl_Cursor1_YAxis = 124,
    EGameInputControl_Cursor2_YAxis = 125,
    EGameInputControl_Cursor3_YAxis = 126,
    EGameInputControl_Cursor4_YAxis = 127,
    EGameInputControl_Keyboard_AsciiInput = 137
};

class CControlMap
{
public:
    static const int ControlCount = 138;

    CControlMap() { Controls.reserve(ControlCount); }
    ~CControlMap();

    CControlMap(const CControlMap&) = delete;
    CControlMap& operator=(const CControlMap&) = delete;

    // Stores the control at its number (the vector grows as needed) and indexes it by name unless that name is taken.
    // A control already at that number is deleted. A negative number is reported and the control deleted.
    void AddControl(EGameInputControl value, CInputControlBase* control);
    // Null for a number no control has.
    CInputControlBase* GetControl(EGameInputControl value) const;
    // The number of the first control whose name equals the text exactly, or -1.
    int GetControlIndex(const CString& name) const;

private:
    std::vector<CInputControlBase*> Controls;
    std::map<CString, CInputControlBase*> Names;
};
