#include "framework/AI/goals/AIGoalEvaluator_FollowScriptedPath.h"

IMPLEMENT_OBJECT_CLASS(CAIGoalEvaluator_FollowScriptedPath, &Class_CAIGoalEvaluatorBase)
