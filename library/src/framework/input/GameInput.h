#pragma once
// The input game component: builds the game's controls and polls the input each frame while the game has focus.

#include "framework/game/GameComponent.h"
#include "framework/input/InputManager.h"

class CGameInput : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameInput(const CIndexedString& name);

    // While the owning framework has focus, polls every input device and raises the frame's input events.
    void UpdateInput();

    // Adds every control the map lacks, each named after its number's enumerator. The controls live as long as the
    // static input manager: a second component finds them made.
    static void AddControls(CControlMap& map);

    // The input manager listeners register with.
    static CInputManager InputManager;
};

DECLARE_OBJECT_CLASS_RECORD(CGameInput)
