#pragma once
// A ray that sweeps a circle in the X-Y plane: a top-down body moving from start to end. Height plays no part
// except in the normal against a sphere.

#include "framework/physics/PhysicsRayBase.h"

class CPhysicsRay_SweptCircle : public CPhysicsRayBase
{
public:
    CPhysicsRay_SweptCircle(C3DVector const& start, C3DVector const& end, float radius, unsigned int flags)
        : CPhysicsRayBase(start, end, flags), Radius(radius)
    {
    }

    // A swept circle never hits a triangle.
    bool Intersection(CTriangle const&, CRayCastResult&) const override { return false; }
    // The flattened segment against the box grown by the radius.
    bool Intersection(C3DBox const& box, CRayCastResult& result) const override;
    // The moving circle against the circle of the sphere's radius around its centre.
    bool Intersection(C3DVector const& centre, float radius, CRayCastResult& result) const override;
    // The sphere test with the cylinder's radius; the height is ignored.
    bool Intersection(C3DVector const& centre, float radius, float height, CRayCastResult& result) const override;
    // The moving circle against the segment: time of first touch, the line's left normal.
    bool Intersection(C2DLine const& line, CRayCastResult& result) const override;
    // The segment's box grown by the radius in X and Y only.
    C3DBox GetBounds() const override;

    // The fraction of this ray's segment at which its circle, centred there, first touches point; -1 when it never
    // does or (with both touches on one side of the start) when that fraction lies outside low..high. Clamped to
    // 0..1, so a segment starting within the radius gives 0.
    float NearestLineCircleIntersection(C2DVector const& point, C2DLine const& line, float low, float high) const;
    // Motion along the line (cosine of the angle to it, near 1 or -1) can only touch the end it moves towards.
    // Writes the line's left normal.
    bool ParallelLineIntersection(C2DLine const& line, float cosine, CRayCastResult& result) const;

    float Radius;
};

// The fractions along the line at which it enters (tA) and leaves (tB) the circle; when both lie at or before the
// line's start, the one nearer to it comes first. False, with tA and tB unchanged, when the line's carrier misses
// the circle (or the line has no length). The segment overlaps the circle when true with tA <= 1 and tB >= 0.
bool LineCircleIntersection(C2DVector const& centre, float radius, C2DLine const& line, float& tA, float& tB);
// The distance from the point to the infinite line through the segment.
float PointLineDistance(C2DVector const& point, C2DLine const& line);
