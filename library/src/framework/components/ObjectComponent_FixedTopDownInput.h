#pragma once
// Moves its owner along the world axes under a fixed overhead camera: the up keys go toward world +y, the right keys
// toward +x, the controller stick or else the first touch thumbstick replace the keys. It never turns the owner and
// moves nothing while movement is blocked or input goes to the UI only.

#include "framework/components/ObjectComponent_PlayerInput.h"

class CObjectComponent_FixedTopDownInput : public CObjectComponent_PlayerInput
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_FixedTopDownInput(const CIndexedString& name) : CObjectComponent_PlayerInput(name) {}

    void Update(float dt) override;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_FixedTopDownInput)
