#pragma once
// The base of every object that lives in a level. Only what the spatial partition needs so far: the cached world
// bounds and the ray test.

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

protected:
    C3DBox Bounds;
};
