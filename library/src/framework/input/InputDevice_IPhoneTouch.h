#pragma once
// Another platform's touch screen; it writes nothing here.

#include "framework/input/InputDevice.h"

class CInputDevice_IPhoneTouch : public CInputDevice
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CInputDevice_IPhoneTouch(const CIndexedString& name) : CInputDevice(name) {}

    bool GetInput(CControlMap&, std::vector<CInputEvent>&) override { return true; }
};

DECLARE_OBJECT_CLASS_RECORD(CInputDevice_IPhoneTouch)
