/*
 * Builds a plane from three points and finds where a segment crosses it. The intersection queries
 * share CrossingTime for the unclamped time, then accept it within a small window and clamp it.
 */
#include "framework/math/Plane.h"

#include <cmath>

namespace
{
// The hit window, compared in double precision; a hit is clamped into 0..1.
bool WithinSegment(float t)
{
    double const d = static_cast<double>(t);
    return d >= -1e-6 && d <= 1.000001;
}

float Clamp01(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}
} // namespace

CPlane::CPlane(C3DVector const& p0, C3DVector const& p1, C3DVector const& p2)
{
    C3DVector const n = (p1 - p0) ^ (p2 - p0);
    float const lengthSquared = n | n;
    // Nearly collinear points have no usable normal, so the members keep their initial values.
    if (lengthSquared < 1e-8f)
        return;
    Normal = n / std::sqrt(lengthSquared);
    Distance = Normal | p0;
}

bool CPlane::CrossingTime(C3DVector const& start, C3DVector const& end, float offset, float& t) const
{
    float const denom = Normal | (end - start);
    if (denom == 0.0f)
        return false;
    float const side = denom > 0.0f ? 1.0f : -1.0f;
    // Solves for the point where Normal | p equals the shifted Distance. A positive offset moves
    // the crossing further along the travel direction from either side: from Z 10 to -10 through
    // the plane Z = 0, offset 2 gives t = 0.6 instead of 0.5.
    t = (Distance + side * offset - (Normal | start)) / denom;
    return true;
}

bool CPlane::LineIntersectionTime(C3DVector const& start, C3DVector const& end, float& time, float offset) const
{
    float t;
    if (!CrossingTime(start, end, offset, t))
    {
        time = -1.0f;
        return false;
    }
    time = t;
    if (!WithinSegment(t))
        return false;
    time = Clamp01(t);
    return true;
}

bool CPlane::LineIntersection(C3DVector const& start, C3DVector const& end, C3DVector& position, float offset) const
{
    float time;
    return LineIntersectionTimeAndPosition(start, end, position, time, offset);
}

bool CPlane::LineIntersectionTimeAndPosition(C3DVector const& start, C3DVector const& end, C3DVector& position,
                                             float& time, float offset) const
{
    float t;
    if (!CrossingTime(start, end, offset, t))
        return false;
    // A crossing outside the segment still reports its raw time; a parallel segment leaves time
    // unwritten.
    time = t;
    if (!WithinSegment(t))
        return false;
    time = Clamp01(t);
    position = start + (end - start) * time;
    return true;
}
