#include "framework/AI/pathfinding/PathNodeTest_DistanceNoLOS.h"

// Named from the object base's counter, as every node test is.
IMPLEMENT_OBJECT_CLASS_RECORD(CPathNodeTest_DistanceNoLOS, &Class_CPathNodeTestBase,
                              return new CPathNodeTest_DistanceNoLOS(Class_CObjectBase.GetUniqueObjectName());)

bool CPathNodeTest_DistanceNoLOS::Test(const C3DVector& nodePosition, float& score) const
{
    (void)nodePosition;
    score = 1.0f;
    return true;
}
