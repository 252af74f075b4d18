/*
 * Rejects nodes beside or behind the mover with a dot product, then lets a one-sided wall cast
 * from mover to node decide.
 */
#include "framework/AI/pathfinding/PathNodeTestStart.h"

#include "framework/AI/pathfinding/ResourceObject_PathData.h"

// Named from the object base's counter, as every node test is.
IMPLEMENT_OBJECT_CLASS_RECORD(CPathNodeTestStart, &Class_CPathNodeTestBase,
                              return new CPathNodeTestStart(Class_CObjectBase.GetUniqueObjectName());)

bool CPathNodeTestStart::Test(const C3DVector& nodePosition, float& score) const
{
    const float ahead = (nodePosition - Position) | Direction;
    score = 1.0f;
    // Negated so that NaN is rejected too.
    if (!(ahead > 0.0f))
        return false;
    return !(PathData && PathData->BoundaryRayCast(Position, nodePosition, Radius, false));
}
