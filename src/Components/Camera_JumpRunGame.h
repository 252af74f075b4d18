#pragma once
// The jump-run mode's camera: held at a fixed offset from the runner, it measures how high the runner is above the
// ground and pulls back and lowers its aim as the runner rises, so a jump and the ground below stay in view. The
// offset eases toward its target by a fixed share each frame.

#include "framework/camera/Camera_ThirdPersonFixed.h"

class CCamera_JumpRunGame : public CCamera_ThirdPersonFixed
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CCamera_JumpRunGame(const CIndexedString& name) : CCamera_ThirdPersonFixed(name) {}

    void Update(float dt) override;

    // What "Offset" is pulled toward.
    C3DVector TargetOffset = C3DVector(1000.0f, 0.0f, 0.0f);
};

DECLARE_OBJECT_CLASS_RECORD(CCamera_JumpRunGame)
