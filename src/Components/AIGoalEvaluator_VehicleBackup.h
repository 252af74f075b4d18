#pragma once
// Notices an AI car that keeps pressing on while it hardly moves against something solid, and makes its brain back it
// up for at least BackupTime.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"

#include <limits>

class CAIGoalEvaluator_VehicleBackup : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_VehicleBackup(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    // 1 while a backup started less than BackupTime ago, or for a car that moves under its own power pressing on
    // (averaged throttle beyond ±0.8) below StuckSpeed while it touches a blocking element other than terrain, or
    // terrain that slopes under it by more than StuckSlope (rise over run); else 0.
    // A script condition that does not pass answers 0.
    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // A new backup goal, started now.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;

    // The game time the last backup started; lowest() before the first.
    double GetLastBackupTime() const { return LastBackupTime; }

    static constexpr float BackupTime = 3.0f;
    static constexpr float StuckThrottle = 0.8f;
    static constexpr float StuckSpeed = 5.0f;
    static constexpr float StuckSlope = 0.1f;

private:
    // Game time, so a scripted run backs up the same way every time; a double, so a long run keeps its seconds.
    double LastBackupTime = std::numeric_limits<double>::lowest();
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_VehicleBackup)
