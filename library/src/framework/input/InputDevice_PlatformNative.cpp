#include "framework/input/InputDevice_PlatformNative.h"

#include "Platform/Platform_Blackberry/PlatformInput.h"

// The class record is built by the central registration unit.

bool CInputDevice_PlatformNative::GetInput(CControlMap& controls, std::vector<CInputEvent>& events)
{
    return CPlatformInput::GetInput(controls, events);
}
