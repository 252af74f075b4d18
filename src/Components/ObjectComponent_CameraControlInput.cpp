#include "Components/ObjectComponent_CameraControlInput.h"

#include "framework/game/GameFramework.h"
#include "framework/input/InputManager.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_CameraControlInput, &Class_CObjectComponentBase,
                              return new CObjectComponent_CameraControlInput(
                                  Class_CObjectComponentBase.GetUniqueObjectName());)

CObjectComponent_CameraControlInput::CObjectComponent_CameraControlInput(const CIndexedString& name)
    : CObjectComponentBase(name)
{
    if (CGameFramework::Game)
        CGameFramework::StaticGetInputManager().AddInputEventListener(this);
}

CObjectComponent_CameraControlInput::~CObjectComponent_CameraControlInput()
{
    // The input manager outlives every framework: a listener left behind by a framework gone first would be called
    // dead, so it leaves whether or not a framework is still there.
    CGameFramework::StaticGetInputManager().RemoveInputEventListener(this);
}

bool CObjectComponent_CameraControlInput::OnInputEvent(const CInputEvent&)
{
    return false;
}
