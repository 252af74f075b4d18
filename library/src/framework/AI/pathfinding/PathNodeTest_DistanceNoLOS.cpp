#include "framework/AI/pathfinding/PathNodeTest_DistanceNoLOS.h"

IMPLEMENT_OBJECT_CLASS(CPathNodeTest_DistanceNoLOS, &Class_CObjectBase)
