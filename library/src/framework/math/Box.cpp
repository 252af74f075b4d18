/*
 * Grows axis-aligned boxes by points, carries them through a matrix, and tests them against planes
 * and swept boxes. Single points go through GrowBox, which refreshes the derived members each
 * time, while Grow widens the bare corners over a run of points and refreshes once at the end. The
 * bounding sphere is built from the stored Centre and Size, so a direct write to Min or Max leaves
 * it out of date.
 */
#include "framework/math/Box.h"

#include "framework/math/Matrix.h"
#include "framework/math/Plane.h"

#include <cmath>

C3DBox C3DBox::NullBox;
C2DBox C2DBox::NullBox;

namespace
{
// Per axis: a coordinate above Max raises Max, else one below Min lowers Min.
template <typename V> void GrowAxis(V const& point, V& min, V& max, float V::*axis)
{
    // The else relies on Min not exceeding Max: one coordinate cannot then lie beyond both ends.
    if (point.*axis > max.*axis)
        max.*axis = point.*axis;
    else if (point.*axis < min.*axis)
        min.*axis = point.*axis;
}

// Grows a 2D or 3D box by a point; an invalid box becomes the point.
template <typename Box, typename V> void GrowBox(Box& box, V const& point)
{
    if (!box.Valid)
    {
        box.Min = box.Max = box.Centre = point;
        box.Size = V();
        box.Valid = true;
        box.BoundingRadius = 0.0f;
        return;
    }
    GrowAxis(point, box.Min, box.Max, &V::X);
    GrowAxis(point, box.Min, box.Max, &V::Y);
    // The vector's size tells 3D from 2D at compile time, so Z is not looked up on a type that
    // lacks it.
    if constexpr (sizeof(V) == sizeof(C3DVector))
        GrowAxis(point, box.Min, box.Max, &V::Z);
    box.Centre = (box.Min + box.Max) * 0.5f;
    box.Size = box.Max - box.Min;
    box.BoundingRadius = -1.0f;
}
} // namespace

C3DBox::C3DBox(C3DVector const& min, C3DVector const& max) : Min(min), Max(max), Valid(true)
{
    UpdateDerived();
}

void C3DBox::UpdateDerived()
{
    Centre = (Min + Max) * 0.5f;
    Size = Max - Min;
    BoundingRadius = -1.0f;
}

C3DBox& C3DBox::operator+=(C3DVector const& point)
{
    GrowBox(*this, point);
    return *this;
}

void C3DBox::Grow(C3DVector const* points, unsigned int count)
{
    // Without this return an invalid box would read points[0] from an empty run.
    if (count == 0)
        return;
    unsigned int i = 0;
    if (!Valid)
    {
        Min = Max = points[i++];
        Valid = true;
    }
    for (; i < count; ++i)
        WidenCorners(points[i], Min, Max);
    UpdateDerived();
}

C3DBox C3DBox::Transform(CMatrix4 const& m) const
{
    if (!Valid)
        return C3DBox();
    C3DBox result(m.TransformPoint(Min));
    for (int corner = 1; corner < 8; ++corner)
    {
        // The bits of corner choose Max or Min per axis: 5 is binary 101, giving Max.X, Min.Y,
        // Max.Z. Corner 0 is Min itself, which already seeded the result.
        C3DVector const p((corner & 4) ? Max.X : Min.X, (corner & 2) ? Max.Y : Min.Y, (corner & 1) ? Max.Z : Min.Z);
        result += m.TransformPoint(p);
    }
    result.UpdateDerived();
    return result;
}

bool C3DBox::PlaneTest(CPlane const& plane) const
{
    if (!Valid)
        return true;
    for (int corner = 0; corner < 8; ++corner)
    {
        C3DVector const p((corner & 4) ? Max.X : Min.X, (corner & 2) ? Max.Y : Min.Y, (corner & 1) ? Max.Z : Min.Z);
        // A corner exactly on the plane passes; a box that straddles the plane fails.
        if (plane.GetSignedDistance(p) < 0.0f)
            return false;
    }
    return true;
}

bool C3DBox::LineIntersection(C3DVector const& start, C3DVector const& end, C3DVector const& halfExtent, float& time,
                              C3DVector& normal, float length) const
{
    // Growing this box by the half extents reduces the sweep to a segment against a box: X from 0
    // to 10 with half extent 1 becomes -1 to 11.
    C3DVector const lo = Min - halfExtent;
    C3DVector const hi = Max + halfExtent;
    for (int axis = 0; axis < 3; ++axis)
    {
        if ((start[axis] > hi[axis] && end[axis] > hi[axis]) || (start[axis] < lo[axis] && end[axis] < lo[axis]))
            return false;
    }
    C3DVector const d = end - start;
    if (length < 0.0f)
        length = d.GetMagnitude();
    // No motion means no direction to divide by, and the point already passed the rejection above,
    // so it lies in the grown box.
    if (length == 0.0f)
    {
        time = 0.0f;
        normal = C3DVector::ZeroVector;
        return true;
    }
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis)
        inside = inside && start[axis] >= lo[axis] && start[axis] <= hi[axis];
    if (inside)
    {
        time = 0.0f;
        normal = -d / length;
        return true;
    }

    // The entry face of each axis in turn; the earliest that is really crossed wins, ties going to the earlier
    // axis. An axis the segment does not move along has no entry face (starting outside it was rejected above).
    float best = 2.0f;
    C3DVector bestNormal;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (d[axis] == 0.0f)
            continue;
        bool const rising = d[axis] > 0.0f;
        // Moving up, the entry face is the low one: from -2 to 2 against 0..2, t = (0 + 2) / 4 =
        // 0.5 and the normal is -1 on that axis.
        float const t = ((rising ? lo[axis] : hi[axis]) - start[axis]) / d[axis];
        C3DVector const p = start + d * t;
        bool counts = t < best;
        for (int other = 0; other < 3; ++other)
            counts = counts && (other == axis || (p[other] >= lo[other] && p[other] <= hi[other]));
        if (counts)
        {
            best = t;
            bestNormal = C3DVector::ZeroVector;
            bestNormal[axis] = rising ? -1.0f : 1.0f;
        }
    }
    // When no face counted, best is still 2 and the caller's time and normal stay untouched.
    if (best < 0.0f || best > 1.0f)
        return false;
    time = best;
    normal = bestNormal;
    return true;
}

float C3DBox::GetBoundingRadius() const
{
    // A Size of (2, 4, 4) has length 6, so the radius becomes 3 and is kept until the box next
    // changes.
    if (BoundingRadius < 0.0f)
        BoundingRadius = 0.5f * Size.GetMagnitude();
    return BoundingRadius;
}

CSphere C3DBox::GetBoundingSphere() const
{
    if (!Valid)
        return CSphere(C3DVector::ZeroVector, 0.0f);
    return CSphere(Centre, GetBoundingRadius());
}

C2DBox& C2DBox::operator+=(C2DVector const& point)
{
    GrowBox(*this, point);
    return *this;
}
