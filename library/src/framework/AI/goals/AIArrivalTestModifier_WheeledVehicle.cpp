#include "framework/AI/goals/AIArrivalTestModifier_WheeledVehicle.h"

IMPLEMENT_OBJECT_CLASS(CAIArrivalTestModifier_WheeledVehicle, &Class_CObjectBase)
