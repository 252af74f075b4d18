#pragma once
// The input game component: polls the input devices each frame while the game has focus.

#include "framework/game/GameComponent.h"
#include "framework/input/InputManager.h"

class CGameInput : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameInput(const CIndexedString& name);

    // While the owning framework has focus, polls every input device and raises the frame's input events.
    void UpdateInput();

    // The input manager listeners register with.
    static CInputManager InputManager;
};

DECLARE_OBJECT_CLASS_RECORD(CGameInput)
