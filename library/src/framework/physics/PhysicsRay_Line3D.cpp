/*
 * Tests a bare segment against shapes, writing the hit time as a fraction of the segment.
 * Triangles and boxes are handed to the maths classes, while spheres and 2D lines are solved here.
 */
#include "framework/physics/PhysicsRay_Line3D.h"

#include "framework/math/Triangle.h"
#include "framework/physics/RayCastResult.h"

#include <cmath>

bool CPhysicsRay_Line3D::Intersection(CTriangle const& triangle, CRayCastResult& result) const
{
    return triangle.LineIntersection(Start, End, result.HitTime, result.HitNormal);
}

bool CPhysicsRay_Line3D::Intersection(C3DBox const& box, CRayCastResult& result) const
{
    return box.LineIntersection(Start, End, C3DVector(), result.HitTime, result.HitNormal, Length);
}

bool CPhysicsRay_Line3D::Intersection(C3DVector const& centre, float radius, CRayCastResult& result) const
{
    C3DVector const f = Start - centre;
    float const b = f | Direction;
    float const c = (f | f) - radius * radius;
    // Solves for the distance along the unit direction; a tangent, at disc 0, is a miss. From (-5,
    // 0, 0) to (5, 0, 0) against radius 1 at the origin, b is -5, c 24 and disc 1, so the time is
    // (5 - 1) / 10 = 0.4.
    float const disc = b * b - c;
    if (disc <= 0.0f)
        return false;
    if (c < 0.0f)
    {
        // Starting inside, as the box answers it.
        result.HitTime = 0.0f;
        result.HitNormal = -Direction;
        return true;
    }
    // Outside, so disc > 0 implies the segment moves: Length is not 0 here.
    float const time = (-b - std::sqrt(disc)) / Length;
    if (!(time >= 0.0f && time <= 1.0f))
        return false;
    result.HitTime = time;
    result.HitNormal = (Start + Delta * time - centre).GetUnitOrZero();
    return true;
}

bool CPhysicsRay_Line3D::Intersection(C2DLine const& line, CRayCastResult& result) const
{
    C2DVector const L = line.End - line.Start;
    C2DVector const& D = Delta2D;
    C2DVector const S(Start.X, Start.Y);
    float const cross = L.X * D.Y - L.Y * D.X;
    // Needs |cross| above 0.01. Both lengths scale it, so very short segments are turned away
    // along with parallel ones.
    if (std::fabs(cross * cross) <= 1e-4f)
        return false;
    // t runs along the line and s along the ray: line (0, 0) to (4, 0) and ray (1, 2) to (1, -2)
    // give cross -16, t 0.25 and s 0.5.
    float const t = (D.Y * (S.X - line.Start.X) - D.X * (S.Y - line.Start.Y)) / cross;
    float const s = (L.X * (line.Start.Y - S.Y) - L.Y * (line.Start.X - S.X)) / cross;
    if (!(t >= 0.0f && t <= 1.0f) || !(s >= 0.0f && s <= 1.0f))
        return false;
    result.HitTime = s;
    // The left normal faces against the ray exactly when the ray crosses from its left (cross < 0).
    C3DVector const left = LeftNormal(line);
    result.HitNormal = cross < 0.0f ? left : -left;
    return true;
}
