#include "framework/AI/goals/AIGotoModifier_VehicleAvoidance.h"

IMPLEMENT_OBJECT_CLASS(CAIGotoModifier_VehicleAvoidance, &Class_CAIGotoModifier)
