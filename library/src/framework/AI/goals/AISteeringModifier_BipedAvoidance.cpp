#include "framework/AI/goals/AISteeringModifier_BipedAvoidance.h"

IMPLEMENT_OBJECT_CLASS(CAISteeringModifier_BipedAvoidance, &Class_CAISteeringModifier)
