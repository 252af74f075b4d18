#include "framework/input/GameInput.h"

#include "framework/game/GameFramework.h"

IMPLEMENT_OBJECT_CLASS(CGameInput, &Class_CGameComponent)

CInputManager CGameInput::InputManager;

CGameInput::CGameInput(const CIndexedString& name) : CGameComponent(name)
{
}

void CGameInput::UpdateInput()
{
    if (Owner && Owner->HasFocus)
        InputManager.PollDevices();
}
