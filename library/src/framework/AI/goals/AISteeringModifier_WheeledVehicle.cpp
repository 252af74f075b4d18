#include "framework/AI/goals/AISteeringModifier_WheeledVehicle.h"

IMPLEMENT_OBJECT_CLASS(CAISteeringModifier_WheeledVehicle, &Class_CAISteeringModifier)
