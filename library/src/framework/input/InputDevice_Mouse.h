#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/input/InputDevice.h"

class CInputDevice_Mouse : public CInputDevice
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CInputDevice_Mouse(const CIndexedString& name) : CInputDevice(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CInputDevice_Mouse)
