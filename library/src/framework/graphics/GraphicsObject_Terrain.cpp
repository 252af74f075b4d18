/*
 * Draws one rectangular chunk of a heightmap with a level of detail that depends on its distance
 * from the camera. RenderAtom regenerates vertices when the heightmap or terrain reports a new
 * change count, then draws in one of two ways: from the chunk's own vertices with an index list
 * that fits its neighbours' levels, or from a flat grid shared through the group and displaced by
 * the shader. Index buffers live in a CTerrainGroup, which chunks may share or which a chunk makes
 * for itself. Heightmap and tile range must be set before vertices can be generated.
 */
#include "framework/graphics/GraphicsObject_Terrain.h"

#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/IndexBuffer.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/math/Matrix.h"
#include "framework/math/RandomFraction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

// [SECTION] Vertex data entry
// [SECTION] Chunk links and lifetime
// [SECTION] Vertex data
// [SECTION] Level of detail and drawing
// [SECTION] Random tables and averaged height

// [SECTION] Vertex data entry

CGraphicsObject_Terrain::CTerrainVertexBufferData::~CTerrainVertexBufferData()
{
    Release();
}

// Taking the vertex buffer with exchange leaves null behind, so exactly one entry deletes it.
// Being noexcept lets the vector move entries when it grows.
CGraphicsObject_Terrain::CTerrainVertexBufferData::CTerrainVertexBufferData(CTerrainVertexBufferData&& other) noexcept
    : IndexBuffers(std::move(other.IndexBuffers)), IndexCounts(std::move(other.IndexCounts)),
      VertexBuffer(std::exchange(other.VertexBuffer, nullptr))
{
    other.IndexBuffers.clear();
    other.IndexCounts.clear();
}

CGraphicsObject_Terrain::CTerrainVertexBufferData&
CGraphicsObject_Terrain::CTerrainVertexBufferData::operator=(CTerrainVertexBufferData&& other) noexcept
{
    if (this != &other)
    {
        // The buffers held so far are freed first, since overwriting the raw pointers would leak
        // them. The self-assignment test is needed because this would otherwise free what is about
        // to be taken.
        Release();
        IndexBuffers = std::move(other.IndexBuffers);
        IndexCounts = std::move(other.IndexCounts);
        VertexBuffer = std::exchange(other.VertexBuffer, nullptr);
        other.IndexBuffers.clear();
        other.IndexCounts.clear();
    }
    return *this;
}

// Frees what the entry owns and leaves it empty, so it can be called again or the entry refilled.
void CGraphicsObject_Terrain::CTerrainVertexBufferData::Release()
{
    for (CIndexBuffer* buffer : IndexBuffers)
        delete buffer;
    IndexBuffers.clear();
    IndexCounts.clear();
    delete VertexBuffer;
    VertexBuffer = nullptr;
}

// [SECTION] Chunk links and lifetime

CGraphicsObject_Terrain::~CGraphicsObject_Terrain()
{
    VertexData.clear();
    Lightmap = nullptr;
    Terrain = nullptr;
}

CGraphicsObjectBase* CGraphicsObject_Terrain::Duplicate() const
{
    auto* copy = new CGraphicsObject_Terrain(Class_CGraphicsObjectBase.GetUniqueObjectName());
    CopyChunkTo(*copy);
    return copy;
}

// Vertex entries and the change counts seen so far are not passed on, so the copy has to generate
// its own vertices. Neighbours are copied as links: the copy refers to the same neighbouring
// chunks as the source, and those do not link back to it.
void CGraphicsObject_Terrain::CopyChunkTo(CGraphicsObject_Terrain& copy) const
{
    copy.CGraphicsObjectBase::operator=(*this);
    copy.Heightmap = Heightmap;
    copy.Terrain = Terrain;
    copy.Lightmap = Lightmap;
    copy.BoundsCentre = BoundsCentre;
    copy.BoundsRadius = BoundsRadius;
    copy.TwoPerMaterial = TwoPerMaterial;
    copy.X0 = X0;
    copy.Y0 = Y0;
    copy.Width = Width;
    copy.Height = Height;
    copy.LevelCount = LevelCount;
    copy.TerrainLevel = TerrainLevel;
    // An owned group dies with this chunk, so the copy makes its own.
    copy.Group = OwnedGroup ? nullptr : Group;
    copy.ViewLocalPosition = ViewLocalPosition;
    copy.ShaderPathSelector = ShaderPathSelector;
    std::copy(std::begin(Neighbours), std::end(Neighbours), std::begin(copy.Neighbours));
}

// Start and extent are counted in cells of the heightmap. Only the numbers are stored; existing
// vertices keep the old range until they are generated again.
void CGraphicsObject_Terrain::SetTileClipRange(unsigned int x0, unsigned int y0, unsigned int width,
                                               unsigned int height)
{
    X0 = x0;
    Y0 = y0;
    Width = width;
    Height = height;
}

// Expects the heightmap and the tile range to be set already: without a heightmap, generation
// returns at once.
void CGraphicsObject_Terrain::SetTerrainResource(CResourceObject_Terrain* terrain)
{
    Terrain = terrain;
    if (CSceneGraph* graph = GetSceneGraph())
        graph->ReattachGraphicsObject(*this);
    GenerateVertexBuffers();
}

// Links one way only, so the other chunk needs its own call. The index becomes the bit number in
// GetStitchVariant; indices from 4 up are ignored.
void CGraphicsObject_Terrain::SetNeighbour(unsigned int index, CGraphicsObject_Terrain* neighbour)
{
    if (index < 4)
        Neighbours[index] = neighbour;
}

// A group given from outside wins. Otherwise the chunk creates and owns one at first need, and
// Group then points into OwnedGroup, which is why CopyChunkTo must not hand that pointer on.
CTerrainGroup& CGraphicsObject_Terrain::UseGroup()
{
    if (!Group)
    {
        OwnedGroup = std::make_unique<CTerrainGroup>();
        Group = OwnedGroup.get();
    }
    return *Group;
}

// [SECTION] Vertex data

void CGraphicsObject_Terrain::GenerateVertexBuffers()
{
    if (!Heightmap)
        return;
    // A chunk without a terrain still gets one entry. Three materials give 3 entries, or 6 with
    // TwoPerMaterial; a terrain without materials gives none, and RenderAtom then stops at its
    // index test.
    size_t count = 1;
    if (const CResourceObject_Terrain* terrain = Terrain.Get())
        count = static_cast<size_t>(terrain->GetNumMaterials()) * (TwoPerMaterial ? 2 : 1);
    // Entries kept keep their buffers; the removed ones release theirs.
    VertexData.resize(count);
    for (unsigned int i = 0; i < VertexData.size(); ++i)
        GenerateVertexBuffer2(i);
}

unsigned int CGraphicsObject_Terrain::GetTextureSpan(unsigned int width, unsigned int height)
{
    // Finds the smallest power of two that is not below the longer side: 100 by 60 gives 128, 128
    // stays 128, and 0 gives 1. The 64-bit counter lets the loop end even for sides above 2^31,
    // where a 32-bit one would wrap to 0 and never get there.
    const unsigned int side = std::max(width, height);
    unsigned long long span = 1;
    while (span < side)
        span <<= 1;
    return static_cast<unsigned int>(span);
}

namespace
{
// The fraction, plus 1 on odd whole parts: a coordinate that runs 0 to 2 and
// starts again, so a texture mirrored in its wrap mode meets itself at every
// repeat.
float WrapTwo(float q)
{
    // 3.25 has the odd whole part 3 and gives 0.25 + 1 = 1.25, while 4.25 gives 0.25.
    const float whole = std::trunc(q);
    return (q - whole) + std::fmod(whole, 2.0f);
}
} // namespace

void CGraphicsObject_Terrain::FillVertices(const CResourceObject_Heightmap& heightmap, unsigned int x0, unsigned int y0,
                                           unsigned int width, unsigned int height, CVertexBuffer& buffer)
{
    FillVertices(heightmap, x0, y0, width, height, STexCoordRule(), buffer);
}

void CGraphicsObject_Terrain::FillVertices(const CResourceObject_Heightmap& heightmap, unsigned int x0, unsigned int y0,
                                           unsigned int width, unsigned int height, const STexCoordRule& rule,
                                           CVertexBuffer& buffer)
{
    const float cell = heightmap.GetHorizontalScale();
    const float vertical = heightmap.GetVerticalScale();
    // The span in samples; the cell size cancels out of x * cell / (span * cell),
    // which also keeps a grid without a cell size from dividing by zero.
    const float span = static_cast<float>(GetTextureSpan(heightmap.GetWidth(), heightmap.GetHeight()));
    if (!FitsIndices(width, height))
        return;
    buffer.Lock();
    // A range of cells needs one more vertex than cells in each direction: 16 by 16 cells take 17
    // * 17 = 289. The last column has the same x as the first column of a chunk that starts there,
    // so the two meet without a gap.
    buffer.Reallocate((width + 1) * (height + 1));
    CVertexBuffer::Iterator vertex = buffer.Begin();
    for (unsigned int r = 0; r <= height; ++r)
    {
        // Added in 64 bits so that a large start plus the offset cannot wrap around to a small
        // sample number.
        const unsigned long long y = static_cast<unsigned long long>(y0) + r;
        for (unsigned int c = 0; c <= width; ++c, ++vertex)
        {
            const unsigned long long x = static_cast<unsigned long long>(x0) + c;
            // Read clamped to the grid, so samples past it repeat the last ones.
            const int readX = static_cast<int>(std::min<unsigned long long>(x, heightmap.GetWidth()));
            const int readY = static_cast<int>(std::min<unsigned long long>(y, heightmap.GetHeight()));
            // Uses the unclamped x: on a grid 100 wide, sample 103 lies at 103 cells but repeats
            // the height of 100, so the surface runs on level past the edge.
            const float wx = static_cast<float>(x) * cell;
            const float wy = static_cast<float>(y) * cell;
            vertex.Position() = C3DVector(wx, wy, heightmap.GetHeight(readX, readY) * vertical);
            float* colour = vertex.Color<float>();
            colour[0] = colour[1] = colour[2] = colour[3] = 1.0f;
            float* base = vertex.TexCoord<float>(0);
            const float baseU = static_cast<float>(x) / span;
            base[0] = rule.WrapBase ? WrapTwo(baseU) : baseU;
            base[1] = static_cast<float>(y) / span;
            float* detail = vertex.TexCoord<float>(1);
            const float detailU = wx * rule.DetailScale;
            detail[0] = rule.WrapDetail ? WrapTwo(detailU) : detailU;
            detail[1] = wy * rule.DetailScale;
        }
    }
    buffer.Unlock();
}

// Derives the sphere from the ground rectangle alone: heights play no part and the centre has z =
// 0. For X0 = 32, a width and height of 16 and a cell of 2, hx is 16, the centre's x is 80 and the
// radius about 22.6. Limiting the extent to the grid keeps an oversized range from producing a
// huge sphere. The scene graph is told afterwards, because it works with the bounds.
void CGraphicsObject_Terrain::UpdateBounds(const CResourceObject_Heightmap& heightmap)
{
    const float cell = heightmap.GetHorizontalScale();
    const float hx = static_cast<float>(std::min(Width, heightmap.GetWidth())) * cell * 0.5f;
    const float hy = static_cast<float>(std::min(Height, heightmap.GetHeight())) * cell * 0.5f;
    BoundsCentre = C3DVector(static_cast<float>(X0) * cell + hx, static_cast<float>(Y0) * cell + hy, 0.0f);
    BoundsRadius = std::sqrt(hx * hx + hy * hy);
    if (CSceneGraph* graph = GetSceneGraph())
        graph->UpdateTransform(*this);
}

// Fills one entry for the stitched path and has the group build the index buffers for the levels
// of this width. The vertex buffer exists even when a later test returns, in which case it keeps
// its previous content or stays empty.
void CGraphicsObject_Terrain::GenerateVertexBuffer2(unsigned int index)
{
    if (index >= VertexData.size())
        return;
    CTerrainGroup& group = UseGroup();
    CTerrainVertexBufferData& entry = VertexData[index];
    if (!entry.VertexBuffer)
        entry.VertexBuffer = new CVertexBuffer(CVertexFormat(TerrainVertexFormat), VBOTYPE_Dynamic);
    const CResourceObject_Heightmap* heightmap = Heightmap.Get();
    if (!heightmap)
        return;
    // Chunk vertices are drawn with 16-bit indices; a range that needs more (such
    // as the unset one) is refused rather than filled with billions of vertices.
    if (!FitsIndices(Width, Height))
    {
        CLogOutput::Printf("ERROR: terrain chunk %s of %u x %u cells is too large "
                           "to draw; its vertices stay empty\n",
                           GetName().GetString().c_str(), Width, Height);
        return;
    }
    UpdateBounds(*heightmap);
    FillVertices(*heightmap, X0, Y0, Width, Height, *entry.VertexBuffer);
    group.BuildLevelBuffers(Width, LevelCount, Terrain.Get(), *heightmap);
}

const CResourceObject_TerrainMaterial* CGraphicsObject_Terrain::GetEntryMaterial(unsigned int index) const
{
    if (index >= VertexData.size() || !Heightmap || !Terrain)
        return nullptr;
    // Entries 2n and 2n + 1 share material n, so entry 5 maps to material 2.
    return Terrain->GetMaterial(index / 2);
}

// Unlike GenerateVertexBuffer2, this needs a terrain material for the entry. It scales the detail
// texture by that material's tile size, lets both coordinates run on without wrapping, and asks
// the group for single-level index buffers.
void CGraphicsObject_Terrain::GenerateVertexBuffer(unsigned int index)
{
    const CResourceObject_TerrainMaterial* material = GetEntryMaterial(index);
    if (!material)
        return;
    const CResourceObject_Heightmap& heightmap = *Heightmap;
    CTerrainGroup& group = UseGroup();
    CTerrainVertexBufferData& entry = VertexData[index];
    if (!entry.VertexBuffer)
        entry.VertexBuffer = new CVertexBuffer(CVertexFormat(TerrainVertexFormat), VBOTYPE_Dynamic);
    if (!FitsIndices(Width, Height))
    {
        CLogOutput::Printf("ERROR: terrain chunk %s of %u x %u cells is too large "
                           "to draw; its vertices stay empty\n",
                           GetName().GetString().c_str(), Width, Height);
        return;
    }
    UpdateBounds(heightmap);
    STexCoordRule rule;
    rule.WrapBase = false;
    rule.WrapDetail = false;
    // A tile size of 0 would spread the detail texture to infinity.
    const float tile = material->GetTextureTileSize();
    // With a tile size of 8, a vertex at x = 20 gets the detail coordinate 2.5.
    rule.DetailScale = tile != 0.0f ? 1.0f / tile : 0.0f;
    FillVertices(heightmap, X0, Y0, Width, Height, rule, *entry.VertexBuffer);
    group.BuildSingleLevelBuffers(Width, LevelCount, Terrain.Get(), heightmap);
}

// Prepares the flat grid for the shader-displaced path. The buffers belong to the group, and
// RenderAtom chooses its path by whether the grid exists, so one call switches every chunk that
// shares the group. A later call keeps the buffers and refills them.
void CGraphicsObject_Terrain::GenerateShaderTerrainVertexBuffer(unsigned int index)
{
    if (!GetEntryMaterial(index))
        return;
    if (!CTerrainGroup::HasLevel(Width, 0))
    {
        CLogOutput::Printf("ERROR: terrain chunk %s of %u cells has no shader-displaced grid\n",
                           GetName().GetString().c_str(), Width);
        return;
    }
    CTerrainGroup& group = UseGroup();
    if (!group.ShaderPathVertexBuffer)
    {
        group.ShaderPathVertexBuffer = new CVertexBuffer(CVertexFormat(VFF_Position), VBOTYPE_Dynamic);
        for (CIndexBuffer* buffer : group.ShaderPathIndexBuffers)
            delete buffer;
        // The old index buffers were deleted just above, so the pointers must be overwritten here
        // before anything reads them. Each variant then gets a buffer, filled or not.
        group.ShaderPathIndexBuffers.assign(CTerrainGroup::NumVariants, nullptr);
        for (CIndexBuffer*& buffer : group.ShaderPathIndexBuffers)
            buffer = new CIndexBuffer(VBOTYPE_Dynamic);
    }
    group.BuildSingleLevelBuffers(Width, LevelCount, Terrain.Get(), *Heightmap);
    CVertexBuffer& grid = *group.ShaderPathVertexBuffer;
    grid.Lock();
    grid.Reallocate((Width + 1) * (Width + 1));
    CVertexBuffer::Iterator vertex = grid.Begin();
    // Centred on the origin, in cells: a width of 16 runs from -8 to 8 in both directions. The
    // grid is square and takes its side from Width alone.
    const float half = static_cast<float>(Width) * 0.5f;
    for (unsigned int r = 0; r <= Width; ++r)
        for (unsigned int c = 0; c <= Width; ++c, ++vertex)
            vertex.Position() = C3DVector(static_cast<float>(c) - half, static_cast<float>(r) - half, 0.0f);
    grid.Unlock();
    // The displaced draw takes the buffer's size as its count, so every list is padded to the same size with
    // degenerate triangles.
    const unsigned int bound = 6 * Width * Width;
    std::vector<uint16_t> indices;
    for (unsigned int variant = 0; variant <= 8; ++variant)
    {
        CTerrainGroup::BuildListIndices(Width, 0, variant, indices);
        CIndexBuffer& buffer = *group.ShaderPathIndexBuffers[variant];
        buffer.Lock();
        buffer.Reallocate(bound);
        uint16_t* out = buffer.GetIndexPtr(0);
        // Zeroes everything first; what the shorter list copied next does not cover stays as
        // triangles 0, 0, 0, which have no area.
        std::fill(out, out + bound, uint16_t(0));
        std::copy(indices.begin(), indices.begin() + std::min<size_t>(indices.size(), bound), out);
        buffer.Unlock();
    }
}

// [SECTION] Level of detail and drawing

unsigned int CGraphicsObject_Terrain::GetLevelForOffset(const C3DVector& offset, float size, unsigned int levelCount)
{
    if (levelCount == 0)
        return 0;
    const unsigned int last = levelCount - 1;
    // Written as a negated comparison so that a NaN size is caught together with zero and negative
    // ones; all of them get the coarsest level.
    if (!(size > 0.0f))
        return last;
    unsigned int level = 0;
    for (float d : {offset.X, offset.Y, offset.Z})
    {
        // Counts whole chunk sizes along each axis and lets the largest decide. With size 32, the
        // offset (70, -100, 10) gives 2, 3 and 0, hence level 3; if there are only three levels,
        // the result is the last one, 2.
        const float q = std::fabs(std::trunc(d / size));
        // Compared before the conversion: a far or non-finite quotient is the last level.
        if (!(q < static_cast<float>(last)))
            return last;
        level = std::max(level, static_cast<unsigned int>(q));
    }
    return level;
}

unsigned int CGraphicsObject_Terrain::GetVariantForCoarserSides(unsigned int sides)
{
    // Indexed by the set of coarser sides, bit n for side n.
    static const unsigned char Variants[16] = {0, 1, 2, 1, 3, 5, 7, 10, 4, 6, 8, 9, 3, 11, 12, 13};
    // The mask keeps the index inside the 16 entries whatever other bits are set.
    return Variants[sides & 15u];
}

// Measures from the camera to the chunk's centre, height included. Without a heightmap the chunk
// size is 0, which GetLevelForOffset answers with the last level.
unsigned int CGraphicsObject_Terrain::GetDesiredLODLevel(const CClientView& view, const CSceneAtom* atom) const
{
    const C3DVector translation = atom ? atom->GetTransform().GetTranslation() : C3DVector();
    const C3DVector offset = BoundsCentre + translation - view.GetPosition();
    const float cell = Heightmap ? Heightmap->GetHorizontalScale() : 0.0f;
    return GetLevelForOffset(offset, static_cast<float>(Width) * cell, LevelCount);
}

unsigned int CGraphicsObject_Terrain::GetStitchVariant(const CClientView& view, const CSceneAtom* atom) const
{
    const unsigned int level = GetDesiredLODLevel(view, atom);
    unsigned int sides = 0;
    // Only the finer chunk of a pair adapts its edge, so a shared edge is never adjusted from both
    // sides. With this chunk at level 1 and neighbours 0 and 3 at level 2, sides is 1 + 8 = 9.
    // Neighbours are measured with this chunk's atom, so linked chunks are expected to share its
    // translation.
    for (unsigned int i = 0; i < 4; ++i)
        if (Neighbours[i] && level < Neighbours[i]->GetDesiredLODLevel(view, atom))
            sides |= 1u << i;
    return GetVariantForCoarserSides(sides);
}

void CGraphicsObject_Terrain::GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom>>& atoms)
{
    atoms.push_back(new CSceneAtom(*this, GetOwnerView(), GetMaterial(0), 0));
    AtomsMade = 1;
}

void CGraphicsObject_Terrain::CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const
{
    sphere.Centre = BoundsCentre + (atom ? atom->GetTransform().GetTranslation() : C3DVector());
    sphere.Radius = BoundsRadius;
}

void CGraphicsObject_Terrain::RenderAtom(const CClientView& view, const CSceneAtom* atom, bool)
{
    const CResourceObject_Material* material = GetAtomMaterial(atom);
    const CResourceObject_Heightmap* heightmap = Heightmap.Get();
    if (!heightmap)
        return;
    const CResourceObject_Terrain* terrain = Terrain.Get();
    if (terrain && AtomsMade != terrain->GetNumMaterials())
        if (CSceneGraph* graph = GetSceneGraph())
            graph->ReattachGraphicsObject(*this);
    CTerrainGroup& group = UseGroup();
    const int heightmapChanges = static_cast<int>(heightmap->GetChangeCount());
    // A count of -1 marks a chunk that has not yet generated vertices in a draw. After that, a new
    // count from either resource triggers the rebuild, so edits to heights or terrain show at the
    // next draw.
    if (SeenTerrainChangeCount == -1 || (terrain && SeenTerrainChangeCount != terrain->GetChangeCount()) ||
        SeenHeightmapChangeCount != heightmapChanges)
    {
        GenerateVertexBuffers();
        // Without a terrain the heightmap's count is stored instead, which leaves the -1 state and
        // prevents a rebuild at every draw.
        SeenTerrainChangeCount = terrain ? terrain->GetChangeCount() : heightmapChanges;
        SeenHeightmapChangeCount = heightmapChanges;
    }
    const unsigned int index = atom ? atom->GetIndex() : 0;
    if (index >= VertexData.size())
        return;
    if (group.ShaderPathVertexBuffer)
        RenderShaderDisplaced(view, material, *heightmap, group);
    else if (VertexData[index].VertexBuffer)
        RenderStitched(view, atom, material, *heightmap, group, *VertexData[index].VertexBuffer);
    // Unbinds the chunk's buffers so that later draws do not start out with them.
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(nullptr);
}

void CGraphicsObject_Terrain::RenderStitched(const CClientView& view, const CSceneAtom* atom,
                                             const CResourceObject_Material* material,
                                             const CResourceObject_Heightmap& heightmap, CTerrainGroup& group,
                                             CVertexBuffer& vertices)
{
    const unsigned int level = GetDesiredLODLevel(view, atom);
    const unsigned int variant = GetStitchVariant(view, atom);
    if (material)
        CClientRenderer::SetMaterial(*material);
    static const CIndexedString TerrainHeightName(CString("TerrainHeight"), CIndexedString::NoNumber);
    // Heights from 10 to 50 with a vertical scale of 0.5 give a range of 20, so the shader
    // receives 50 * 0.5 * 1.5 = 37.5 and 1 / 20 = 0.05.
    const float vertical = heightmap.GetVerticalScale();
    const float range = (heightmap.GetMaxHeight() - heightmap.GetMinHeight()) * vertical;
    // A flat grid or one without vertical scale has no range to divide by.
    CClientRenderer::SetShaderVariable(TerrainHeightName, C4DVector(heightmap.GetMaxHeight() * vertical * 1.5f,
                                                                    range != 0.0f ? 1.0f / range : 0.0f, 0.0f, 0.0f));
    const unsigned int count = group.GetLevelIndexCount(level, variant);
    CIndexBuffer* indices = group.GetLevelIndexBuffer(level, variant);
    CClientRenderer::SetVertexBuffer(&vertices, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(indices);
    if (indices && count >= 3)
    {
        // The variant decides how the indices are read: 12 indices make 10 triangles as a strip
        // but 4 as a list.
        if (CTerrainGroup::GetPrimitiveType(variant) == PRIMITIVE_TriangleStrip)
            CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleStrip, 0, count - 2);
        else
            CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 0, count / 3);
    }
}

void CGraphicsObject_Terrain::RenderShaderDisplaced(const CClientView& view, const CResourceObject_Material* material,
                                                    const CResourceObject_Heightmap& heightmap, CTerrainGroup& group)
{
    static const CIndexedString TerrainCenterName(CString("TerrainCenter"), CIndexedString::NoNumber);
    static const CIndexedString EyePosName(CString("EyePos"), CIndexedString::NoNumber);
    // Levels past the float exponent would only make the sphere infinite.
    const float e = std::ldexp(1.0f, static_cast<int>(std::min(TerrainLevel, 64u)));
    const float cell = heightmap.GetHorizontalScale();
    const C3DVector p = Position;
    const C3DVector q = view.GetPosition() - p;
    // The camera snapped to 16-cell steps, in cells; a grid without a cell size has nowhere to snap to.
    const float snap = 16.0f * cell;
    // With a cell of 2 the step is 32 units: a camera at 70 gives floor(70 / 32) * 16 = 32 cells,
    // or 64 units. The value therefore changes only after 16 cells of travel. Using floor keeps
    // the steps even on the negative side too.
    const float fx = snap != 0.0f ? std::floor(q.X / snap) * 16.0f : 0.0f;
    const float fy = snap != 0.0f ? std::floor(q.Y / snap) * 16.0f : 0.0f;
    const float localX = cell != 0.0f ? ViewLocalPosition.X / cell : 0.0f;
    const float localY = cell != 0.0f ? ViewLocalPosition.Y / cell : 0.0f;
    const C4DVector centre(fx + localX, fy + localY, e * cell, heightmap.GetMaxHeight() - heightmap.GetMinHeight());
    if (material)
        CClientRenderer::SetMaterial(*material);
    const float w = static_cast<float>(Width), h = static_cast<float>(Height);
    const C3DVector sphereCentre = C3DVector(fx * cell, fy * cell, q.Z / 16.0f) + p;
    const float radius = e * cell * std::sqrt(2.0f * w * w + h * h);
    // Skips the draw once the sphere lies wholly behind one frustum plane. At e = 2, a cell of 2
    // and 16 by 16 cells, the radius is 4 * sqrt(768), about 111.
    for (const CPlane& plane : view.GetFrustum().Planes)
        if (plane.GetSignedDistance(sphereCentre) < -radius)
            return;
    CClientRenderer::SetWorldMatrix(CMatrix4::TranslationMatrix(p + ViewLocalPosition));
    // Has to come before the two assignments below, which it would otherwise wipe out.
    CClientRenderer::ClearShaderVariables();
    CClientRenderer::SetShaderVariable(EyePosName, C4DVector(fx * cell, fy * cell, e, 0.0f));
    CClientRenderer::SetShaderVariable(TerrainCenterName, centre);
    // A selector past the end of the list yields null, and nothing is drawn.
    CIndexBuffer* indices =
        ShaderPathSelector < group.ShaderPathIndexBuffers.size() ? group.ShaderPathIndexBuffers[ShaderPathSelector]
                                                                 : nullptr;
    CClientRenderer::SetVertexBuffer(group.ShaderPathVertexBuffer, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(indices);
    if (indices && indices->GetSize() >= 3)
        CClientRenderer::DrawIndexedPrimitive(PRIMITIVE_TriangleList, 0, indices->GetSize() / 3);
}

// [SECTION] Random tables and averaged height

float CGraphicsObject_Terrain::TerrainRandomScales[NumRandomNumbers] = {};
int CGraphicsObject_Terrain::TerrainRandomInts[NumRandomNumbers] = {};
float CGraphicsObject_Terrain::TerrainRandomOffsets[NumRandomNumbers] = {};
bool CGraphicsObject_Terrain::TerrainDoneRandomNumbers = false;

// Fills the tables shared by all chunks once; later calls return at once and keep the values. A
// fraction of 0.5 gives scale 1 and offset 0, while fractions from 0 to 1 span scales of 0.75 to
// 1.25 and offsets of 0.25 down to -0.25.
void CGraphicsObject_Terrain::InitRandomNumbers()
{
    if (TerrainDoneRandomNumbers)
        return;
    for (unsigned int i = 0; i < NumRandomNumbers; ++i)
    {
        TerrainRandomScales[i] =
            0.75f + (::RandomFraction()) * 0.5f;
        TerrainRandomInts[i] = RandomInteger();
        TerrainRandomOffsets[i] =
            0.25f + (::RandomFraction()) * -0.5f;
    }
    TerrainDoneRandomNumbers = true;
}

float GET_AVERAGED_HEIGHT(const CResourceObject_Heightmap* heightmap, int x, int y, int step)
{
    if (!heightmap)
        return 0.0f;
    if (step <= 0)
        return heightmap->GetHeight(x, y);
    // Rounds down to the corner of the coarse cell: with step 4, the point (5, 6) lies in the cell
    // at (4, 4), with fx = 0.25 and fy = 0.5.
    const int cx = step * (x / step);
    const int cy = step * (y / step);
    const float h00 = heightmap->GetHeight(cx, cy);
    const float h01 = heightmap->GetHeight(cx, cy + step);
    const float h10 = heightmap->GetHeight(cx + step, cy);
    const float h11 = heightmap->GetHeight(cx + step, cy + step);
    const float qx = static_cast<float>(x) / static_cast<float>(step);
    const float qy = static_cast<float>(y) / static_cast<float>(step);
    const float fx = qx - std::trunc(qx);
    const float fy = qy - std::trunc(qy);
    // The cell is split into two triangles along the diagonal fx + fy = 1. For that point 0.5 >
    // 0.25 holds, so corners h00 = 10, h10 = 14 and h01 = 12 give 10 + 4 * 0.25 + 2 * 0.5 = 12. On
    // the diagonal both formulas give the same height, so there is no step between the halves.
    if (1.0f - fy > fx)
        return h00 + (h10 - h00) * fx + (h01 - h00) * fy;
    return h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fy) * (h10 - h11);
}
