#pragma once
// The bare ray: a line segment from a start point to an end point.

#include "framework/physics/PhysicsRayBase.h"

class CPhysicsRay_Line3D : public CPhysicsRayBase
{
public:
    CPhysicsRay_Line3D(C3DVector const& start, C3DVector const& end, unsigned int flags = DefaultFlags)
        : CPhysicsRayBase(start, end, flags)
    {
    }

    // Where the segment crosses the triangle, with the triangle's plane normal.
    bool Intersection(CTriangle const& triangle, CRayCastResult& result) const override;
    // Slab test: the entry face, or time 0 and minus the direction when starting inside.
    bool Intersection(C3DBox const& box, CRayCastResult& result) const override;
    // The entry into the sphere within the segment, or time 0 and minus the direction when starting inside.
    bool Intersection(C3DVector const& centre, float radius, CRayCastResult& result) const override;
    // A bare ray never hits a cylinder.
    bool Intersection(C3DVector const&, float, float, CRayCastResult&) const override { return false; }
    // The crossing in X-Y, with the line's normal facing the ray's start; parallel lines are never hit.
    bool Intersection(C2DLine const& line, CRayCastResult& result) const override;
    // The box spanned by the world-space segment.
    C3DBox GetBounds() const override { return GetSegmentBounds(); }
};
