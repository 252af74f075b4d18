/*
 * Intersects a triangle with a segment or a swept box, and builds moved or flattened copies. The
 * tests read the stored edges and plane, so Update must follow a direct change to Points.
 */
#include "framework/math/Triangle.h"

#include "framework/math/CollisionUtil.h"
#include "framework/math/Matrix.h"

#include <cmath>

CTriangle::CTriangle(C3DVector const& p0, C3DVector const& p1, C3DVector const& p2) : Points{p0, p1, p2}
{
    Update();
}

void CTriangle::Update()
{
    Edges[0] = Points[1] - Points[0];
    Edges[1] = Points[2] - Points[1];
    Edges[2] = Points[0] - Points[2];
    Plane = CPlane(Points[0], Points[1], Points[2]);
}

bool CTriangle::LineIntersection(C3DVector const& start, C3DVector const& end, float& time, C3DVector& normal) const
{
    C3DVector hit;
    float t;
    if (!Plane.LineIntersectionTimeAndPosition(start, end, hit, t))
        return false;
    // The small negative tolerance lets points on an edge count as inside.
    for (int i = 0; i < 3; ++i)
    {
        // Normal ^ edge points into the triangle, so a negative product puts the hit outside that
        // edge. The product grows with the edge's length, and the tolerance does not.
        if (((Plane.Normal ^ Edges[i]) | (hit - Points[i])) < -1e-4f)
            return false;
    }
    time = t;
    normal = Plane.Normal;
    return true;
}

bool CTriangle::LineIntersection(C3DVector const& start, C3DVector const& end, C3DVector const& halfExtent,
                                 float& time, C3DVector& normal) const
{
    bool const hit = CCollisionUtil::FindSeparatingAxis(*this, start, end, halfExtent, C3DVector(1, 0, 0),
                                                        C3DVector(0, 1, 0), C3DVector(0, 0, 1), time, normal);
    // Runs on a miss as well as on a hit.
    normal = normal.GetUnitOrZero();
    return hit;
}

CTriangle CTriangle::Transform(CMatrix4 const& m) const
{
    return CTriangle(m.TransformPoint(Points[0]), m.TransformPoint(Points[1]), m.TransformPoint(Points[2]));
}

CTriangle CTriangle::ReOrient(C3DVector const& axisB, C3DVector const& axisT) const
{
    C3DVector const n = Plane.Normal;
    // Two perpendicular directions in the plane. A normal of (0, 0, 1) makes the first cross
    // product zero, so the Y axis is used: t = (-1, 0, 0) and b = (0, -1, 0).
    C3DVector t = n ^ C3DVector(0, 0, 1);
    if (std::fabs(t.X) + std::fabs(t.Y) + std::fabs(t.Z) < 3e-8f)
        t = n ^ C3DVector(0, 1, 0);
    C3DVector const b = n ^ t;
    C3DVector corners[3];
    for (int i = 0; i < 3; ++i)
        corners[i] = axisT * (Points[i] | t) + axisB * (Points[i] | b);
    return CTriangle(corners[0], corners[1], corners[2]);
}
