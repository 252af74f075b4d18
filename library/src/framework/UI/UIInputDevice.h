#pragma once
// The UI manager's input device, for on-screen buttons and thumbsticks. It moves their key controls with the same
// key-state update as the platform input; no screen places such controls yet, so it writes nothing.

#include "framework/input/InputDevice.h"

class CUIInputDevice : public CInputDevice
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIInputDevice(const CIndexedString& name) : CInputDevice(name) {}

    bool GetInput(CControlMap&, std::vector<CInputEvent>&) override { return false; }
};

DECLARE_OBJECT_CLASS_RECORD(CUIInputDevice)
