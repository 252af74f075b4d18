#pragma once
// Walks a character seen from the side: left and right (keys or direction pad) move it across the camera's view,
// turning it to face the way it walks, and the analog stick moves it along the camera's horizontal view direction.
// On the ground it steers only while movement is allowed, in the air always. UI-only input skips it whole.

#include "framework/components/ObjectComponent_PlayerInput.h"

class CObjectComponent_2DSideScrollerInput : public CObjectComponent_PlayerInput
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_2DSideScrollerInput(const CIndexedString& name) : CObjectComponent_PlayerInput(name) {}

    void Update(float dt) override;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_2DSideScrollerInput)
