#pragma once
// The device that does the real work on this platform: touches, tilt, gestures and typed text from the platform
// input.

#include "framework/input/InputDevice.h"

class CInputDevice_PlatformNative : public CInputDevice
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CInputDevice_PlatformNative(const CIndexedString& name) : CInputDevice(name) {}

    bool GetInput(CControlMap& controls, std::vector<CInputEvent>& events) override;
};

DECLARE_OBJECT_CLASS_RECORD(CInputDevice_PlatformNative)
