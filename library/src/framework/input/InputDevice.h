#pragma once
// Base of every input device: once per poll an enabled device writes the controls of the control map and appends the
// input events of what changed. Devices are created by class name from the game description.

#include "framework/core/ObjectBase.h"
#include "framework/input/InputEvent.h"

#include <vector>

class CControlMap;

class CInputDevice : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CInputDevice(const CIndexedString& name) : CObjectBase(name) {}

    // Called by the input manager just before it deletes the device.
    virtual void PrepareForDestroy() {}
    // Writes the controls and appends events; the base writes nothing. The manager ignores the result.
    virtual bool GetInput(CControlMap&, std::vector<CInputEvent>&) { return false; }

    // Only enabled devices are polled.
    bool Enabled = true;
};

DECLARE_OBJECT_CLASS_RECORD(CInputDevice)
