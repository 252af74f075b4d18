#include "framework/input/InputManager.h"

#include "Platform/Platform_Blackberry/PlatformInput.h"

void CInputManager::PollDevices()
{
    ++PollCount;
    Events.clear();
    CPlatformInput::GetInput(Controls, Events);
}
