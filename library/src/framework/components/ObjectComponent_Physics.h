#pragma once
// The physics object component. What a world object needs of it so far: whether the owner caches it as its physics
// component, and a ray test against its physics element (none yet, so nothing is hit).

#include "framework/core/ObjectComponentBase.h"

class CPhysicsRayBase;
class CRayCastResult;

class CObjectComponent_Physics : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Physics(const CIndexedString& name) : CObjectComponentBase(name) {}

    // When set, the owner takes the latest such component as its physics component.
    bool GetIsDefault() const { return IsDefault; }
    void SetIsDefault(bool isDefault) { IsDefault = isDefault; }

    // Whether the ray hits this component's physics element; false without one.
    virtual bool RayCast(CPhysicsRayBase& /*ray*/, CRayCastResult& /*result*/) const { return false; }

private:
    bool IsDefault = true;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Physics)
