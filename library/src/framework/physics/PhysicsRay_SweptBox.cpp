/*
 * Sweeps a box whose axes are carried with the segment into an element's space. While the axes are
 * still the world's, a box target takes the slab test; turned axes, triangles and lines go through
 * the separating-axis search.
 */
#include "framework/physics/PhysicsRay_SweptBox.h"

#include "framework/math/CollisionUtil.h"
#include "framework/math/Matrix.h"
#include "framework/physics/RayCastResult.h"

void CPhysicsRay_SweptBox::Transform(CMatrix4 const& m)
{
    Start = m.TransformPoint(Start);
    End = m.TransformPoint(End);
    // The axes are turned in place, so they must be put back by ResetTransform before the ray
    // enters another element's space.
    AxisX = m.TransformVector(AxisX);
    AxisY = m.TransformVector(AxisY);
    AxisZ = m.TransformVector(AxisZ);
    Delta = End - Start;
}

void CPhysicsRay_SweptBox::ResetTransform()
{
    CPhysicsRayBase::ResetTransform();
    AxisX = C3DVector(1, 0, 0);
    AxisY = C3DVector(0, 1, 0);
    AxisZ = C3DVector(0, 0, 1);
}

namespace
{
// The separating-axis search against the shape; a hit's normal made unit length.
template <typename Shape>
bool SeparatingAxisHit(CPhysicsRay_SweptBox const& ray, Shape const& shape, CRayCastResult& result)
{
    bool const hit = CCollisionUtil::FindSeparatingAxis(shape, ray.Start, ray.End, ray.Extents, ray.AxisX, ray.AxisY,
                                                        ray.AxisZ, result.HitTime, result.HitNormal);
    if (hit)
        result.HitNormal = result.HitNormal.GetUnitOrZero();
    return hit;
}
} // namespace

bool CPhysicsRay_SweptBox::Intersection(CTriangle const& triangle, CRayCastResult& result) const
{
    return SeparatingAxisHit(*this, triangle, result);
}

bool CPhysicsRay_SweptBox::Intersection(C3DBox const& box, CRayCastResult& result) const
{
    // The comparison is exact: a quarter turn about Z, though still aligned, has AxisX.X near 0
    // and takes the general search.
    if (AxisX.X == 1.0f && AxisY.Y == 1.0f && AxisZ.Z == 1.0f)
        return box.LineIntersection(Start, End, Extents, result.HitTime, result.HitNormal, Length);
    bool const hit = CCollisionUtil::FindSeparatingAxis(box, Start, End, Extents, AxisX, AxisY, AxisZ,
                                                        result.HitTime, result.HitNormal);
    // Runs on a miss too, so the normal means something only when the answer is true.
    result.HitNormal = result.HitNormal.GetUnitOrZero();
    return hit;
}

bool CPhysicsRay_SweptBox::Intersection(C2DLine const& line, CRayCastResult& result) const
{
    return SeparatingAxisHit(*this, line, result);
}

C3DBox CPhysicsRay_SweptBox::GetBounds() const
{
    C3DBox const segment = GetSegmentBounds();
    // The extents go on unturned because the swept box is axis-aligned in world space.
    return C3DBox(segment.Min - Extents, segment.Max + Extents);
}
