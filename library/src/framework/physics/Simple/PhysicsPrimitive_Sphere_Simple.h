#pragma once
// The simple physics system's sphere primitive.

#include "framework/physics/PhysicsPrimitive_Sphere.h"

class CPhysicsPrimitive_Sphere_Simple : public CPhysicsPrimitive_Sphere
{
public:
    explicit CPhysicsPrimitive_Sphere_Simple(float radius) : CPhysicsPrimitive_Sphere(radius) {}

    bool RayCast(CPhysicsRayBase const& ray, CRayCastResult& result) const override;
    // The radius times the X factor; Y and Z are ignored.
    void ApplyScale(C3DVector const& scale) override { Radius *= scale.X; }
    // "Sphere" with "radius".
    void WriteToXml(CXmlElement& parent) const override;
};
