#include "framework/AI/goals/AIGoalEvaluator_ShootEnemy.h"

IMPLEMENT_OBJECT_CLASS(CAIGoalEvaluator_ShootEnemy, &Class_CAIGoalEvaluatorBase)
