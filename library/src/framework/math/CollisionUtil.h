#pragma once
// Swept separating-axis tests: an oriented box (centre S at time 0, E at time 1, half extents H along its axes A0, A1,
// A2) moving in a straight line without turning, against an axis-aligned box, a wall (a C2DLine standing on every
// height) or a triangle. [tFirst, tLast] is the running interval of times at which no axis tested so far separates
// the shapes, n the contact normal candidate. Axes are not scaled to unit length, nor is the normal returned.

#include "framework/math/Vector.h"

#include <vector>

class C2DLine;
class C3DBox;
class CTriangle;

class CCollisionUtil
{
public:
    // Scalar tests: the shape's projection interval on L grown by the box radius r, against the box centre moving
    // from a to b along L. True when L does not separate the shapes during the sweep.
    static bool TestSeparatingAxis(C2DLine const& line, C3DVector const& L, float a, float b, float r, float& tFirst,
                                   float& tLast, C3DVector& n);
    static bool TestSeparatingAxis(CTriangle const& triangle, C3DVector const& L, float a, float b, float r,
                                   float& tFirst, float& tLast, C3DVector& n);
    static bool TestSeparatingAxis(std::vector<C3DVector> const& points, C3DVector const& L, float a, float b, float r,
                                   float& tFirst, float& tLast, C3DVector& n);

    // Tests on the axis V x U (skipped, never separating, when U and V are parallel). The wall form works in X-Y.
    static bool TestSeparatingAxis(C2DLine const& line, C3DVector const& U, C3DVector const& V, C3DVector const& S,
                                   C3DVector const& E, C3DVector const& A0, C3DVector const& A1, C3DVector const& A2,
                                   C3DVector const& H, float& tFirst, float& tLast, C3DVector& n);
    static bool TestSeparatingAxis(CTriangle const& triangle, C3DVector const& U, C3DVector const& V,
                                   C3DVector const& S, C3DVector const& E, C3DVector const& A0, C3DVector const& A1,
                                   C3DVector const& A2, C3DVector const& H, float& tFirst, float& tLast,
                                   C3DVector& n);
    // Test on the given axis L.
    static bool TestSeparatingAxis(std::vector<C3DVector> const& points, C3DVector const& L, C3DVector const& S,
                                   C3DVector const& E, C3DVector const& A0, C3DVector const& A1, C3DVector const& A2,
                                   C3DVector const& H, float& tFirst, float& tLast, C3DVector& n);

    // Swept searches: whether the moving box touches the shape during the sweep, the time of first contact (1 on a
    // miss) and the contact axis as normal. A box that overlaps at the start gets time 0 and the normal against its
    // motion. Contact at exactly time 1 counts for the box, not for the wall or the triangle.
    static bool FindSeparatingAxis(C3DBox const& box, C3DVector const& S, C3DVector const& E, C3DVector const& H,
                                   C3DVector const& A0, C3DVector const& A1, C3DVector const& A2, float& time,
                                   C3DVector& normal);
    static bool FindSeparatingAxis(C2DLine const& line, C3DVector const& S, C3DVector const& E, C3DVector const& H,
                                   C3DVector const& A0, C3DVector const& A1, C3DVector const& A2, float& time,
                                   C3DVector& normal);
    static bool FindSeparatingAxis(CTriangle const& triangle, C3DVector const& S, C3DVector const& E,
                                   C3DVector const& H, C3DVector const& A0, C3DVector const& A1, C3DVector const& A2,
                                   float& time, C3DVector& normal);
};
