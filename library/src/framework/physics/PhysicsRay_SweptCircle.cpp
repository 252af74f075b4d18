/*
 * Sweeps a circle in the X-Y plane and finds when it first touches a shape. For circles and lines
 * the moving circle shrinks to its centre and the radius goes to the target, which leaves
 * LineCircleIntersection on the ray's X-Y segment; its roots are unclipped and the callers decide
 * which count. A line target is split into a resting circle, a near-parallel ray and a general
 * crossing.
 */
#include "framework/physics/PhysicsRay_SweptCircle.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/physics/RayCastResult.h"

#include <algorithm>
#include <cmath>

// Solves |f + d * t| = radius for t. Centre (0, 0), radius 1 and a line from (-5, 0) to (5, 0)
// give dd 100, df -50 and disc 100, hence 0.4 and 0.6. On false, tA and tB are left unwritten.
bool LineCircleIntersection(C2DVector const& centre, float radius, C2DLine const& line, float& tA, float& tB)
{
    C2DVector const d = line.End - line.Start;
    C2DVector const f = line.Start - centre;
    float const dd = d | d;
    if (!(dd > 0.0f))
        return false;
    float const df = d | f;
    float const disc = df * df - dd * ((f | f) - radius * radius);
    if (!(disc >= 0.0f))
        return false;
    float const root = std::sqrt(disc);
    float const t1 = (-df - root) / dd;
    float const t2 = (root - df) / dd;
    // Both behind the start: the one nearer to it first.
    tA = t2 <= 0.0f ? t2 : t1;
    tB = t2 <= 0.0f ? t1 : t2;
    return true;
}

float PointLineDistance(C2DVector const& point, C2DLine const& line)
{
    C2DVector const a = point - line.Start;
    C2DVector const b = point - line.End;
    float const length = (line.End - line.Start).GetMagnitude();
    if (length == 0.0f)
        return a.GetMagnitude();
    // The cross product over the length measures to the endless line, not the segment: (1, 3)
    // against (0, 0) to (4, 0) gives 12 / 4 = 3.
    return std::fabs(a.X * b.Y - a.Y * b.X) / length;
}

namespace
{
// Whether the segment reaches into the circle.
bool Overlaps(C2DVector const& centre, float radius, C2DLine const& line)
{
    float tA, tB;
    return LineCircleIntersection(centre, radius, line, tA, tB) && tA <= 1.0f && tB >= 0.0f;
}
} // namespace

bool CPhysicsRay_SweptCircle::Intersection(C3DBox const& box, CRayCastResult& result) const
{
    // Heights are flattened to 0 and the circle stands in as a square of half side Radius.
    return box.LineIntersection(C3DVector(Start.X, Start.Y, 0.0f), C3DVector(End.X, End.Y, 0.0f),
                                C3DVector(Radius, Radius, Radius), result.HitTime, result.HitNormal, Length);
}

bool CPhysicsRay_SweptCircle::Intersection(C3DVector const& centre, float radius, CRayCastResult& result) const
{
    C2DVector const start(Start.X, Start.Y);
    C2DVector const middle(centre.X, centre.Y);
    float const reach = Radius + radius;
    // The normal points from the centre to the touching circle's centre, at height 0.
    auto normalFrom = [&](C2DVector const& p) { return C3DVector(p.X - middle.X, p.Y - middle.Y, -centre.Z); };
    if (Length2D < 1e-8f)
    {
        if (!(reach * reach > (start - middle).GetMagnitudeSquared()))
            return false;
        result.HitTime = 0.0f;
        result.HitNormal = normalFrom(start).GetUnitOrZero();
        return true;
    }
    float first, second;
    if (!LineCircleIntersection(middle, reach, Line2D, first, second) || first > 1.0f || second < 0.0f)
        return false;
    if (first > 0.0f)
    {
        // Radius 1 moving from (0, 0) to (10, 0) towards radius 2 at (6, 0) has reach 3 and first
        // 0.3, so it touches at (3, 0).
        result.HitTime = first;
        result.HitNormal = normalFrom(start + Direction2D * (Length2D * first)).GetUnitOrZero();
    }
    else
    {
        // Overlapping at the start.
        result.HitTime = 0.0f;
        result.HitNormal = normalFrom(start).GetUnitOrZero();
    }
    return true;
}

bool CPhysicsRay_SweptCircle::Intersection(C3DVector const& centre, float radius, float, CRayCastResult& result) const
{
    // The height is dropped: a cylinder is met as its X-Y circle.
    return Intersection(centre, radius, result);
}

bool CPhysicsRay_SweptCircle::Intersection(C2DLine const& line, CRayCastResult& result) const
{
    C2DVector const& A = line.Start;
    C2DVector const L = line.End - A;
    float const lineLength = L.GetMagnitude();
    C2DVector const S(Start.X, Start.Y);
    if (lineLength < 1e-4f)
        return false;
    if (Length2D == 0.0f)
    {
        if (!Overlaps(S, Radius, line))
            return false;
        result.HitTime = 0.0f;
        result.HitNormal = LeftNormal(line);
        return true;
    }
    C2DVector const u = L / lineLength;
    float const cosine = Direction2D | u;
    // Nearly parallel carriers would bring cross, the divisor below, close to zero.
    if (1.0f - std::fabs(cosine) <= 1e-4f)
        return ParallelLineIntersection(line, cosine, result);
    // Unlike the bare ray's, this normal is not flipped to face the start.
    result.HitNormal = LeftNormal(line);

    // Where the carriers cross: t along the line, s along the ray.
    float const cross = L.X * Delta2D.Y - L.Y * Delta2D.X;
    float const t = (Delta2D.Y * (S.X - A.X) - Delta2D.X * (S.Y - A.Y)) / cross;
    float const s = (L.X * (A.Y - S.Y) - L.Y * (A.X - S.X)) / cross;
    if (s == 0.0f && t >= 0.0f && t <= 1.0f)
    {
        result.HitTime = 0.0f;
        return true;
    }
    // How far along the line, back from the crossing, the circle first touches it.
    float backOff = 0.0f;
    float const absCosine = std::fabs(cosine);
    if (absCosine > 1e-4f)
    {
        // k is the tangent of the angle between ray and line, so Radius / k is how far before the
        // crossing, along the line, the circle touches: 1 for radius 1 at 45 degrees.
        float const k = std::fabs((Direction2D.Y * u.X - u.Y * Direction2D.X) / cosine);
        float const o = Length2D * s * absCosine;
        float const limit = k <= 1e-8f ? (cosine > 0.0f ? t * lineLength : (1.0f - t) * lineLength) : Radius / k;
        backOff = cosine > 0.0f ? std::min(o, limit) : -std::min(o, limit);
    }
    if (s <= Radius / Length2D)
    {
        // The crossing lies within one radius of the start, or behind it: only an overlap there counts.
        if (!Overlaps(S, Radius, line))
            return false;
        result.HitTime = 0.0f;
        return true;
    }
    // A crossing past the end counts only if the circle overlaps the line from its final position.
    if (s > 1.0f && !Overlaps(C2DVector(End.X, End.Y), Radius, line))
        return false;
    // Line (0, 0) to (4, 0), ray (0, 2) to (4, -2) and radius 1 have t 0.5 and backOff 1, so c is
    // 0.25, the touch (1, 0) and the time 0.25. A c outside 0 to 1 is held to the nearer end of
    // the line.
    float const c = t - backOff / lineLength;
    C2DVector const touch = c < 0.0f ? A : (c > 1.0f ? line.End : A + L * c);
    float const time =
        NearestLineCircleIntersection(touch, Line2D, -Radius / Length2D, 1.0f + Radius / Length2D);
    if (!(time >= 0.0f))
        return false;
    result.HitTime = time;
    return true;
}

C3DBox CPhysicsRay_SweptCircle::GetBounds() const
{
    C3DBox const segment = GetSegmentBounds();
    C3DVector const grow(Radius, Radius, 0.0f);
    // The circle is flat, so Z keeps the segment's own range.
    return C3DBox(segment.Min - grow, segment.Max + grow);
}

float CPhysicsRay_SweptCircle::NearestLineCircleIntersection(C2DVector const& point, C2DLine const& line, float low,
                                                             float high) const
{
    float nearer, other;
    if (!LineCircleIntersection(point, Radius, line, nearer, other))
        return -1.0f;
    // Both touches on one side of the start: the first one ahead of it, if it lies within low..high.
    if ((other >= 0.0f) == (nearer >= 0.0f))
    {
        if (nearer < 0.0f)
            nearer = other;
        if (nearer < low || nearer > high)
            return -1.0f;
    }
    // Touches just outside the segment, let in by low and high, are pulled to its ends; a start
    // already inside the circle gives 0.
    return nearer >= 1.0f ? 1.0f : (nearer <= 0.0f ? 0.0f : nearer);
}

bool CPhysicsRay_SweptCircle::ParallelLineIntersection(C2DLine const& line, float cosine, CRayCastResult& result) const
{
    // The non-parallel path gives the left normal too, so a bounce off an end has one.
    result.HitNormal = LeftNormal(line);
    float uA, uB, vA, vB;
    if (!LineCircleIntersection(line.Start, Radius, Line2D, uA, uB) ||
        !LineCircleIntersection(line.End, Radius, Line2D, vA, vB))
        return false;
    C2DVector end;
    // Running the line's way, the ray meets line.Start first; against it, line.End. A first touch
    // at or before 0 is answered with time 0.
    if (cosine >= 0.0f)
    {
        if (uA > 1.0f || vB < 0.0f)
            return false;
        end = line.Start;
        if (uA <= 0.0f)
        {
            result.HitTime = 0.0f;
            return true;
        }
    }
    else
    {
        if (vA > 1.0f || uB < 0.0f)
            return false;
        end = line.End;
        if (vA <= 0.0f)
        {
            result.HitTime = 0.0f;
            return true;
        }
    }
    float const distance = PointLineDistance(end, Line2D);
    // Rounding can put the end a hair beyond the radius; the touch is then the nearest approach.
    float const halfChord = std::sqrt(std::max(0.0f, Radius * Radius - distance * distance));
    // The centre touches half a chord before it draws level with the end. Ray (0, 0) to (10, 0),
    // radius 5 and an end at (8, 3) give distance 3, halfChord 4 and time (8 - 4) / 10 = 0.4.
    result.HitTime = (((end - C2DVector(Start.X, Start.Y)) | Direction2D) - halfChord) / Length2D;
    RQWarning(result.HitTime >= 0.0f && result.HitTime <= 1.0f, "result.HitTime >= 0.0f && result.HitTime <= 1.0f",
              "library/src/framework/physics/PhysicsRay_SweptCircle", 541, "Assert!");
    return true;
}
