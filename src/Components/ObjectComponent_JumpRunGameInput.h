#pragma once
// The runner of the jump-run mode: it always runs along +Y at its run speed and the player only jumps. Holding Enter
// or the controller's A charges the jump, letting go starts it. A runner that stops moving forward for over a second,
// or falls below the level, goes back to the player's last checkpoint or else to the default entry point.

#include "framework/components/ObjectComponent_PlayerInput.h"

class CObjectComponent_JumpRunGameInput : public CObjectComponent_PlayerInput
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_JumpRunGameInput(const CIndexedString& name);

    void Update(float dt) override;
    // A release of a jump control with a charge queues the jump; the player input's bindings then run as ever.
    bool OnInputEvent(const CInputEvent& event) override;

    float GetJumpCharge() const { return JumpCharge; }
    float GetStuckTime() const { return StuckTime; }

private:
    void Respawn();

    // Seconds the jump control has been held; 0 while it is not.
    float JumpCharge = 0.0f;
    // Seconds the runner has not moved forward.
    float StuckTime = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_JumpRunGameInput)
