#include "framework/AI/goals/AIGoal_FaceObject.h"

IMPLEMENT_OBJECT_CLASS(CAIGoal_FaceObject, &Class_CAIGoalBase)
