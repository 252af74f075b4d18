#pragma once
// A desktop mouse; touches come through the platform device here, so it writes nothing.

#include "framework/input/InputDevice.h"

class CInputDevice_Mouse : public CInputDevice
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CInputDevice_Mouse(const CIndexedString& name) : CInputDevice(name) {}

    bool GetInput(CControlMap&, std::vector<CInputEvent>&) override { return true; }
};

DECLARE_OBJECT_CLASS_RECORD(CInputDevice_Mouse)
