#include "framework/AI/goals/AIGoalEvaluator_PerformAction.h"

IMPLEMENT_OBJECT_CLASS(CAIGoalEvaluator_PerformAction, &Class_CAIGoalEvaluatorBase)
