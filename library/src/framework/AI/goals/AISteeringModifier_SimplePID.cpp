#include "framework/AI/goals/AISteeringModifier_SimplePID.h"

IMPLEMENT_OBJECT_CLASS(CAISteeringModifier_SimplePID, &Class_CAISteeringModifier)
