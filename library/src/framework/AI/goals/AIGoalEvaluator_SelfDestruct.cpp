#include "framework/AI/goals/AIGoalEvaluator_SelfDestruct.h"

IMPLEMENT_OBJECT_CLASS(CAIGoalEvaluator_SelfDestruct, &Class_CAIGoalEvaluatorBase)
