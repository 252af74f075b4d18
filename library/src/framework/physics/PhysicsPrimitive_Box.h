#pragma once
// A box primitive: one axis-aligned box in the element's space, not necessarily centred on its origin.

#include "framework/physics/PhysicsPrimitiveBase.h"

class CPhysicsPrimitive_Box : public CPhysicsPrimitiveBase
{
public:
    explicit CPhysicsPrimitive_Box(C3DBox const& box) : Box(box) {}

    C3DBox GetBounds() const override { return Box; }
    EPhysicsPrimitiveType GetPrimitiveType() const override { return EPhysicsPrimitiveType_Box; }
    // Copies the box whole.
    virtual void SetBounds(C3DBox const& box) { Box = box; }

protected:
    C3DBox Box;
};
