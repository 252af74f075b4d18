#pragma once
// The simple physics system's box primitive.

#include "framework/physics/PhysicsPrimitive_Box.h"

class CPhysicsPrimitive_Box_Simple : public CPhysicsPrimitive_Box
{
public:
    explicit CPhysicsPrimitive_Box_Simple(C3DBox const& box) : CPhysicsPrimitive_Box(box) {}

    // A hit also points the result's HitBox at this primitive's box.
    bool RayCast(CPhysicsRayBase const& ray, CRayCastResult& result) const override;
    // Both corners scaled and sorted per axis, so a negative factor flips the box and leaves it valid.
    void ApplyScale(C3DVector const& scale) override;
    // "Box" with "Position" (the minimum corner) and "Size".
    void WriteToXml(CXmlElement& parent) const override;
};
