#include "framework/input/GameInput.h"

#include "framework/game/GameFramework.h"

// The class record is built by the central registration unit.

CInputManager CGameInput::InputManager;

CGameInput::CGameInput(const CIndexedString& name) : CGameComponent(name)
{
}

void CGameInput::UpdateInput()
{
    if (Owner && Owner->HasFocus)
        InputManager.PollDevices();
}
