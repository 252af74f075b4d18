#include "framework/AI/goals/AISteeringModifier.h"

// Abstract: a data file naming it makes nothing.
IMPLEMENT_ABSTRACT_OBJECT_CLASS(CAISteeringModifier, &Class_CObjectBase)
