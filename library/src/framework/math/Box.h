#pragma once
// Axis-aligned boxes in 3D (world bounds) and 2D. An invalid box is empty and its other members mean nothing.
// Every change to Min or Max of a valid box recomputes Centre and Size and marks the bounding radius as not computed
// (negative); the radius is filled on demand, also from const code.

#include "framework/math/Sphere.h"
#include "framework/math/Vector.h"

class CMatrix4;
class CPlane;

class C3DBox
{
public:
    C3DVector Min;
    C3DVector Max;
    C3DVector Centre;
    C3DVector Size;
    bool Valid = false;
    // Half the length of Size; negative until computed.
    mutable float BoundingRadius = 0.0f;

    C3DBox() = default;
    // The same as an invalid box grown by the point.
    explicit C3DBox(C3DVector const& point) { *this += point; }
    // The box from min to max.
    C3DBox(C3DVector const& min, C3DVector const& max);

    // Grows the box to include the point.
    C3DBox& operator+=(C3DVector const& point);
    // Grows the box to include the points, working out the derived members once.
    void Grow(C3DVector const* points, unsigned int count);
    // Widens the corners low and high to take in p, axis by axis: a run of points grows a box once, from its corners.
    static void WidenCorners(C3DVector const& p, C3DVector& low, C3DVector& high)
    {
        low.X = p.X < low.X ? p.X : low.X;
        low.Y = p.Y < low.Y ? p.Y : low.Y;
        low.Z = p.Z < low.Z ? p.Z : low.Z;
        high.X = p.X > high.X ? p.X : high.X;
        high.Y = p.Y > high.Y ? p.Y : high.Y;
        high.Z = p.Z > high.Z ? p.Z : high.Z;
    }

    // The axis-aligned box of the eight transformed corners; an invalid box stays invalid.
    C3DBox Transform(CMatrix4 const& m) const;
    // True when no corner lies behind the plane (an invalid box passes).
    bool PlaneTest(CPlane const& plane) const;
    // Whether the segment start..end, or a box of halfExtent swept along it, meets this box: time is the entry
    // fraction and normal the face entered (0 and against the motion when the sweep starts inside). A negative
    // length means it is computed here.
    bool LineIntersection(C3DVector const& start, C3DVector const& end, C3DVector const& halfExtent, float& time,
                          C3DVector& normal, float length = -1.0f) const;
    // Centre and bounding radius (centre 0 and radius 0 for an invalid box).
    CSphere GetBoundingSphere() const;
    // The cached bounding radius, computed first when not yet known.
    float GetBoundingRadius() const;

    static C3DBox NullBox;

private:
    void UpdateDerived();
};

class C2DBox
{
public:
    C2DVector Min;
    C2DVector Max;
    C2DVector Centre;
    C2DVector Size;
    bool Valid = false;
    mutable float BoundingRadius = 0.0f;

    C2DBox() = default;

    C2DBox& operator+=(C2DVector const& point);

    static C2DBox NullBox;
};
