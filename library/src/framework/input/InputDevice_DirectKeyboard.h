#pragma once
// A directly read keyboard; keys arrive through the platform device here, so it writes nothing.

#include "framework/input/InputDevice.h"

#include <vector>

class CInputDevice_DirectKeyboard : public CInputDevice
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CInputDevice_DirectKeyboard(const CIndexedString& name) : CInputDevice(name) {}

    bool GetInput(CControlMap&, std::vector<CInputEvent>&) override { return true; }

private:
    std::vector<unsigned char> KeyBuffer;
};

DECLARE_OBJECT_CLASS_RECORD(CInputDevice_DirectKeyboard)
