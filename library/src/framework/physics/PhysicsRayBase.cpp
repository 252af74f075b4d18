/*
 * Keeps a segment together with the deltas, lengths and directions derived from it. Transform
 * overwrites the current segment and ResetTransform restores it from the world-space copy; both
 * end in Derive, so the derived values follow the ends.
 */
#include "framework/physics/PhysicsRayBase.h"

#include "framework/math/Matrix.h"

#include <algorithm>

CPhysicsRayBase::CPhysicsRayBase(C3DVector const& start, C3DVector const& end, unsigned int flags)
    : Start(start), End(end), Flags(flags), WorldStart(start), WorldEnd(end)
{
    Derive();
    Length2D = std::min(Length2D, 1e20f);
}

void CPhysicsRayBase::Derive()
{
    Delta = End - Start;
    Length = Delta.GetMagnitude();
    Direction = Length > 0.0f ? Delta / Length : C3DVector();
    Line2D = C2DLine(C2DVector(Start.X, Start.Y), C2DVector(End.X, End.Y));
    Delta2D = C2DVector(Delta.X, Delta.Y);
    Length2D = Delta2D.GetMagnitude();
    Direction2D = Length2D > 0.0f ? Delta2D / Length2D : C2DVector();
}

void CPhysicsRayBase::Transform(CMatrix4 const& m)
{
    // Works on the current ends, so a second call without ResetTransform compounds the two
    // matrices.
    Start = m.TransformPoint(Start);
    End = m.TransformPoint(End);
    Derive();
}

void CPhysicsRayBase::ResetTransform()
{
    Start = WorldStart;
    End = WorldEnd;
    Derive();
}

C3DBox CPhysicsRayBase::GetSegmentBounds() const
{
    C3DBox bounds(WorldStart);
    bounds += WorldEnd;
    return bounds;
}

C3DVector CPhysicsRayBase::LeftNormal(C2DLine const& line)
{
    // A line from (0, 0) to (2, 0) gives (0, 1, 0).
    return C3DVector(-(line.End.Y - line.Start.Y), line.End.X - line.Start.X, 0.0f).GetUnitOrZero();
}
