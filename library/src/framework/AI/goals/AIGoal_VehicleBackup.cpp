/*
 * Supplies the class record that places this goal under CAIGoalBase.
 */
#include "framework/AI/goals/AIGoal_VehicleBackup.h"

IMPLEMENT_OBJECT_CLASS(CAIGoal_VehicleBackup, &Class_CAIGoalBase)
