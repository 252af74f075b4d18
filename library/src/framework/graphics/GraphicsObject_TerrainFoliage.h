#pragma once
// The foliage of a terrain's materials scattered over its heightmap: one scene atom per foliage type of every terrain
// material that grows foliage, drawn as crossed textured quads or as one mesh per plant. Placement is a fixed 40-unit
// grid over the whole heightmap, jittered and varied by the terrain's shared random tables, kept where the material is
// the strongest, heavier than 0.1 and the ground flat enough. Built on the chunk drawable for its links and bounds.

#include "framework/graphics/GraphicsObject_Terrain.h"

#include <cmath>
#include <memory>
#include <vector>

class CResourceObject_TerrainMaterial;

class CGraphicsObject_TerrainFoliage : public CGraphicsObject_Terrain
{
public:
    DECLARE_OBJECT_CLASS()

    // Position, a float colour and one set of two float texture coordinates.
    static const unsigned int CrossVertexFormat = VFF_Position | (VFT_Float << VFF_ColorTypeShift) |
                                                  (1u << VFF_TexCoordCountShift) | (VFT_Float << VFF_TexCoordTypeShift);
    // A type's quads share one 16-bit indexed buffer: at most this many plants, eight vertices each.
    static constexpr unsigned int MaxCrossPoints = 0xFFFF / 8;

    // The crossed quads of one foliage type; owns its buffers.
    struct CCrossBuffer
    {
        std::unique_ptr<CVertexBuffer> VertexBuffer;
        std::unique_ptr<CIndexBuffer> IndexBuffer;
        unsigned int NumTriangles = 0;
    };

    // One used point of the placement grid.
    struct SFoliagePoint
    {
        float X = 0.0f, Y = 0.0f;
        // Heights (unscaled) at the point and 40 units further along y, and those of the row's previous grid point.
        float H0 = 0.0f, H1 = 0.0f, Previous0 = 0.0f, Previous1 = 0.0f;
        float Slope = 0.0f;
        float Weight = 0.0f;
        // The running random index of the grid point.
        unsigned int Random = 0;
    };

    explicit CGraphicsObject_TerrainFoliage(const CIndexedString& name);
    ~CGraphicsObject_TerrainFoliage() override;

    // Shares the chunk's links; the copy's cross buffers start empty, so it builds its own.
    CGraphicsObjectBase* Duplicate() const override;
    // One atom per foliage type of every terrain material with foliage, indexed type | material << 8 | slot << 16,
    // with the slot's material.
    void GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms) override;
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;

    // Draws cross-buffer entry n; nothing past the list or without its buffers.
    void RenderCrossAtom(unsigned int n) const;
    // One mesh instance per used point of type t of the material.
    void RenderMeshAtom(const CSceneAtom* atom, bool flag, unsigned int t,
                        CResourceObject_TerrainMaterial* terrainMaterial) const;

    // The cross buffers of every foliage type, in atom slot order; the bounds cover the heightmap.
    void GenerateVertexBuffers() override;
    // Entry n's quads for type t of the material; nothing unless entry n exists.
    void GenerateVertexBuffer(unsigned int n, unsigned int t, const CResourceObject_TerrainMaterial* terrainMaterial);

    unsigned int GetNumCrossBuffers() const { return static_cast<unsigned int>(CrossBuffers.size()); }
    // Null past the list.
    const CCrossBuffer* GetCrossBuffer(unsigned int n) const
    {
        return n < CrossBuffers.size() ? &CrossBuffers[n] : nullptr;
    }

    // Calls visit(point) for every used point of type t of terrain material m, rows outer.
    template <typename F>
    static void ForEachFoliagePoint(const CResourceObject_Heightmap& heightmap, const CResourceObject_Terrain& terrain,
                                    unsigned int m, unsigned int t, F&& visit);

private:
    std::vector<CCrossBuffer> CrossBuffers;
};

namespace TerrainFoliage
{
// A grid point's terrain cell along one axis: the position over the cell's size, truncated; positions before the
// origin (the jitter reaches 10 units before it) give 0 and far ones stay within unsigned.
unsigned int CellIndex(float position, float cellSize);
// The most grid points walked along one axis, so that a wild cell size cannot make the walk endless.
const unsigned int MaxGridSteps = 1u << 13;
} // namespace TerrainFoliage

template <typename F>
void CGraphicsObject_TerrainFoliage::ForEachFoliagePoint(const CResourceObject_Heightmap& heightmap,
                                                         const CResourceObject_Terrain& terrain, unsigned int m,
                                                         unsigned int t, F&& visit)
{
    const CResourceObject_TerrainMaterial* material = terrain.GetMaterial(m);
    const float c = heightmap.GetHorizontalScale();
    if (!material || !(c > 0.0f) || terrain.GetWidth() == 0 || terrain.GetHeight() == 0)
        return;
    const float k = 160.0f / c;
    const float xEnd = static_cast<float>(heightmap.GetWidth()) - 1.0f;
    const float yEnd = static_cast<float>(heightmap.GetHeight()) - 1.0f;
    const float cellX = static_cast<float>(heightmap.GetWidth()) * c / static_cast<float>(terrain.GetWidth());
    const float cellY = static_cast<float>(heightmap.GetHeight()) * c / static_cast<float>(terrain.GetHeight());
    const float* O = TerrainRandomOffsets;
    const unsigned int N = NumRandomNumbers;
    unsigned int r = 0;
    for (unsigned int row = 0; row < TerrainFoliage::MaxGridSteps && 40.0f * row < yEnd * c; ++row)
    {
        const float y = 40.0f * static_cast<float>(row);
        float p0 = 0.0f, p1 = 0.0f;
        for (unsigned int column = 0; column < TerrainFoliage::MaxGridSteps && 40.0f * column < xEnd * c;
             ++column, r = (r + 6) % N)
        {
            SFoliagePoint point;
            point.Random = r;
            point.X = 40.0f * static_cast<float>(column) + O[r] * 40.0f;
            point.Y = y + O[(r + 1) % N] * 40.0f;
            point.H0 = heightmap.GetHeight(C3DVector(point.X, point.Y, 0.0f));
            point.H1 = heightmap.GetHeight(C3DVector(point.X, point.Y + 40.0f, 0.0f));
            point.Previous0 = p0;
            point.Previous1 = p1;
            p0 = point.H0;
            p1 = point.H1;
            const unsigned int tx = TerrainFoliage::CellIndex(point.X, cellX);
            const unsigned int ty = TerrainFoliage::CellIndex(point.Y, cellY);
            if (terrain.GetStrongestMaterial(tx, ty) != material ||
                material->GetRandomFoliageType(2.0f * O[(r + 2) % N] + 0.5f) != t)
                continue;
            point.Weight = terrain.GetValue(*material, tx, ty);
            if (!(point.Weight > 0.1f))
                continue;
            point.Slope = (std::fabs((point.H0 - point.Previous0) * k) + std::fabs((point.H1 - point.Previous1) * k) +
                           std::fabs((point.H1 - point.H0) * k)) /
                          3.0f;
            if (!(point.Slope < 0.25f))
                continue;
            visit(static_cast<const SFoliagePoint&>(point));
        }
    }
}

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_TerrainFoliage)
