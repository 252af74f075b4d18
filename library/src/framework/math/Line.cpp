/*
 * Nearest-point queries on 2D and 3D segments share one template that projects the point onto the
 * segment's direction and clamps to its ends; transforming a segment maps its two end points.
 */
#include "framework/math/Line.h"

#include "framework/math/Matrix.h"

namespace
{
template <typename V> V NearestPointOnSegment(V const& start, V const& end, V const& p)
{
    V const dir = end - start;
    float const length = dir.GetMagnitude();
    // A zero-length segment is its start point; dividing by its length would give NaN.
    if (length == 0.0f)
        return start;
    V const u = dir / length;
    // Signed distance along the segment from start, in world units because u has length 1. From
    // (0,0,0) to (10,0,0) with p (4,3,0), s is 4.
    float const s = u | (p - start);
    if (s <= 0.0f)
        return start;
    if (s >= length)
        return end;
    return start + u * s;
}
} // namespace

C3DVector C3DLine::NearestPoint(C3DVector const& p) const
{
    return NearestPointOnSegment(Start, End, p);
}

C3DLine C3DLine::Transform(CMatrix4 const& m) const
{
    return C3DLine(m.TransformPoint(Start), m.TransformPoint(End));
}

C2DVector C2DLine::NearestPoint(C2DVector const& p) const
{
    return NearestPointOnSegment(Start, End, p);
}

C2DLine C2DLine::Transform(CMatrix4 const& m) const
{
    C3DVector const s = m.TransformPoint(C3DVector(Start.X, Start.Y, 0.0f));
    C3DVector const e = m.TransformPoint(C3DVector(End.X, End.Y, 0.0f));
    return C2DLine(C2DVector(s.X, s.Y), C2DVector(e.X, e.Y));
}
