#pragma once
// A cylinder primitive standing on the element's Z axis, centred on its origin. It does not scale.

#include "framework/physics/PhysicsPrimitiveBase.h"

class CPhysicsPrimitive_Cylinder : public CPhysicsPrimitiveBase
{
public:
    CPhysicsPrimitive_Cylinder(float radius, float height) : Radius(radius), Height(height) {}

    // From (-radius, -radius, -height / 2) to (radius, radius, height / 2), always holding the origin.
    C3DBox GetBounds() const override;
    EPhysicsPrimitiveType GetPrimitiveType() const override { return EPhysicsPrimitiveType_Cylinder; }
    virtual void SetRadius(float radius) { Radius = radius; }
    virtual void SetHeight(float height) { Height = height; }

protected:
    float Radius;
    float Height;
};
