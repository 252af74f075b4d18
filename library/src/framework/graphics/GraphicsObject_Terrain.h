#pragma once
// One square chunk of a terrain's ground: a vertex buffer of its (W + 1) x (H +
// 1) height samples per terrain material, drawn through the level-of-detail
// index buffers its terrain's chunks share (CTerrainGroup). The vertex filling
// is a plain function so it can be checked without a GL context.

#include "framework/graphics/GraphicsObject_Heightmap.h"
#include "framework/graphics/ResourceObject_Terrain.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/graphics/TerrainGroup.h"

#include <memory>
#include <vector>

class CIndexBuffer;

class CGraphicsObject_Terrain : public CGraphicsObject_Heightmap
{
public:
    DECLARE_OBJECT_CLASS()

    // Position, a float colour and two sets of two float texture coordinates: 44
    // bytes.
    static const unsigned int TerrainVertexFormat = VFF_Position | (VFT_Float << VFF_ColorTypeShift) |
                                                    (2u << VFF_TexCoordCountShift) |
                                                    (VFT_Float << VFF_TexCoordTypeShift);
    static const unsigned int NumRandomNumbers = 376;

    // One entry of a chunk's vertex data. It owns its buffers; copies are not
    // made, so no two entries release the same buffer.
    class CTerrainVertexBufferData
    {
    public:
        CTerrainVertexBufferData() = default;
        virtual ~CTerrainVertexBufferData();
        CTerrainVertexBufferData(const CTerrainVertexBufferData&) = delete;
        CTerrainVertexBufferData& operator=(const CTerrainVertexBufferData&) = delete;
        CTerrainVertexBufferData(CTerrainVertexBufferData&& other) noexcept;
        CTerrainVertexBufferData& operator=(CTerrainVertexBufferData&& other) noexcept;

        std::vector<CIndexBuffer*> IndexBuffers;
        std::vector<unsigned int> IndexCounts;
        CVertexBuffer* VertexBuffer = nullptr;

    private:
        void Release();
    };

    explicit CGraphicsObject_Terrain(const CIndexedString& name) : CGraphicsObject_Heightmap(name) {}
    ~CGraphicsObject_Terrain() override;
    CGraphicsObject_Terrain(const CGraphicsObject_Terrain&) = delete;
    CGraphicsObject_Terrain& operator=(const CGraphicsObject_Terrain&) = delete;

    // Shares the links, the neighbours and a group set from outside; starts without vertex data and builds its own
    // buffers (and its own group when this chunk made its own) at its first render.
    CGraphicsObjectBase* Duplicate() const override;
    // One atom: slot 0's material, the owner view, index 0.
    void GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms) override;
    // Rebuilds the vertex data when the heightmap or terrain changed, then draws the atom's entry with the stitch
    // variant its neighbours' levels ask for.
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;
    void CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const override;

    // Stores the cell range; nothing is rebuilt.
    void SetTileClipRange(unsigned int x0, unsigned int y0, unsigned int width, unsigned int height);
    // Not owned; the caller keeps the group alive for as long as the chunk draws.
    void SetGroup(CTerrainGroup* group) { Group = group; }
    CTerrainGroup* GetGroup() const { return Group; }
    void SetTerrainResource(CResourceObject_Terrain* terrain);
    CResourceObject_Terrain* GetTerrainResource() const { return Terrain.Get(); }
    // Slots: 0 lower y, 1 higher y, 2 lower x, 3 higher x. Not owned; a slot past 3 is ignored.
    void SetNeighbour(unsigned int index, CGraphicsObject_Terrain* neighbour);
    CGraphicsObject_Terrain* GetNeighbour(unsigned int index) const { return index < 4 ? Neighbours[index] : nullptr; }
    void SetLightmap(CResourceObject_Texture* lightmap) { Lightmap = lightmap; }
    CResourceObject_Texture* GetLightmap() const { return Lightmap.Get(); }
    // The level and the offset the shader-displaced path draws with; nothing else changes.
    void SetTerrainLOD(unsigned int level) { TerrainLevel = level; }
    unsigned int GetTerrainLOD() const { return TerrainLevel; }
    void SetViewLocalPosition(const C3DVector& position) { ViewLocalPosition = position; }
    const C3DVector& GetViewLocalPosition() const { return ViewLocalPosition; }

    // One entry per terrain material (one without a terrain), each filled by
    // GenerateVertexBuffer2. Virtual so that drawables built on the chunk's
    // links (foliage) build their own geometry where the chunk would build its.
    virtual void GenerateVertexBuffers();
    // Builds entry index and, when needed, the group's level index buffers; an
    // index past the list does nothing.
    void GenerateVertexBuffer2(unsigned int index);
    // The per-material variant: entry index belongs to terrain material index / 2, whose tile size repeats the
    // detail coordinates; the base ones are not wrapped. Builds the group's unstitched single-level lists. Nothing
    // without a heightmap, a terrain and that material.
    void GenerateVertexBuffer(unsigned int index);
    // The shader-displaced path's shared flat grid (W + 1 square positions centred on the origin, unit spacing) and
    // its index lists (level 0, variants 0 to 8, each padded with index 0 to six per cell). Nothing without a
    // heightmap, a terrain and material index / 2.
    void GenerateShaderTerrainVertexBuffer(unsigned int index);

    unsigned int GetNumVertexData() const { return static_cast<unsigned int>(VertexData.size()); }
    // Null past the list.
    const CTerrainVertexBufferData* GetVertexData(unsigned int index) const
    {
        return index < VertexData.size() ? &VertexData[index] : nullptr;
    }
    const C3DVector& GetBoundsCentre() const { return BoundsCentre; }
    float GetBoundsRadius() const { return BoundsRadius; }

    // The smallest power of two at least the larger side in samples (1 for sides
    // of 0 or 1): the span the base texture coordinates map onto 0 to 1.
    static unsigned int GetTextureSpan(unsigned int width, unsigned int height);
    // Whether a range's vertices can all be reached by 16-bit indices.
    static bool FitsIndices(unsigned int width, unsigned int height)
    {
        return (static_cast<unsigned long long>(width) + 1) * (height + 1ull) <= 65536ull;
    }
    // Fills the buffer (locked here) with the (width + 1) x (height + 1) samples
    // from (x0, y0), rows outer; samples past the grid repeat its last row or
    // column. A range FitsIndices refuses leaves the buffer as it was.
    static void FillVertices(const CResourceObject_Heightmap& heightmap, unsigned int x0, unsigned int y0,
                             unsigned int width, unsigned int height, CVertexBuffer& buffer);
    // How the texture coordinates run: base ones wrapped to 0..2 or not; detail ones scaled per world unit (0 for
    // none) and wrapped or not.
    struct STexCoordRule
    {
        bool WrapBase = true;
        float DetailScale = 0.0125f;
        bool WrapDetail = true;
    };
    static void FillVertices(const CResourceObject_Heightmap& heightmap, unsigned int x0, unsigned int y0,
                             unsigned int width, unsigned int height, const STexCoordRule& rule,
                             CVertexBuffer& buffer);

    // The level of detail wanted from the view, 0 the finest: the chunk's distance in chunk sizes along the farthest
    // axis, at most the last level.
    unsigned int GetDesiredLODLevel(const CClientView& view, const CSceneAtom* atom) const;
    // The stitch variant drawn: the one closing the sides whose neighbours want a coarser level than this chunk.
    unsigned int GetStitchVariant(const CClientView& view, const CSceneAtom* atom) const;
    // The level for an offset from the camera: the largest of |trunc(d / size)| over the axes, at most
    // levelCount - 1. A size that is not positive gives the last level.
    static unsigned int GetLevelForOffset(const C3DVector& offset, float size, unsigned int levelCount);
    // The variant for a set of coarser sides (bit n for side n). Opposite pairs draw the one-sided variant of the
    // lower side.
    static unsigned int GetVariantForCoarserSides(unsigned int sides);

    // Fills the shared random tables once per process.
    static void InitRandomNumbers();
    static float TerrainRandomScales[NumRandomNumbers];
    static int TerrainRandomInts[NumRandomNumbers];
    static float TerrainRandomOffsets[NumRandomNumbers];
    static bool TerrainDoneRandomNumbers;

protected:
    // Everything a copy shares with this chunk (links, range, bounds, neighbours, the group unless this chunk owns
    // it); not the vertex data or the seen counts, so the copy builds its own buffers.
    void CopyChunkTo(CGraphicsObject_Terrain& copy) const;
    // Centre and radius over the clip range's cells that the grid has; tells the scene graph.
    void UpdateBounds(const CResourceObject_Heightmap& heightmap);

private:
    // The group to build into: the one set, else one made and owned by this
    // chunk.
    CTerrainGroup& UseGroup();
    // The checks both per-material generators share: an entry, a heightmap, a terrain and material index / 2.
    const CResourceObject_TerrainMaterial* GetEntryMaterial(unsigned int index) const;
    // The draws of RenderAtom: the stitched level of detail, or the shader-displaced flat grid.
    void RenderStitched(const CClientView& view, const CSceneAtom* atom, const CResourceObject_Material* material,
                        const CResourceObject_Heightmap& heightmap, CTerrainGroup& group, CVertexBuffer& vertices);
    void RenderShaderDisplaced(const CClientView& view, const CResourceObject_Material* material,
                               const CResourceObject_Heightmap& heightmap, CTerrainGroup& group);

    CSmartPointer<CResourceObject_Terrain> Terrain;
    CSmartPointer<CResourceObject_Texture> Lightmap;
    C3DVector BoundsCentre{0.0f, 0.0f, 0.0f};
    float BoundsRadius = 0.0f;
    std::vector<CTerrainVertexBufferData> VertexData;
    unsigned int AtomsMade = 0;
    int SeenTerrainChangeCount = -1;
    int SeenHeightmapChangeCount = -1;
    bool TwoPerMaterial = false;
    unsigned int X0 = 0;
    unsigned int Y0 = 0;
    unsigned int Width = 65535;
    unsigned int Height = 65535;
    unsigned int LevelCount = 4;
    unsigned int TerrainLevel = 0;
    CTerrainGroup* Group = nullptr;
    C3DVector ViewLocalPosition{0.0f, 0.0f, 0.0f};
    unsigned int ShaderPathSelector = 0;
    CGraphicsObject_Terrain* Neighbours[4] = {nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<CTerrainGroup> OwnedGroup;
};

// The height at sample (x, y) as a coarse grid of the given step sees it:
// interpolated on the coarse cell, split along the diagonal from (cx + step,
// cy) to (cx, cy + step). A step of 0 or less reads the sample itself.
float GET_AVERAGED_HEIGHT(const CResourceObject_Heightmap* heightmap, int x, int y, int step);

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_Terrain)
