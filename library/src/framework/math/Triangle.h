#pragma once
// A triangle with its edges (E0 = P1 - P0, E1 = P2 - P1, E2 = P0 - P2) and plane, always derived from the corners.

#include "framework/math/Plane.h"
#include "framework/math/Vector.h"

class CMatrix4;

class CTriangle
{
public:
    C3DVector Points[3];
    C3DVector Edges[3];
    CPlane Plane;

    CTriangle() = default;
    CTriangle(C3DVector const& p0, C3DVector const& p1, C3DVector const& p2);

    // Recomputes the edges and the plane from the corners.
    void Update();

    // Whether the segment crosses the triangle (points on an edge count); time along the segment and the plane's
    // normal.
    bool LineIntersection(C3DVector const& start, C3DVector const& end, float& time, C3DVector& normal) const;
    // Whether an axis-aligned box of halfExtent swept from start to end meets the triangle; the earliest time and the
    // unit contact normal.
    bool LineIntersection(C3DVector const& start, C3DVector const& end, C3DVector const& halfExtent, float& time,
                          C3DVector& normal) const;
    CTriangle Transform(CMatrix4 const& m) const;
    // Lays the triangle flat: each corner's in-plane coordinates re-expressed along axisB and axisT.
    CTriangle ReOrient(C3DVector const& axisB, C3DVector const& axisT) const;
};
