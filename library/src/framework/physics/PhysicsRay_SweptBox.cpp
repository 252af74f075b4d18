#include "framework/physics/PhysicsRay_SweptBox.h"

#include "framework/physics/RayCastResult.h"

C3DBox CPhysicsRay_SweptBox::GetBounds() const
{
    C3DBox segment(WorldStart);
    segment += WorldEnd;
    return C3DBox(segment.Min - Extents, segment.Max + Extents);
}

bool CPhysicsRay_SweptBox::Intersection(C3DBox const& box, CRayCastResult& result) const
{
    return box.LineIntersection(WorldStart, WorldEnd, Extents, result.HitTime, result.HitNormal);
}
