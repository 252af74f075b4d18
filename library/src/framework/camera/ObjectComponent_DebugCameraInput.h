#pragma once
// Flies its owner freely, for a debug camera: W/S or the controller's A/B move it along its view, A/D or the D-pad
// sideways, and the analog stick turns it. It polls the controls every frame and never consumes an input event.

#include "framework/components/ObjectComponent_PlayerInput.h"

class CObjectComponent_DebugCameraInput : public CObjectComponent_PlayerInput
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_DebugCameraInput(const CIndexedString& name) : CObjectComponent_PlayerInput(name) {}

    void Update(float dt) override;
    bool OnInputEvent(const CInputEvent&) override { return false; }

    // Speed along the view and sideways, in world units per second.
    static constexpr float MoveSpeed = 800.0f;
    // The pitch stops here either way (81 degrees).
    static constexpr float PitchLimit = 1.4137167f;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_DebugCameraInput)
