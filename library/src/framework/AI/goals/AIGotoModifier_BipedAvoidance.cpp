#include "framework/AI/goals/AIGotoModifier_BipedAvoidance.h"

IMPLEMENT_OBJECT_CLASS(CAIGotoModifier_BipedAvoidance, &Class_CAIGotoModifier)
