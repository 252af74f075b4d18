#pragma once
// A ray that sweeps a box along its segment: what a body of that size would meet moving from start to end. In an
// element's space the box may be turned; it is then tested by separating axes.

#include "framework/physics/PhysicsRayBase.h"

class CPhysicsRay_SweptBox : public CPhysicsRayBase
{
public:
    CPhysicsRay_SweptBox(C3DVector const& start, C3DVector const& end, C3DVector const& extents, unsigned int flags)
        : CPhysicsRayBase(start, end, flags), Extents(extents)
    {
    }

    // Moves the segment's ends and turns the box's axes (not normalised). Only Delta is derived again: Direction,
    // Length and the X-Y data keep their world-space values.
    void Transform(CMatrix4 const& m) override;
    // The world-space segment and the world axes again.
    void ResetTransform() override;
    bool Intersection(CTriangle const& triangle, CRayCastResult& result) const override;
    // Axis-aligned in the current space: the grown-box slab test; turned: separating axes.
    bool Intersection(C3DBox const& box, CRayCastResult& result) const override;
    // A swept box never hits a sphere or a cylinder.
    bool Intersection(C3DVector const&, float, CRayCastResult&) const override { return false; }
    bool Intersection(C3DVector const&, float, float, CRayCastResult&) const override { return false; }
    // The line as a wall standing on every height.
    bool Intersection(C2DLine const& line, CRayCastResult& result) const override;
    // The segment's box grown by the extents on both sides of every axis.
    C3DBox GetBounds() const override;

    // Half the size of the swept box.
    C3DVector Extents;
    // The box's axes in the current space.
    C3DVector AxisX = C3DVector(1, 0, 0);
    C3DVector AxisY = C3DVector(0, 1, 0);
    C3DVector AxisZ = C3DVector(0, 0, 1);
};
