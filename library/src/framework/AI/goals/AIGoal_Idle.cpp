#include "framework/AI/goals/AIGoal_Idle.h"

IMPLEMENT_OBJECT_CLASS(CAIGoal_Idle, &Class_CAIGoalBase)
