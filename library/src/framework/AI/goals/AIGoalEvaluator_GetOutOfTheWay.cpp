#include "framework/AI/goals/AIGoalEvaluator_GetOutOfTheWay.h"

IMPLEMENT_OBJECT_CLASS(CAIGoalEvaluator_GetOutOfTheWay, &Class_CAIGoalEvaluatorBase)
