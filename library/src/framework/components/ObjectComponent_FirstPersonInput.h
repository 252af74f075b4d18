#pragma once
// Walks a first-person view with the keys or the direction pad: forward and back move along the active camera's full
// view direction, left and right turn the heading in fixed steps per frame. The fire controls shoot the owner's
// projectile weapon at the point under the first cursor. It looks at neither UI-only input nor the movement flag.

#include "framework/components/ObjectComponent_PlayerInput.h"

class CObjectComponent_FirstPersonInput : public CObjectComponent_PlayerInput
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_FirstPersonInput(const CIndexedString& name) : CObjectComponent_PlayerInput(name) {}

    void Update(float dt) override;
    // Never consumes an event, so no press or release binding runs on this component.
    bool OnInputEvent(const CInputEvent& event) override;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_FirstPersonInput)
