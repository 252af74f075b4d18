#pragma once
// Which terrain materials cover each sample of a terrain: a grid of points laid over the heightmap's grid (one point
// per sample), each with material slots (a material index and a weight from 0 to 1) and a colour, and the list of
// materials the indices name. The heights live in the heightmap. The change counter moves with every edit, so chunk
// drawables know when to rebuild.

#include "framework/core/ResourceObject.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_TerrainMaterial.h"
#include "framework/math/Color.h"

#include <vector>

class CResourceObject_Terrain : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    // One grid point. A new one has a single slot (material 0, weight 0) and is white; the number of slots never
    // changes afterwards. Slot operations take the number of slots from MaterialIndices.
    class CTerrainPoint
    {
    public:
        CTerrainPoint() : Weights(1, 0.0f), MaterialIndices(1, 0u), Color(1.0f, 1.0f, 1.0f, 1.0f) {}

        // The first slot holding the material; 0 when none does.
        float GetMaterialWeight(unsigned int materialIndex) const;
        // The material of the heaviest slot, the first of equal ones.
        unsigned int GetStrongestMaterial() const;
        // The slot of that material takes the weight, else the lightest slot takes both. With normalise the other
        // slots share 1 - weight in their proportions, and a sum that still misses 1 is reported.
        void SetMaterialWeight(unsigned int materialIndex, float weight, bool normalise);
        // Weights scaled to sum to 1 when they sum above 0.
        void NormaliseWeights();

        std::vector<float> Weights;
        std::vector<unsigned int> MaterialIndices;
        CColor Color;
    };

    // The most grid points a terrain holds (4096 x 4096).
    static constexpr unsigned long long MaxPoints = 4096ull * 4096ull;

    // An empty grid.
    explicit CResourceObject_Terrain(const CString& resourceName) : CResourceObject(resourceName) {}
    // Width x height new points, no materials. A grid without points or of more than MaxPoints points is made empty
    // (0 x 0).
    CResourceObject_Terrain(const CString& resourceName, unsigned int width, unsigned int height);

    unsigned int GetWidth() const { return Width; }
    unsigned int GetHeight() const { return Height; }
    unsigned int GetLayersPerPoint() const { return LayersPerPoint; }
    int GetChangeCount() const { return ChangeCount; }

    // Every position is a column x and a row y; outside the grid setters do nothing and getters give their neutral
    // value. The counted edits raise the change counter once per point touched.

    // Weight clamped to 0..1, set without normalising; counted.
    void SetMaterialWeightAtPosition(unsigned int x, unsigned int y, float weight, unsigned int materialIndex);
    // The material is appended when it is not listed; the weight, clamped, is set with normalising; counted.
    void ApplyMaterialAtPosition(unsigned int x, unsigned int y, float weight, CResourceObject_TerrainMaterial& material);
    // ApplyMaterialAtPosition on every point, rows outer.
    void FillMaterial(float weight, CResourceObject_TerrainMaterial& material);
    // Every point's weights normalised; counted once.
    void NormaliseWeights();
    float GetValue(unsigned int materialIndex, unsigned int x, unsigned int y) const;
    // 0 when the material is not listed.
    float GetValue(const CResourceObject_TerrainMaterial& material, unsigned int x, unsigned int y) const;
    // Bilinear between the points around (x, y) in point units; the last row and column repeat at the far edges and
    // negative positions read the first ones.
    float GetInterpolatedValue(unsigned int materialIndex, float x, float y) const;
    // Null outside the grid or for an index past the list.
    CResourceObject_TerrainMaterial* GetStrongestMaterial(unsigned int x, unsigned int y) const;
    // One entry per slot; empty lists outside the grid.
    void GetMaterialsAtPosition(unsigned int x, unsigned int y, std::vector<unsigned int>& indices,
                                std::vector<float>& weights) const;
    // Counted.
    void SetColor(unsigned int x, unsigned int y, const CColor& color);
    // (0, 0, 0, 0) outside the grid.
    const CColor& GetColor(unsigned int x, unsigned int y) const;

    // The first entry that is this very material; -1 when absent.
    int GetMaterialIndex(const CResourceObject_TerrainMaterial& material) const;
    // Null for an empty entry or beyond the list.
    CResourceObject_TerrainMaterial* GetMaterial(unsigned int index) const;
    unsigned int GetNumMaterials() const { return static_cast<unsigned int>(Materials.size()); }
    // Appends (a listed material too) and returns the new index; not counted.
    int AddMaterial(CResourceObject_TerrainMaterial& material);
    // Grows the list to index + 1 with empty entries when shorter, then sets that entry; counted.
    void SetMaterial(unsigned int index, CResourceObject_TerrainMaterial& material);

    // Keeps the points that lie in both grids at their (x, y), new points elsewhere; counted. A size the
    // constructor refuses gives 0 x 0.
    void Resize(unsigned int width, unsigned int height);

    bool WriteToFile(const CFile& file) const override;

private:
    const CTerrainPoint* PointAt(unsigned int x, unsigned int y) const
    {
        return x < Width && y < Height ? &Points[static_cast<size_t>(y) * Width + x] : nullptr;
    }
    CTerrainPoint* PointAt(unsigned int x, unsigned int y)
    {
        return x < Width && y < Height ? &Points[static_cast<size_t>(y) * Width + x] : nullptr;
    }
    static bool SizeAllowed(unsigned int width, unsigned int height)
    {
        return width != 0 && height != 0 && static_cast<unsigned long long>(width) * height <= MaxPoints;
    }

    std::vector<CSmartPointer<CResourceObject_TerrainMaterial>> Materials;
    std::vector<CTerrainPoint> Points;
    unsigned int Width = 0;
    unsigned int Height = 0;
    unsigned int LayersPerPoint = 1;
    int ChangeCount = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_Terrain)
