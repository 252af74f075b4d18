#include "framework/AI/goals/AIGoalEvaluator_GotoPlayer.h"

IMPLEMENT_OBJECT_CLASS(CAIGoalEvaluator_GotoPlayer, &Class_CAIGoalEvaluatorBase)
