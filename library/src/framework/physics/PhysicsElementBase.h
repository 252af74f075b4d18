#pragma once
// A collision body as the physics world's grid sees it: world-space bounds and a ray test.

#include "framework/core/ObjectBase.h"
#include "framework/math/Box.h"

class CPhysicsRayBase;
class CRayCastResult;

class CPhysicsElementBase : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CPhysicsElementBase(CIndexedString const& name) : CObjectBase(name) {}

    // The element's own world-space bounds.
    virtual C3DBox const& GetBounds() const { return WorldBounds; }
    // True on a hit, with the hit's time and contact normal in the result.
    virtual bool RayCast(CPhysicsRayBase& ray, CRayCastResult& result) const = 0;

protected:
    C3DBox WorldBounds;
};

DECLARE_OBJECT_CLASS_RECORD(CPhysicsElementBase)
