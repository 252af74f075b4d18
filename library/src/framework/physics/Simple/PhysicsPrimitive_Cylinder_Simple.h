#pragma once
// The simple physics system's cylinder primitive.

#include "framework/physics/PhysicsPrimitive_Cylinder.h"

class CPhysicsPrimitive_Cylinder_Simple : public CPhysicsPrimitive_Cylinder
{
public:
    CPhysicsPrimitive_Cylinder_Simple(float radius, float height) : CPhysicsPrimitive_Cylinder(radius, height) {}

    bool RayCast(CPhysicsRayBase const& ray, CRayCastResult& result) const override;
    // "Cylinder" with "radius" and "height".
    void WriteToXml(CXmlElement& parent) const override;
};
