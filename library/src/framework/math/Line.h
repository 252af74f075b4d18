#pragma once
// Segments in 3D and in the X-Y plane (a C2DLine also serves as a wall standing on every height).

#include "framework/math/Vector.h"

class CMatrix4;

class C3DLine
{
public:
    C3DVector Start;
    C3DVector End;

    C3DLine() = default;
    C3DLine(C3DVector const& start, C3DVector const& end) : Start(start), End(end) {}

    // The point of the segment nearest to p (Start for a segment of zero length).
    C3DVector NearestPoint(C3DVector const& p) const;
    C3DLine Transform(CMatrix4 const& m) const;
};

class C2DLine
{
public:
    C2DVector Start;
    C2DVector End;

    C2DLine() = default;
    C2DLine(C2DVector const& start, C2DVector const& end) : Start(start), End(end) {}

    // The point of the segment nearest to p (Start for a segment of zero length).
    C2DVector NearestPoint(C2DVector const& p) const;
    // Each end taken as (X, Y, 0), transformed as a point, and its X and Y kept.
    C2DLine Transform(CMatrix4 const& m) const;
};
