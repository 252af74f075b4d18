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

    // The cell of a grid of that many samples holding a local coordinate: the offset over the spacing truncated
    // toward zero, held to 0 .. samples - 2 (0 for a grid without a cell). Negative offsets, and not-a-number from a
    // zero spacing, give the first cell.
    static int GetCell(float coordinate, float spacing, unsigned int samples)
    {
        const float cell = coordinate / spacing;
        const int last = samples > 2 ? static_cast<int>(samples - 2) : 0;
        if (!(cell > 0.0f))
            return 0;
        return cell >= static_cast<float>(last) ? last : static_cast<int>(cell);
    }

protected:
    CSmartPointer<CResourceObject_Heightmap> Heightmap;
};
