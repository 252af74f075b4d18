#pragma once
// A roll: plays "forwardroll" and sends the object along its facing at the roll speed, once as it starts.

#include "framework/AI/WorldObjectAction_PlayAnimation.h"

class CWorldObjectAction_Roll : public CWorldObjectAction_PlayAnimation
{
public:
    DECLARE_OBJECT_CLASS()

    static constexpr float DefaultRollSpeed = 400.0f;

    CWorldObjectAction_Roll() = default;
    // Blended in over 0.25 s and out over 0.5 s; the motion goes on.
    CWorldObjectAction_Roll(CWorldObjectBase& object, float rollSpeed);

    // Sets a biped's velocity to the roll speed along the owner's local X axis.
    void Activate() override;
    CString GetDebugText() const override { return CString("Roll"); }
    unsigned int GetPriority() const override { return 201; }
    float GetRollSpeed() const { return RollSpeed; }

private:
    float RollSpeed = DefaultRollSpeed;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObjectAction_Roll)
