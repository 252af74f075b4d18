#include "framework/AI/goals/AIArrivalTestModifier.h"

// Abstract: a data file naming it makes nothing.
IMPLEMENT_ABSTRACT_OBJECT_CLASS(CAIArrivalTestModifier, &Class_CObjectBase)
