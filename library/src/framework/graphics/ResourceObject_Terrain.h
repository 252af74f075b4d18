#pragma once
// How a terrain's materials are painted over its grid of points: every point holds the same number of material slots
// (layers per point), each a material index with a weight from 0 to 1; the terrain lists the materials the indices
// name. The heights live in a heightmap.

#include "framework/core/ResourceObject.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_TerrainMaterial.h"

#include <vector>

class CResourceObject_Terrain : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    // The most grid points a terrain holds (4096 x 4096).
    static constexpr unsigned long long MaxPoints = 4096ull * 4096ull;

    // An empty grid.
    explicit CResourceObject_Terrain(const CString& resourceName) : CResourceObject(resourceName) {}
    // One material slot per point (index 0, weight 0), no materials. A grid without points or of more than MaxPoints
    // points is made empty (0 x 0).
    CResourceObject_Terrain(const CString& resourceName, unsigned int width, unsigned int height);

    unsigned int GetWidth() const { return Width; }
    unsigned int GetHeight() const { return Height; }
    unsigned int GetLayersPerPoint() const { return LayersPerPoint; }
    unsigned int GetChangeCount() const { return ChangeCount; }

    // Grows the list to n + 1 slots when shorter (new slots empty) and puts the material in slot n.
    void SetMaterial(unsigned int n, CResourceObject_TerrainMaterial& material);
    // Null for an empty slot or beyond the list.
    CResourceObject_TerrainMaterial* GetMaterial(unsigned int n) const;
    unsigned int GetNumMaterials() const { return static_cast<unsigned int>(Materials.size()); }

    // Ignored outside the grid. The weight is clamped to 0..1; a slot with that index takes it, otherwise the slot
    // with the smallest weight (the first of equal ones) takes the index and the weight. No renormalising.
    void SetMaterialWeightAtPosition(unsigned int x, unsigned int y, float weight, unsigned int materialIndex);
    // Every point whose weights sum above 0 is scaled so that they sum to 1.
    void NormaliseWeights();
    // One entry per slot; empty lists outside the grid.
    void GetMaterialsAtPosition(unsigned int x, unsigned int y, std::vector<unsigned int>& indices,
                                std::vector<float>& weights) const;

    bool WriteToFile(const CFile& file) const override;

private:
    struct SSlot
    {
        unsigned int Index = 0;
        float Weight = 0.0f;
    };
    size_t FirstSlot(unsigned int x, unsigned int y) const
    {
        return (static_cast<size_t>(y) * Width + x) * LayersPerPoint;
    }

    unsigned int Width = 0;
    unsigned int Height = 0;
    unsigned int LayersPerPoint = 1;
    std::vector<SSlot> Slots;
    std::vector<CSmartPointer<CResourceObject_TerrainMaterial>> Materials;
    unsigned int ChangeCount = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_Terrain)
