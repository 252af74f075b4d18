#pragma once
// Walks a character seen from behind: the movement keys, the direction pad and the analog stick give a heading and a
// speed relative to the camera's horizontal viewing direction, and the owner's physics component turns toward the
// heading and moves at the speed. It moves nothing while movement is blocked or input goes to the UI only.

#include "framework/components/ObjectComponent_PlayerInput.h"

class CObjectComponent_ThirdPersonInput : public CObjectComponent_PlayerInput
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_ThirdPersonInput(const CIndexedString& name) : CObjectComponent_PlayerInput(name) {}

    void Update(float dt) override;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_ThirdPersonInput)
