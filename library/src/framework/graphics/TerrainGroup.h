#pragma once
// The triangle connectivity every chunk of one terrain shares: per level of detail, fourteen stitch variants of 16-bit
// indices over a chunk's (W + 1) x (W + 1) vertex grid (row r, column c at r * (W + 1) + c; rows along world y), each
// closing the cracks toward the coarser neighbours on the sides it stitches. Level L uses every 2^L-th vertex. Sides:
// 0 row 0 (lower y), 1 row W, 2 column 0 (lower x), 3 column W. Every triangle, as drawn, is counter-clockwise seen
// from +z. The index lists are plain functions; the group keeps them in index buffers rebuilt when the terrain or
// heightmap it was last built for has changed.

#include "Platform/opengles/ClientRenderer.h"

#include <array>
#include <cstdint>
#include <vector>

class CIndexBuffer;
class CResourceObject_Heightmap;
class CResourceObject_Terrain;
class CVertexBuffer;

class CTerrainGroup
{
public:
    static const unsigned int NumVariants = 14;
    static const unsigned int NumLevels = 4;
    using CVariantBuffers = std::array<CIndexBuffer*, NumVariants>;
    using CVariantCounts = std::array<unsigned int, NumVariants>;

    CTerrainGroup() = default;
    // Releases every buffer held.
    ~CTerrainGroup();
    CTerrainGroup(const CTerrainGroup&) = delete;
    CTerrainGroup& operator=(const CTerrainGroup&) = delete;

    // The sides a variant stitches, bit n for side n.
    static unsigned int GetStitchedSides(unsigned int variant);
    // Variants 0 and 13 are strips, the others lists.
    static EPrimitiveType GetPrimitiveType(unsigned int variant);
    // Whether a chunk of that width has the variants of that level: an even number of level cells along a side, at
    // least four, and every vertex index within 16 bits.
    static bool HasLevel(unsigned int width, unsigned int level);
    // The indices of a variant at a level for a chunk of that width; empty for a width or level HasLevel refuses or
    // a variant past the last.
    static void BuildIndices(unsigned int width, unsigned int level, unsigned int variant,
                             std::vector<uint16_t>& indices);
    // The same triangles as a plain list whatever the variant's primitive (variant 0: every level cell).
    static void BuildListIndices(unsigned int width, unsigned int level, unsigned int variant,
                                 std::vector<uint16_t>& indices);
    // The unstitched triangle list of one level: at level 0 every cell split from (r, c + 1) to (r + 1, c); coarser,
    // a grid of the level's step from one cell in (its last line at W - 1) joined to the full border by a ring one
    // cell wide. Empty for a width under 2 or past 16-bit indices.
    static void BuildSingleLevelIndices(unsigned int width, unsigned int level, std::vector<uint16_t>& indices);

    // Makes the level buffers on first use and rebuilds every level's variants when the heightmap's change counter,
    // or the terrain's when one is given, differs from the one last seen. Returns whether it rebuilt.
    bool BuildLevelBuffers(unsigned int width, unsigned int levelCount, const CResourceObject_Terrain* terrain,
                           const CResourceObject_Heightmap& heightmap);

    // Makes one single-level buffer per level on first use and rebuilds them all on the same change test as the level
    // buffers (sharing its seen counts). The counts are triangles. Returns whether it rebuilt.
    bool BuildSingleLevelBuffers(unsigned int width, unsigned int levelCount, const CResourceObject_Terrain* terrain,
                                 const CResourceObject_Heightmap& heightmap);

    unsigned int GetNumLevels() const { return static_cast<unsigned int>(LevelIndexBuffers.size()); }
    // Null past the levels or variants made.
    CIndexBuffer* GetLevelIndexBuffer(unsigned int level, unsigned int variant) const;
    // The indices written, which drawing uses (a buffer may hold more); 0 past the levels or variants made.
    unsigned int GetLevelIndexCount(unsigned int level, unsigned int variant) const;
    int GetSeenTerrainChangeCount() const { return SeenTerrainChangeCount; }
    int GetSeenHeightmapChangeCount() const { return SeenHeightmapChangeCount; }

    // Held for the chunk paths that fill them, released with the group.
    CVertexBuffer* SpareVertexBuffer = nullptr;
    CVertexBuffer* ShaderPathVertexBuffer = nullptr;
    std::vector<CIndexBuffer*> ShaderPathIndexBuffers;
    std::vector<CIndexBuffer*> SingleLevelIndexBuffers;
    std::vector<unsigned int> SingleLevelIndexCounts;

private:
    // Whether the terrain (when given) or the heightmap changed since last seen; takes the new counts when so.
    bool TakeChanges(const CResourceObject_Terrain* terrain, const CResourceObject_Heightmap& heightmap);

    int SeenTerrainChangeCount = -1;
    int SeenHeightmapChangeCount = -1;
    std::vector<CVariantBuffers> LevelIndexBuffers;
    std::vector<CVariantCounts> LevelIndexCounts;
};
