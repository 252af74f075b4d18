#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/input/InputDevice.h"

class CInputDevice_Stylus : public CInputDevice
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CInputDevice_Stylus(const CIndexedString& name) : CInputDevice(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CInputDevice_Stylus)
