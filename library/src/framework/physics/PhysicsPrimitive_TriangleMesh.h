#pragma once
// A triangle-mesh primitive: one collision mesh in the element's space. It does not scale; a mesh is scaled once,
// as a shared resource.

#include "framework/physics/PhysicsPrimitiveBase.h"

class CPhysicsPrimitive_TriangleMesh : public CPhysicsPrimitiveBase
{
public:
    EPhysicsPrimitiveType GetPrimitiveType() const override { return EPhysicsPrimitiveType_TriangleMesh; }
};
