#pragma once
// A plane as a normal and a constant: the points p with Normal | p == Distance. The signed distance Normal | p -
// Distance is positive in front, the side the normal points to.

#include "framework/math/Vector.h"

class CPlane
{
public:
    C3DVector Normal;
    float Distance = 0.0f;

    CPlane() = default;
    CPlane(CPlane const& o) = default;
    CPlane& operator=(CPlane const& o) = default;
    CPlane(float a, float b, float c, float d) : Normal(a, b, c), Distance(d) {}
    CPlane(C3DVector const& normal, float d) : Normal(normal), Distance(d) {}
    // Through the point, with the normal as given (not rescaled).
    CPlane(C3DVector const& point, C3DVector const& normal) : Normal(normal), Distance(normal | point) {}
    // Through three points, counter-clockwise seen from the front; a zero normal and distance when they are
    // collinear.
    CPlane(C3DVector const& p0, C3DVector const& p1, C3DVector const& p2);

    float GetSignedDistance(C3DVector const& p) const { return (Normal | p) - Distance; }

    // Where the segment crosses the plane moved by offset along the direction of travel. time is the fraction along
    // the segment, clamped into 0..1 on a hit; a segment parallel to the plane gives false and time -1.
    bool LineIntersectionTime(C3DVector const& start, C3DVector const& end, float& time, float offset = 0.0f) const;
    // As above with the crossing point; nothing is written when the segment is parallel.
    bool LineIntersection(C3DVector const& start, C3DVector const& end, C3DVector& position,
                          float offset = 0.0f) const;
    bool LineIntersectionTimeAndPosition(C3DVector const& start, C3DVector const& end, C3DVector& position,
                                         float& time, float offset = 0.0f) const;

private:
    // The unclamped crossing time, or false when the segment is parallel.
    bool CrossingTime(C3DVector const& start, C3DVector const& end, float offset, float& t) const;
};
