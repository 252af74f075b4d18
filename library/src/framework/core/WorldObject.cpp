/*
 * Defines the concrete world object's class record, with the base's record as parent.
 */
#include "framework/core/WorldObject.h"

IMPLEMENT_OBJECT_CLASS(CWorldObject, &Class_CWorldObjectBase)
