#pragma once
// A heightmap primitive: terrain as a height grid, walked cell by cell instead of built into a mesh. It keeps its
// heightmap alive and does not scale.

#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/physics/PhysicsPrimitiveBase.h"

class CPhysicsPrimitive_Heightmap : public CPhysicsPrimitiveBase
{
public:
    explicit CPhysicsPrimitive_Heightmap(CResourceObject_Heightmap& heightmap) : Heightmap(&heightmap) {}

    // The heightmap's bounds: one cell past the last sample in X and Y.
    C3DBox GetBounds() const override { return Heightmap->GetBounds(); }
    EPhysicsPrimitiveType GetPrimitiveType() const override { return EPhysicsPrimitiveType_Heightmap; }
    CResourceObject_Heightmap* GetHeightmap() const { return Heightmap.Get(); }

protected:
    CSmartPointer<CResourceObject_Heightmap> Heightmap;
};
