#pragma once
// The bare ray: a line segment from a start point to an end point.

#include "framework/physics/PhysicsRayBase.h"

class CPhysicsRay_Line3D : public CPhysicsRayBase
{
public:
    // 47: blocking, non-blocking and camera-blocking elements, two-sided triangles, path-building blockers.
    static constexpr unsigned int DefaultFlags = 47;

    CPhysicsRay_Line3D(C3DVector const& start, C3DVector const& end, unsigned int flags = DefaultFlags)
        : CPhysicsRayBase(start, end, flags)
    {
    }

    // The box spanned by the world-space segment.
    C3DBox GetBounds() const override;
};
