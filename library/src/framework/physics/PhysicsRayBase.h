#pragma once
// A collision query: a straight segment, bare or swept by a shape. Rays are values built on the stack for one query.

#include "framework/math/Box.h"
#include "framework/math/Vector.h"

class CPhysicsRayBase
{
public:
    // The segment as constructed, in world space.
    C3DVector WorldStart;
    C3DVector WorldEnd;
    // Which elements the ray may hit and how meshes treat it.
    unsigned int Flags;

    // The box enclosing the ray's whole sweep in world space.
    virtual C3DBox GetBounds() const = 0;

protected:
    CPhysicsRayBase(C3DVector const& start, C3DVector const& end, unsigned int flags)
        : WorldStart(start), WorldEnd(end), Flags(flags)
    {
    }
    // Rays are never deleted through the base.
    ~CPhysicsRayBase() = default;
    CPhysicsRayBase(CPhysicsRayBase const&) = default;
    CPhysicsRayBase& operator=(CPhysicsRayBase const&) = default;
};
