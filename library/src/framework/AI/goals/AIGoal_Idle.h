#pragma once
// Stands still: optionally stops the owner, turns it toward the brain's scripted target or along its drift, and now
// and then, when the action manager is free, plays a fidget ("ambientidle") through a perform-action sub-goal. It
// never completes by itself.

#include "framework/AI/goals/AIGoalBase.h"

class CAIGoal_Idle : public CAIGoalBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Face target false, zero velocity true.
    explicit CAIGoal_Idle(const CIndexedString& name) : CAIGoalBase(name) {}
    CAIGoal_Idle(bool faceTarget, bool zeroVelocity);

    bool IsRunnable() const override { return true; }
    void OnActivate() override;
    EAIGoalStatus Update(float dt) override;
    void OnExit() override {}

    float GetFidgetInterval() const { return FidgetInterval; }

    bool FaceTarget = false;
    bool ZeroVelocity = true;

private:
    // Idling time after which the next fidget is tried.
    float FidgetInterval = 5.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoal_Idle)
