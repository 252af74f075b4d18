#pragma once
// One input event of a frame: the control that changed and its number.

#include "framework/input/ControlMap.h"

class CInputControlBase;

struct CInputEvent
{
    CInputEvent(CInputControlBase* control, EGameInputControl value) : Control(control), Value(value) {}

    CInputControlBase* Control;
    EGameInputControl Value;
};
