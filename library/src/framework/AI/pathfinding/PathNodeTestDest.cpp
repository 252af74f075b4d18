#include "framework/AI/pathfinding/PathNodeTestDest.h"

#include "framework/AI/pathfinding/ResourceObject_PathData.h"

// Named from the object base's counter, as every node test is.
IMPLEMENT_OBJECT_CLASS_RECORD(CPathNodeTestDest, &Class_CPathNodeTestBase,
                              return new CPathNodeTestDest(Class_CObjectBase.GetUniqueObjectName());)

bool CPathNodeTestDest::Test(const C3DVector& nodePosition, float& score) const
{
    score = 1.0f;
    return !(PathData && PathData->BoundaryRayCast(nodePosition, Position, Radius, false));
}
