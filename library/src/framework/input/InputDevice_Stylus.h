#pragma once
// A pressure-sensitive stylus; there is none on this platform, so it writes nothing and reads full pressure.

#include "framework/input/InputDevice.h"

class CInputDevice_Stylus : public CInputDevice
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CInputDevice_Stylus(const CIndexedString& name) : CInputDevice(name) {}

    bool GetInput(CControlMap&, std::vector<CInputEvent>&) override { return false; }

    static float GetCurrentStylusPressure(void*) { return 1.0f; }
};

// No tablet driver to set up here.
inline void InitWacomSupport(void*)
{
}

DECLARE_OBJECT_CLASS_RECORD(CInputDevice_Stylus)
