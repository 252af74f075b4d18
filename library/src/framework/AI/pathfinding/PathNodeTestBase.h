#pragma once
// A node test decides whether a graph node may begin or end a path for a mover: set up once with the mover's radius,
// the path data, a reference point and a facing, then asked node by node.

#include "framework/core/ObjectBase.h"
#include "framework/math/Vector.h"

class CResourceObject_PathData;

class CPathNodeTestBase : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CPathNodeTestBase(const CIndexedString& name) : CObjectBase(name) {}

    // Writes a score for the node (unused by the nearest-node search) and answers whether the node qualifies.
    virtual bool Test(const C3DVector& nodePosition, float& score) const = 0;

    // Must precede Test.
    virtual void Init(float radius, CResourceObject_PathData* pathData, const C3DVector& position,
                      const C3DVector& direction)
    {
        Radius = radius;
        PathData = pathData;
        Position = position;
        Direction = direction;
    }

protected:
    C3DVector Position;
    float Radius = 0.0f;
    CResourceObject_PathData* PathData = nullptr;
    C3DVector Direction;
};

DECLARE_OBJECT_CLASS_RECORD(CPathNodeTestBase)
