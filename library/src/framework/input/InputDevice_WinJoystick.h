#pragma once
// A joystick; there is none on this platform, so it writes nothing.

#include "framework/input/InputDevice.h"

class CInputDevice_WinJoystick : public CInputDevice
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CInputDevice_WinJoystick(const CIndexedString& name) : CInputDevice(name) {}

    bool GetInput(CControlMap&, std::vector<CInputEvent>&) override { return true; }
};

DECLARE_OBJECT_CLASS_RECORD(CInputDevice_WinJoystick)
