#pragma once
// A collision query: a straight segment, bare or swept by a shape. Rays are values built on the stack for one query;
// an element moves a ray into its own space (Transform), tests its primitives there and moves it back
// (ResetTransform), so every derived quantity is kept ready rather than recomputed per test.

#include "framework/math/Box.h"
#include "framework/math/Line.h"
#include "framework/math/Vector.h"

class CMatrix4;
class CRayCastResult;
class CTriangle;

class CPhysicsRayBase
{
public:
    // Bits of Flags.
    enum EFlags
    {
        Flag_BlockingElements = 1,
        Flag_NonBlockingElements = 2,
        Flag_CameraBlockers = 4,
        Flag_TwoSidedTriangles = 8,
        Flag_StopAtFirstTriangle = 16,
        Flag_PathBuildingBlockers = 32
    };
    // Blocking, non-blocking and camera-blocking elements, two-sided triangles, path-building blockers.
    static constexpr unsigned int DefaultFlags = 47;

    // Moves the current segment into another space (points times the matrix, row vectors) and derives the rest.
    virtual void Transform(CMatrix4 const& m);
    // Back to the world-space segment as constructed.
    virtual void ResetTransform();
    virtual bool Intersection(CTriangle const& triangle, CRayCastResult& result) const = 0;
    virtual bool Intersection(C3DBox const& box, CRayCastResult& result) const = 0;
    // Sphere of centre and radius.
    virtual bool Intersection(C3DVector const& centre, float radius, CRayCastResult& result) const = 0;
    // Cylinder of centre, radius and height along Z.
    virtual bool Intersection(C3DVector const& centre, float radius, float height, CRayCastResult& result) const = 0;
    virtual bool Intersection(C2DLine const& line, CRayCastResult& result) const = 0;
    // The box enclosing the ray's whole sweep in world space, whatever the current transform.
    virtual C3DBox GetBounds() const = 0;

    // The current segment, in the space of the last Transform.
    C3DVector Start;
    C3DVector End;
    C3DVector Delta;
    // Zero for a segment of zero length.
    C3DVector Direction;
    float Length = 0.0f;
    C2DLine Line2D;
    C2DVector Delta2D;
    // Zero when the segment does not move in X-Y.
    C2DVector Direction2D;
    float Length2D = 0.0f;
    // Which elements the ray may hit and how meshes treat it.
    unsigned int Flags;
    // The segment as constructed, in world space.
    C3DVector WorldStart;
    C3DVector WorldEnd;

protected:
    CPhysicsRayBase(C3DVector const& start, C3DVector const& end, unsigned int flags);
    // Rays are never deleted through the base.
    ~CPhysicsRayBase() = default;
    CPhysicsRayBase(CPhysicsRayBase const&) = default;
    CPhysicsRayBase& operator=(CPhysicsRayBase const&) = default;

    // Delta, Direction, Length and the X-Y data from Start and End.
    void Derive();
    // The box spanned by the world-space segment.
    C3DBox GetSegmentBounds() const;
    // (-(B.y - A.y), B.x - A.x, 0) normalised, for the line from A to B; zero for a line of no length.
    static C3DVector LeftNormal(C2DLine const& line);
};
