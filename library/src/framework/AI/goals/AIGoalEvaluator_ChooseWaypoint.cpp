#include "framework/AI/goals/AIGoalEvaluator_ChooseWaypoint.h"

IMPLEMENT_OBJECT_CLASS(CAIGoalEvaluator_ChooseWaypoint, &Class_CAIGoalEvaluatorBase)
