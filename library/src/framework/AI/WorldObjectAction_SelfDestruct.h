#pragma once
// A self-destruct countdown: plays the looping "selfdestruct" and, when the countdown runs out, deals the object
// damage equal to its health. It neither blocks movement nor pauses the AI.

#include "framework/AI/WorldObjectAction_PlayAnimation.h"

class CWorldObjectAction_SelfDestruct : public CWorldObjectAction_PlayAnimation
{
public:
    DECLARE_OBJECT_CLASS()

    static constexpr float DefaultCountdown = 5.0f;

    CWorldObjectAction_SelfDestruct() = default;
    // Runs on without the animation; stopOnActivation zeroes the object's velocity as it starts.
    CWorldObjectAction_SelfDestruct(CWorldObjectBase& object, float countdown, bool stopOnActivation);

    // Fires once the countdown is below zero: the action ends and the damage kills the object.
    void Update(float dt) override;
    CString GetDebugText() const override { return CString("SelfDestruct"); }
    unsigned int GetPriority() const override { return 290; }
    bool HasMovementControl() const override { return false; }
    bool PausesAI() const override { return false; }
    float GetCountdown() const { return Countdown; }

private:
    float Countdown = DefaultCountdown;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObjectAction_SelfDestruct)
