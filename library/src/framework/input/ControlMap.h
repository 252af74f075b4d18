/*
 * Turns one macro list into the control numbers and their count, and declares the container that
 * holds the control objects. CGameInput::AddControls expands the same list into a table of
 * numbers, names and kinds, makes a control for each row the map lacks and hands it to
 * CControlMap::AddControl. A caller can then fetch a control by its number, or turn a name into
 * that number with GetControlIndex first. A row's place in the list is its number, so the order of
 * the rows is part of the data.
 */
#pragma once
// The game's named controls, indexed by their number and by their name. The map owns its controls.

#include "framework/core/BaseString.h"

#include <map>
#include <vector>

// The forward declaration is enough here because the map holds pointers only. Deleting a control
// or asking its name needs the full type, which ControlMap.cpp includes.
class CInputControlBase;

// Every control the game knows, in number order, with its kind (key, float or text). Each control is named after its
// enumerator; data files and scripts refer to controls by that full name.
#define GAME_INPUT_CONTROLS(X) \
    X(EGameInputControl_Key_Space, Key) \
    X(EGameInputControl_Key_0, Key) \
    X(EGameInputControl_Key_1, Key) \
    X(EGameInputControl_Key_2, Key) \
    X(EGameInputControl_Key_3, Key) \
    X(EGameInputControl_Key_4, Key) \
    X(EGameInputControl_Key_5, Key) \
    X(EGameInputControl_Key_6, Key) \
    X(EGameInputControl_Key_7, Key) \
    X(EGameInputControl_Key_8, Key) \
    X(EGameInputControl_Key_9, Key) \
    X(EGameInputControl_Key_A, Key) \
    X(EGameInputControl_Key_B, Key) \
    X(EGameInputControl_Key_C, Key) \
    X(EGameInputControl_Key_D, Key) \
    X(EGameInputControl_Key_E, Key) \
    X(EGameInputControl_Key_F, Key) \
    X(EGameInputControl_Key_G, Key) \
    X(EGameInputControl_Key_H, Key) \
    X(EGameInputControl_Key_I, Key) \
    X(EGameInputControl_Key_J, Key) \
    X(EGameInputControl_Key_K, Key) \
    X(EGameInputControl_Key_L, Key) \
    X(EGameInputControl_Key_M, Key) \
    X(EGameInputControl_Key_N, Key) \
    X(EGameInputControl_Key_O, Key) \
    X(EGameInputControl_Key_P, Key) \
    X(EGameInputControl_Key_Q, Key) \
    X(EGameInputControl_Key_R, Key) \
    X(EGameInputControl_Key_S, Key) \
    X(EGameInputControl_Key_T, Key) \
    X(EGameInputControl_Key_U, Key) \
    X(EGameInputControl_Key_V, Key) \
    X(EGameInputControl_Key_W, Key) \
    X(EGameInputControl_Key_X, Key) \
    X(EGameInputControl_Key_Y, Key) \
    X(EGameInputControl_Key_Z, Key) \
    X(EGameInputControl_Key_F1, Key) \
    X(EGameInputControl_Key_F2, Key) \
    X(EGameInputControl_Key_F3, Key) \
    X(EGameInputControl_Key_F4, Key) \
    X(EGameInputControl_Key_F5, Key) \
    X(EGameInputControl_Key_F6, Key) \
    X(EGameInputControl_Key_F7, Key) \
    X(EGameInputControl_Key_F8, Key) \
    X(EGameInputControl_Key_F9, Key) \
    X(EGameInputControl_Key_F10, Key) \
    X(EGameInputControl_Key_F11, Key) \
    X(EGameInputControl_Key_F12, Key) \
    X(EGameInputControl_Key_Pause, Key) \
    X(EGameInputControl_Key_Enter, Key) \
    X(EGameInputControl_Key_Esc, Key) \
    X(EGameInputControl_Key_Del, Key) \
    X(EGameInputControl_Key_Ins, Key) \
    X(EGameInputControl_Key_Home, Key) \
    X(EGameInputControl_Key_End, Key) \
    X(EGameInputControl_Key_PageUp, Key) \
    X(EGameInputControl_Key_PageDown, Key) \
    X(EGameInputControl_Key_Tab, Key) \
    X(EGameInputControl_Key_Back, Key) \
    X(EGameInputControl_Key_Comma, Key) \
    X(EGameInputControl_Key_Period, Key) \
    X(EGameInputControl_Key_Minus, Key) \
    X(EGameInputControl_Key_Equal, Key) \
    X(EGameInputControl_Key_SemiColon, Key) \
    X(EGameInputControl_Key_Tick, Key) \
    X(EGameInputControl_Key_BackTick, Key) \
    X(EGameInputControl_Key_OpenSquare, Key) \
    X(EGameInputControl_Key_CloseSquare, Key) \
    X(EGameInputControl_Key_BackSlash, Key) \
    X(EGameInputControl_Key_ForwardSlash, Key) \
    X(EGameInputControl_Key_Shift, Key) \
    X(EGameInputControl_Key_Control, Key) \
    X(EGameInputControl_Key_Alt, Key) \
    X(EGameInputControl_Key_Cursor_Up, Key) \
    X(EGameInputControl_Key_Cursor_Down, Key) \
    X(EGameInputControl_Key_Cursor_Left, Key) \
    X(EGameInputControl_Key_Cursor_Right, Key) \
    X(EGameInputControl_Key_Mouse1_Left, Key) \
    X(EGameInputControl_Key_Mouse2_Left, Key) \
    X(EGameInputControl_Key_Mouse3_Left, Key) \
    X(EGameInputControl_Key_Mouse4_Left, Key) \
    X(EGameInputControl_Key_Mouse1_Middle, Key) \
    X(EGameInputControl_Key_Mouse2_Middle, Key) \
    X(EGameInputControl_Key_Mouse3_Middle, Key) \
    X(EGameInputControl_Key_Mouse4_Middle, Key) \
    X(EGameInputControl_Key_Mouse1_Right, Key) \
    X(EGameInputControl_Key_Mouse2_Right, Key) \
    X(EGameInputControl_Key_Mouse3_Right, Key) \
    X(EGameInputControl_Key_Mouse4_Right, Key) \
    X(EGameInputControl_Controller_Connected, Key) \
    X(EGameInputControl_Controller_ControllerPointerConnected, Key) \
    X(EGameInputControl_Controller_DPad_Up, Key) \
    X(EGameInputControl_Controller_DPad_Down, Key) \
    X(EGameInputControl_Controller_DPad_Left, Key) \
    X(EGameInputControl_Controller_DPad_Right, Key) \
    X(EGameInputControl_Controller_DPad_Center, Key) \
    X(EGameInputControl_Controller_Analog_XAxis, Float) \
    X(EGameInputControl_Controller_Analog_YAxis, Float) \
    X(EGameInputControl_Controller_Analog2_XAxis, Float) \
    X(EGameInputControl_Controller_Analog2_YAxis, Float) \
    X(EGameInputControl_Controller_Orientation_Pitch, Float) \
    X(EGameInputControl_Controller_Orientation_Yaw, Float) \
    X(EGameInputControl_Controller_Orientation_Roll, Float) \
    X(EGameInputControl_Controller_Orientation_Q1, Float) \
    X(EGameInputControl_Controller_Orientation_Q2, Float) \
    X(EGameInputControl_Controller_Orientation_Q3, Float) \
    X(EGameInputControl_Controller_Orientation_Q4, Float) \
    X(EGameInputControl_Controller_Gravity_XAxis, Float) \
    X(EGameInputControl_Controller_Gravity_YAxis, Float) \
    X(EGameInputControl_Controller_Gravity_ZAxis, Float) \
    X(EGameInputControl_Controller_Cursor_XAxis, Float) \
    X(EGameInputControl_Controller_Cursor_YAxis, Float) \
    X(EGameInputControl_Controller_Cursor_ZAxis, Float) \
    X(EGameInputControl_Controller_Button_A, Key) \
    X(EGameInputControl_Controller_Button_B, Key) \
    X(EGameInputControl_Controller_Button_C, Key) \
    X(EGameInputControl_Controller_Button_Z, Key) \
    X(EGameInputControl_Controller_Button_Start, Key) \
    X(EGameInputControl_Controller_Button_Back, Key) \
    X(EGameInputControl_Cursor1_XAxis, Float) \
    X(EGameInputControl_Cursor2_XAxis, Float) \
    X(EGameInputControl_Cursor3_XAxis, Float) \
    X(EGameInputControl_Cursor4_XAxis, Float) \
    X(EGameInputControl_Cursor1_YAxis, Float) \
    X(EGameInputControl_Cursor2_YAxis, Float) \
    X(EGameInputControl_Cursor3_YAxis, Float) \
    X(EGameInputControl_Cursor4_YAxis, Float) \
    X(EGameInputControl_Stylus_Pressure, Float) \
    X(EGameInputControl_TouchScreen_Button_A, Key) \
    X(EGameInputControl_TouchScreen_Button_B, Key) \
    X(EGameInputControl_TouchScreen_Button_C, Key) \
    X(EGameInputControl_TouchScreen_Button_Z, Key) \
    X(EGameInputControl_TouchScreen_Thumbstick1_XAxis, Float) \
    X(EGameInputControl_TouchScreen_Thumbstick1_YAxis, Float) \
    X(EGameInputControl_TouchScreen_Thumbstick2_XAxis, Float) \
    X(EGameInputControl_TouchScreen_Thumbstick2_YAxis, Float) \
    X(EGameInputControl_Keyboard_AsciiInput, Text)

// Numbers run from 0 without gaps in list order: EGameInputControl_Key_Space is 0,
// EGameInputControl_Key_0 is 1 and, with 138 rows, EGameInputControl_Keyboard_AsciiInput is 137. A
// row inserted in the middle shifts every later number. Neighbours matter too: StartValue in
// GameInput.cpp tests the range from the controller cursor's X axis to its Z axis, so a Float row
// put between them would also start at 0.5.
enum EGameInputControl
{
// Keeps the name of each row and drops the kind, which is needed only where the control objects
// are made.
#define GAME_INPUT_CONTROL_ENUMERATOR(name, kind) name,
    GAME_INPUT_CONTROLS(GAME_INPUT_CONTROL_ENUMERATOR)
#undef GAME_INPUT_CONTROL_ENUMERATOR
};

// Pointers returned by GetControl stay owned by the map and are valid until another control, or
// null, is stored at that number or the map is destroyed. A control may sit at one number only,
// because the destructor deletes slot by slot and would delete a shared one twice.
class CControlMap
{
public:
// Each row becomes +1, so three rows would read 0 +1 +1 +1 and give 3. The count is a compile-time
// constant and cannot drift from the list.
#define GAME_INPUT_CONTROL_ONE(name, kind) +1
    static const int ControlCount = 0 GAME_INPUT_CONTROLS(GAME_INPUT_CONTROL_ONE);
#undef GAME_INPUT_CONTROL_ONE
    // Stops the build when a row is added or removed without changing this figure. It checks the
    // count alone: two rows swapped, or one renamed, still give 138, so order and spelling need
    // their own care.
    static_assert(ControlCount == 138, "the control numbers are fixed: data and scripts store them");

    // Reserves room without creating slots: the size stays 0, and GetControl returns null until
    // AddControl has filled a number. With 138 places reserved, adding the listed controls does
    // not reallocate the vector.
    CControlMap() { Controls.reserve(ControlCount); }
    ~CControlMap();

    // A copy would hold the same raw pointers, and both destructors would then delete them.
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
    // The owning list, in which the index is the control's number. Null marks a number that was
    // passed over when a higher one was added, or one that was given a null control.
    std::vector<CInputControlBase*> Controls;
    // Borrowed pointers to controls in the vector. An entry has to go before its control is
    // deleted, which AddControl sees to on replacement. A control whose name was already taken is
    // in the vector only.
    std::map<CString, CInputControlBase*> Names;
};
