#pragma once
// A jump: pushes a biped off along the world's gravity vector (which points away from the ground) with the biped's
// own jump speed and marks it airborne. It is over after one manager update; the biped carries the object through
// the air and lands with its own action.

#include "framework/AI/WorldObjectAction.h"

class CWorldObjectAction_Jump : public CWorldObjectAction
{
public:
    DECLARE_OBJECT_CLASS()

    static constexpr float DefaultJumpSpeed = 500.0f;

    CWorldObjectAction_Jump() = default;
    // The speed is kept with the action; the push uses the biped's own setting.
    CWorldObjectAction_Jump(CWorldObjectBase& object, float jumpSpeed) : CWorldObjectAction(object), JumpSpeed(jumpSpeed) {}

    // Finished at once: an object without a biped is not pushed.
    void Activate() override;
    // Before activation, whether the biped stands on something (true without one).
    bool IsFinished() const override;
    CString GetDebugText() const override { return CString("Jump"); }
    unsigned int GetPriority() const override { return 201; }
    bool HasMovementControl() const override { return false; }
    float GetJumpSpeed() const { return JumpSpeed; }

private:
    float JumpSpeed = DefaultJumpSpeed;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObjectAction_Jump)
