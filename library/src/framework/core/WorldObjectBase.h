#pragma once
// The base of every object that lives in a level. Only what the spatial partition and object references need so far:
// the cached world bounds, the ray test and the level id.

#include "framework/core/ObjectBase.h"
#include "framework/math/Box.h"

class CPhysicsRayBase;
class CRayCastResult;

class CWorldObjectBase : public CObjectBase
{
public:
    explicit CWorldObjectBase(CIndexedString const& name) : CObjectBase(name) {}

    // The object's own world-space bounds; computes nothing.
    virtual C3DBox const& GetBounds() const { return Bounds; }
    // Casts the ray at the object's physics components and keeps the nearest hit in result; false for an object
    // without components.
    bool RayCast(CPhysicsRayBase& ray, CRayCastResult& result) const;

    // The number the level writer gives the object while it saves a world, -1 otherwise. While it is set, references
    // to the object are written by this number instead of by name.
    int Id = -1;

protected:
    C3DBox Bounds;
};
