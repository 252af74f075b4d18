#include "framework/AI/pathfinding/PathNodeTest_Distance.h"

#include "framework/AI/pathfinding/ResourceObject_PathData.h"

// Named from the object base's counter, as every node test is.
IMPLEMENT_OBJECT_CLASS_RECORD(CPathNodeTest_Distance, &Class_CPathNodeTestBase,
                              return new CPathNodeTest_Distance(Class_CObjectBase.GetUniqueObjectName());)

bool CPathNodeTest_Distance::Test(const C3DVector& nodePosition, float& score) const
{
    score = (nodePosition - Position) | Direction;
    return !(PathData && PathData->BoundaryRayCast(Position, nodePosition, Radius, false));
}
