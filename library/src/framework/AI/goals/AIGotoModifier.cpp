#include "framework/AI/goals/AIGotoModifier.h"

// Abstract: a data file naming it makes nothing.
IMPLEMENT_ABSTRACT_OBJECT_CLASS(CAIGotoModifier, &Class_CObjectBase)
