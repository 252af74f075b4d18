/*
 * Generates the indices that draw a square terrain chunk at several levels of detail and keeps
 * them in buffers the group owns. Level n steps 2 to the power n vertices at a time. The level
 * buffers have a variant per set of stitched sides, where a border drops its odd vertices to meet
 * a neighbour of twice the step; the single-level buffers keep a full-detail border instead and
 * need no variants. CIndexWriter produces the indices, the static Build functions pick its method,
 * and the buffer builders upload the result when TakeChanges sees new counts or the buffers were
 * just made.
 */
#include "framework/graphics/TerrainGroup.h"

#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/graphics/ResourceObject_Terrain.h"

#include <algorithm>

namespace
{
// Stitched sides of each variant, bit n for side n.
const unsigned int StitchedSides[CTerrainGroup::NumVariants] = {0x0, 0x1, 0x2, 0x4, 0x8, 0x5, 0x9,
                                                                0x6, 0xa, 0xb, 0x7, 0xd, 0xe, 0xf};

// Writes vertex indices of one chunk at one step.
class CIndexWriter
{
public:
    // The width counts cells, so a row has width + 1 vertices. Output is appended to the caller's
    // vector, which the Build functions clear first.
    CIndexWriter(unsigned int width, unsigned int step, std::vector<uint16_t>& indices)
        : W(width), S(step), Indices(indices)
    {
    }

    // Vertices are numbered row by row: with W = 16, row 2 column 3 is 2 * 17 + 3 = 37. The cast
    // needs (W + 1) squared to be at most 65536, which the Build functions test before they create
    // a writer.
    void Emit(unsigned int r, unsigned int c) { Indices.push_back(static_cast<uint16_t>(r * (W + 1) + c)); }
    void Triangle(unsigned int r0, unsigned int c0, unsigned int r1, unsigned int c1, unsigned int r2, unsigned int c2)
    {
        Emit(r0, c0);
        Emit(r1, c1);
        Emit(r2, c2);
    }

    // Whether the vertex lies on one of the sides at an odd multiple of the step along it.
    bool OnOddVertexOf(unsigned int sides, unsigned int r, unsigned int c) const
    {
        // With S = 2, vertex (0, 6) lies on side 0 and 6 / 2 = 3 is odd, so a stitched side 0 must
        // not use it. Corners never count as odd, because stitched widths are a multiple of 2 * S.
        const bool oddColumn = (c / S) % 2 == 1, oddRow = (r / S) % 2 == 1;
        return ((sides & 1) && r == 0 && oddColumn) || ((sides & 2) && r == W && oddColumn) ||
               ((sides & 4) && c == 0 && oddRow) || ((sides & 8) && c == W && oddRow);
    }

    // A fan triangle of one stitched side, left out when it uses an odd vertex of another stitched side.
    void FanTriangle(unsigned int others, const unsigned int (&v)[6])
    {
        // The array holds three row and column pairs. Where two stitched sides meet, a narrow
        // triangle of one fan would touch the other side's odd vertex. Dropping it leaves the
        // corner cell to the two wide triangles, which at the first corner share the edge from (0,
        // 0) to (s, s).
        for (int k = 0; k < 6; k += 2)
            if (OnOddVertexOf(others, v[k], v[k + 1]))
                return;
        Triangle(v[0], v[1], v[2], v[3], v[4], v[5]);
    }

    // A triangle turned counter-clockwise seen from +z (columns along x, rows along y); a degenerate one is dropped.
    void CounterClockwise(unsigned int r0, unsigned int c0, unsigned int r1, unsigned int c1, unsigned int r2,
                          unsigned int c2)
    {
        // Signed 64-bit differences, since 1 - 5 would wrap in unsigned arithmetic and spoil the
        // sign test.
        const long long cross = (static_cast<long long>(c1) - c0) * (static_cast<long long>(r2) - r0) -
                                (static_cast<long long>(r1) - r0) * (static_cast<long long>(c2) - c0);
        if (cross > 0)
            Triangle(r0, c0, r1, c1, r2, c2);
        else if (cross < 0)
            Triangle(r0, c0, r2, c2, r1, c1);
    }

    void Strip();
    void List(unsigned int sides);
    void StitchedStrip();
    void Cells();
    void InnerGridWithRing();

private:
    unsigned int W, S;
    std::vector<uint16_t>& Indices;
};

void CIndexWriter::Strip()
{
    // A row of cells is a zigzag of W / S + 1 vertex pairs. W = 16 and S = 4 give 4 rows of 10
    // indices and 3 joins of 2, so 46.
    for (unsigned int r = 0; r + S <= W; r += S)
    {
        if (r > 0)
        {
            // Repeats the last vertex of the previous row and the first of the next, so the
            // joining triangles have no area. Adding two keeps the count even, and with it the
            // winding of the next row.
            Emit(r - S, W);
            Emit(r + S, 0);
        }
        for (unsigned int c = 0; c <= W; c += S)
        {
            Emit(r + S, c);
            Emit(r, c);
        }
    }
}

void CIndexWriter::List(unsigned int sides)
{
    for (unsigned int r = 0; r + S <= W; r += S)
        for (unsigned int c = 0; c + S <= W; c += S)
        {
            // Border cells of a stitched side are left to the fans below; writing them here too
            // would cover them twice and bring the odd vertices back.
            if (((sides & 1) && r == 0) || ((sides & 2) && r == W - S) || ((sides & 4) && c == 0) ||
                ((sides & 8) && c == W - S))
                continue;
            Triangle(r, c, r + S, c + S, r + S, c);
            Triangle(r, c, r, c + S, r + S, c + S);
        }
    const unsigned int s = S;
    for (unsigned int side = 0; side < 4; ++side)
    {
        if (!(sides & (1u << side)))
            continue;
        const unsigned int others = sides & ~(1u << side);
        // A fan spans two cells and skips border vertex k + s. With one stitched side, W = 8 and S
        // = 1, four fans of 3 triangles replace 8 cells of 2: 12 triangles instead of 16.
        for (unsigned int k = 0; k + 2 * s <= W; k += 2 * s)
        {
            if (side == 0)
            {
                // The middle triangle is the wide one, from k to k + 2s on the border with its tip
                // on the inner row. The other sides use the same shape, with vertex orders that
                // keep it counter-clockwise.
                FanTriangle(others, {0, k, s, k + s, s, k});
                FanTriangle(others, {0, k, 0, k + 2 * s, s, k + s});
                FanTriangle(others, {0, k + 2 * s, s, k + 2 * s, s, k + s});
            }
            else if (side == 1)
            {
                FanTriangle(others, {W - s, k, W - s, k + s, W, k});
                FanTriangle(others, {W - s, k + s, W, k + 2 * s, W, k});
                FanTriangle(others, {W - s, k + s, W - s, k + 2 * s, W, k + 2 * s});
            }
            else if (side == 2)
            {
                FanTriangle(others, {k, 0, k + s, s, k + 2 * s, 0});
                FanTriangle(others, {k, 0, k, s, k + s, s});
                FanTriangle(others, {k + s, s, k + 2 * s, s, k + 2 * s, 0});
            }
            else
            {
                FanTriangle(others, {k, W - s, k, W, k + s, W - s});
                FanTriangle(others, {k, W, k + 2 * s, W, k + s, W - s});
                FanTriangle(others, {k + s, W - s, k + 2 * s, W, k + 2 * s, W - s});
            }
        }
    }
}

void CIndexWriter::Cells()
{
    // The step is ignored here. The diagonal runs from (r, c + 1) to (r + 1, c), the opposite way
    // to the one in List.
    for (unsigned int r = 0; r < W; ++r)
        for (unsigned int c = 0; c < W; ++c)
        {
            Triangle(r, c, r, c + 1, r + 1, c);
            Triangle(r, c + 1, r + 1, c + 1, r + 1, c);
        }
}

void CIndexWriter::InnerGridWithRing()
{
    // The inner grid's lines: 1, 1 + s, ... and W - 1 last, however far the step falls short of it.
    std::vector<unsigned int> lines;
    for (unsigned int line = 1; line < W - 1; line += S)
        lines.push_back(line);
    lines.push_back(W - 1);
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        for (size_t j = 0; j + 1 < lines.size(); ++j)
        {
            const unsigned int r = lines[i], r1 = lines[i + 1], c = lines[j], c1 = lines[j + 1];
            Triangle(r, c, r, c1, r1, c);
            Triangle(r, c1, r1, c1, r1, c);
        }
    // Each side of the ring: every border cell fans to the inner line's start, and the inner segment closes on its
    // far end. Rows and columns are swapped for sides 2 and 3.
    for (unsigned int side = 0; side < 4; ++side)
    {
        const unsigned int border = side == 0 || side == 2 ? 0 : W;
        const unsigned int inner = side == 0 || side == 2 ? 1 : W - 1;
        const bool rows = side < 2;
        auto triangle = [&](unsigned int a0, unsigned int b0, unsigned int a1, unsigned int b1, unsigned int a2,
                            unsigned int b2) {
            if (rows)
                CounterClockwise(a0, b0, a1, b1, a2, b2);
            else
                CounterClockwise(b0, a0, b1, a1, b2, a2);
        };
        for (size_t j = 0; j + 1 < lines.size(); ++j)
        {
            // For the segment 1 to 5, four triangles join border vertices 1 to 5 to inner vertex
            // 1; the one after the loop joins border vertex 5 to the inner edge 1 to 5.
            for (unsigned int k = lines[j]; k < lines[j + 1]; ++k)
                triangle(border, k, border, k + 1, inner, lines[j]);
            triangle(border, lines[j + 1], inner, lines[j + 1], inner, lines[j]);
        }
    }
    // The corner cells.
    for (unsigned int r : {0u, W - 1})
        for (unsigned int c : {0u, W - 1})
        {
            // The ring covers 1 to W - 1, which leaves the corners over. With W = 2 there is a
            // single line and no ring, and these four cells are the whole chunk.
            Triangle(r, c, r, c + 1, r + 1, c);
            Triangle(r, c + 1, r + 1, c + 1, r + 1, c);
        }
}

// All four sides stitched as one strip: the row-0 fans, the inner bands, the row-W fans, the column-0 fans and the
// column-W fans, joined by repeated vertices.
void CIndexWriter::StitchedStrip()
{
    // Strip triangles alternate in winding, so the number of indices before a part decides which
    // way it faces. The repeats hide the joins and also set that parity: sides 0 and 3 start at an
    // even position, their mirror images 1 and 2 at an odd one. Adding or removing a single Emit
    // flips the faces that follow.
    const unsigned int s = S;
    // Side 0.
    Emit(0, 0);
    // The doubled corner moves the first wide triangle, (0, 0), (s, s), (0, 2s), to an odd
    // position, where the strip's reversed order makes it counter-clockwise.
    Emit(0, 0);
    for (unsigned int k = 0; k + 2 * s <= W; k += 2 * s)
    {
        if (k > 0)
        {
            Emit(s, k);
            Emit(0, k);
        }
        Emit(s, k + s);
        Emit(0, k + 2 * s);
        if (k + 2 * s != W)
        {
            // Adds the narrow triangle on the far side of the fan, then repeats its vertex to lead
            // into the next one. The last fan goes without, since (s, W) is an odd vertex of side
            // 3.
            Emit(s, k + 2 * s);
            Emit(s, k + 2 * s);
        }
    }
    // One repeat, not two: with W = 8 and s = 1 the fans end after 23 indices, and the doubled
    // first vertex of the band puts its zigzag at position 24, even as in Strip.
    Emit(0, W);
    // The inner bands.
    for (unsigned int r = s; r + 2 * s <= W; r += s)
    {
        // The bands cover rows and columns s to W - s. A vertex doubled at both ends adds two
        // indices, so the parity carries over from band to band.
        Emit(r + s, s);
        for (unsigned int c = s; c + s <= W; c += s)
        {
            Emit(r + s, c);
            Emit(r, c);
        }
        Emit(r, W - s);
    }
    Emit(W - 2 * s, W - s);
    Emit(W - 2 * s, W - s);
    // Side 1.
    Emit(W, 0);
    Emit(W, 0);
    for (unsigned int k = 0; k + 2 * s <= W; k += 2 * s)
    {
        if (k > 0)
        {
            Emit(W - s, k);
            Emit(W, k);
        }
        Emit(W - s, k + s);
        Emit(W, k + 2 * s);
        if (k + 2 * s != W)
        {
            Emit(W - s, k + 2 * s);
            Emit(W - s, k + 2 * s);
        }
    }
    // Two repeats keep this part's length even, so side 2 starts at an odd position as side 1 did.
    Emit(W, W);
    Emit(W, W);
    // Side 2.
    Emit(0, 0);
    Emit(0, 0);
    for (unsigned int k = 0; k + 2 * s <= W; k += 2 * s)
    {
        if (k > 0)
        {
            Emit(k, s);
            Emit(k, 0);
        }
        Emit(k + s, s);
        Emit(k + 2 * s, 0);
        if (k + 2 * s != W)
        {
            Emit(k + 2 * s, s);
            Emit(k + 2 * s, s);
        }
    }
    // A single repeat makes this part's length odd and brings side 3 to an even position.
    Emit(W, 0);
    // Side 3.
    Emit(0, W);
    Emit(0, W);
    for (unsigned int k = 0; k + 2 * s <= W; k += 2 * s)
    {
        if (k > 0)
        {
            Emit(k, W - s);
            Emit(k, W);
        }
        Emit(k + s, W - s);
        Emit(k + 2 * s, W);
        if (k + 2 * s != W)
        {
            Emit(k + 2 * s, W - s);
            Emit(k + 2 * s, W - s);
        }
    }
}
} // namespace

CTerrainGroup::~CTerrainGroup()
{
    // The group owns these buffers. Deleting a null pointer does nothing, so one that was not
    // created needs no test.
    delete SpareVertexBuffer;
    delete ShaderPathVertexBuffer;
    for (CIndexBuffer* buffer : ShaderPathIndexBuffers)
        delete buffer;
    for (CIndexBuffer* buffer : SingleLevelIndexBuffers)
        delete buffer;
    for (CVariantBuffers& level : LevelIndexBuffers)
        for (CIndexBuffer* buffer : level)
            delete buffer;
}

unsigned int CTerrainGroup::GetStitchedSides(unsigned int variant)
{
    // An unknown variant reads as unstitched, the same answer as variant 0.
    return variant < NumVariants ? StitchedSides[variant] : 0u;
}

EPrimitiveType CTerrainGroup::GetPrimitiveType(unsigned int variant)
{
    // Must agree with the choice in BuildIndices. Output of BuildListIndices is a triangle list
    // for 0 and 13 too, so this answer does not apply to it.
    return variant == 0 || variant == 13 ? PRIMITIVE_TriangleStrip : PRIMITIVE_TriangleList;
}

bool CTerrainGroup::HasLevel(unsigned int width, unsigned int level)
{
    if (level >= 16)
        return false;
    const unsigned int step = 1u << level;
    // Fans need cells in pairs, and the strip needs at least two fans a side. Width 16 has levels
    // 0 to 2: at level 3 the step is 8 and 16 / 8 = 2 is below 4. Width 256 has none, as 257 * 257
    // is over 65536.
    return width % (2 * step) == 0 && width / step >= 4 &&
           (static_cast<unsigned long long>(width) + 1) * (width + 1) <= 0x10000ull;
}

void CTerrainGroup::BuildIndices(unsigned int width, unsigned int level, unsigned int variant,
                                 std::vector<uint16_t>& indices)
{
    indices.clear();
    if (variant >= NumVariants || !HasLevel(width, level))
        return;
    CIndexWriter writer(width, 1u << level, indices);
    if (variant == 0)
        writer.Strip();
    else if (variant == 13)
        writer.StitchedStrip();
    else
        writer.List(StitchedSides[variant]);
}

bool CTerrainGroup::BuildLevelBuffers(unsigned int width, unsigned int levelCount,
                                      const CResourceObject_Terrain* terrain, const CResourceObject_Heightmap& heightmap)
{
    // The level count matters only while the buffers are being made; later calls refill the
    // existing ones. In the test below TakeChanges stands first so that it records the counts even
    // on the first build; otherwise the next call would fill everything again.
    const bool made = LevelIndexBuffers.empty();
    if (made)
    {
        LevelIndexBuffers.resize(levelCount);
        LevelIndexCounts.resize(levelCount);
        for (unsigned int level = 0; level < levelCount; ++level)
        {
            for (CIndexBuffer*& buffer : LevelIndexBuffers[level])
                buffer = new CIndexBuffer(VBOTYPE_Dynamic);
            LevelIndexCounts[level].fill(0);
        }
    }
    // Buffers made after the single-level ones took the counts would otherwise stay empty.
    if (!TakeChanges(terrain, heightmap) && !made)
        return false;
    std::vector<uint16_t> indices;
    for (unsigned int level = 0; level < LevelIndexBuffers.size(); ++level)
        for (unsigned int variant = 0; variant < NumVariants; ++variant)
        {
            // A level the width can't have gives an empty list, which is stored with a count of 0.
            BuildIndices(width, level, variant, indices);
            CIndexBuffer& buffer = *LevelIndexBuffers[level][variant];
            buffer.Lock();
            buffer.Reallocate(static_cast<unsigned int>(indices.size()));
            // The pointer is fetched after Reallocate, so that it belongs to the storage of the
            // new size.
            std::copy(indices.begin(), indices.end(), buffer.GetIndexPtr(0));
            buffer.Unlock();
            // Counted in indices, because the strip variants do not divide into threes; the
            // single-level counts are in triangles.
            LevelIndexCounts[level][variant] = static_cast<unsigned int>(indices.size());
        }
    return true;
}

bool CTerrainGroup::TakeChanges(const CResourceObject_Terrain* terrain, const CResourceObject_Heightmap& heightmap)
{
    const int heightmapChanges = static_cast<int>(heightmap.GetChangeCount());
    // A null terrain takes no part in the comparison, and its last seen count stays as it was.
    const bool terrainChanged = terrain && terrain->GetChangeCount() != SeenTerrainChangeCount;
    if (!terrainChanged && heightmapChanges == SeenHeightmapChangeCount)
        return false;
    // The level and the single-level builders share these counts, so a change is reported once, to
    // whichever asks first.
    if (terrain)
        SeenTerrainChangeCount = terrain->GetChangeCount();
    SeenHeightmapChangeCount = heightmapChanges;
    return true;
}

void CTerrainGroup::BuildListIndices(unsigned int width, unsigned int level, unsigned int variant,
                                     std::vector<uint16_t>& indices)
{
    indices.clear();
    if (variant >= NumVariants || !HasLevel(width, level))
        return;
    // With no sides List writes plain cells, and with 0xf it stitches the four borders, so
    // variants 0 and 13 work here without strips.
    CIndexWriter(width, 1u << level, indices).List(StitchedSides[variant]);
}

void CTerrainGroup::BuildSingleLevelIndices(unsigned int width, unsigned int level, std::vector<uint16_t>& indices)
{
    indices.clear();
    // Looser than HasLevel: the step need not divide the width, so 255 passes (256 * 256 = 65536).
    // The ring needs a line at 1 and at W - 1, hence at least 2.
    if (width < 2 || level >= 16 || (static_cast<unsigned long long>(width) + 1) * (width + 1) > 0x10000ull)
        return;
    CIndexWriter writer(width, 1u << level, indices);
    if (level == 0)
        writer.Cells();
    else
        writer.InnerGridWithRing();
}

bool CTerrainGroup::BuildSingleLevelBuffers(unsigned int width, unsigned int levelCount,
                                            const CResourceObject_Terrain* terrain,
                                            const CResourceObject_Heightmap& heightmap)
{
    const bool made = SingleLevelIndexBuffers.empty();
    if (made)
    {
        SingleLevelIndexBuffers.resize(levelCount);
        for (CIndexBuffer*& buffer : SingleLevelIndexBuffers)
            buffer = new CIndexBuffer(VBOTYPE_Dynamic);
    }
    SingleLevelIndexCounts.resize(SingleLevelIndexBuffers.size(), 0u);
    // Buffers made after the level ones took the counts would otherwise stay empty.
    if (!TakeChanges(terrain, heightmap) && !made)
        return false;
    std::vector<uint16_t> indices;
    for (unsigned int level = 0; level < SingleLevelIndexBuffers.size(); ++level)
    {
        BuildSingleLevelIndices(width, level, indices);
        CIndexBuffer& buffer = *SingleLevelIndexBuffers[level];
        buffer.Lock();
        buffer.Reallocate(static_cast<unsigned int>(indices.size()));
        std::copy(indices.begin(), indices.end(), buffer.GetIndexPtr(0));
        buffer.Unlock();
        // Stored as triangles: width 16 at level 0 has 1536 indices and a count of 512.
        SingleLevelIndexCounts[level] = static_cast<unsigned int>(indices.size() / 3);
    }
    return true;
}

CIndexBuffer* CTerrainGroup::GetLevelIndexBuffer(unsigned int level, unsigned int variant) const
{
    // The group keeps ownership of the returned buffer; null stands for a level not made or an
    // unknown variant.
    return level < LevelIndexBuffers.size() && variant < NumVariants ? LevelIndexBuffers[level][variant] : nullptr;
}

unsigned int CTerrainGroup::GetLevelIndexCount(unsigned int level, unsigned int variant) const
{
    return level < LevelIndexCounts.size() && variant < NumVariants ? LevelIndexCounts[level][variant] : 0u;
}
