#pragma once
// A ray that sweeps a box along its segment: what a body of that size would meet moving from start to end.

#include "framework/physics/PhysicsRayBase.h"

class CRayCastResult;

class CPhysicsRay_SweptBox : public CPhysicsRayBase
{
public:
    CPhysicsRay_SweptBox(C3DVector const& start, C3DVector const& end, C3DVector const& extents, unsigned int flags)
        : CPhysicsRayBase(start, end, flags), Extents(extents)
    {
    }

    // The segment's box grown by the extents on both sides of every axis.
    C3DBox GetBounds() const override;
    // Whether the swept box meets the axis-aligned box: the entry fraction and the face entered go to the result.
    bool Intersection(C3DBox const& box, CRayCastResult& result) const;

    // Half the size of the swept box.
    C3DVector Extents;
};
