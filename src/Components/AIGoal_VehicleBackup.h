#pragma once
// Reverses a stuck car straight back: every step the owner's wheeled vehicle is velocity-driven backwards along its
// heading with the wheels straight. It never ends by itself; its evaluator decides when the car is free again.

#include "framework/AI/goals/AIGoalBase.h"

class CAIGoal_VehicleBackup : public CAIGoalBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoal_VehicleBackup(const CIndexedString& name) : CAIGoalBase(name) {}

    bool IsRunnable() const override { return true; }
    // Always Active.
    EAIGoalStatus Update(float dt) override;

    // The backing speed along the owner's flat heading.
    static constexpr float BackupSpeed = 50.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoal_VehicleBackup)
