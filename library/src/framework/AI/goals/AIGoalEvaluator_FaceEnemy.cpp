#include "framework/AI/goals/AIGoalEvaluator_FaceEnemy.h"

IMPLEMENT_OBJECT_CLASS(CAIGoalEvaluator_FaceEnemy, &Class_CAIGoalEvaluatorBase)
