#pragma once
// A sphere primitive centred on the element's origin.

#include "framework/physics/PhysicsPrimitiveBase.h"

class CPhysicsPrimitive_Sphere : public CPhysicsPrimitiveBase
{
public:
    explicit CPhysicsPrimitive_Sphere(float radius) : Radius(radius) {}

    // The cube from -radius to radius, always holding the origin (also for a zero or negative radius).
    C3DBox GetBounds() const override;
    // A sphere at the transform's translation with the unscaled radius.
    void RenderDebug(CSceneGraph& sceneGraph, CMatrix4 const& transform) const override;
    EPhysicsPrimitiveType GetPrimitiveType() const override { return EPhysicsPrimitiveType_Sphere; }
    virtual float GetRadius() const { return Radius; }
    virtual void SetRadius(float radius) { Radius = radius; }

protected:
    float Radius;
};
