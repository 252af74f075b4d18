#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/input/InputDevice.h"

class CInputDevice_IPhoneTouch : public CInputDevice
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CInputDevice_IPhoneTouch(const CIndexedString& name) : CInputDevice(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CInputDevice_IPhoneTouch)
