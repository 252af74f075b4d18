#include "framework/AI/goals/AIComputeDestinationModifier.h"

// Abstract: a data file naming it makes nothing.
IMPLEMENT_ABSTRACT_OBJECT_CLASS(CAIComputeDestinationModifier, &Class_CObjectBase)
