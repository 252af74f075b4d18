#include "framework/AI/goals/AISteeringModifier_Simple.h"

IMPLEMENT_OBJECT_CLASS(CAISteeringModifier_Simple, &Class_CAISteeringModifier)
