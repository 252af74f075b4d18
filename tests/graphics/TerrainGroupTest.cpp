// The terrain LOD index group: the unstitched strip's order, the index counts of every level and variant of a 32-cell
// chunk, exact counter-clockwise cover of the chunk by every variant, stitched sides that skip the odd vertices, and
// buffers rebuilt only when the terrain or heightmap changed.

#include "Platform/opengles/IndexBuffer.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/graphics/ResourceObject_Terrain.h"
#include "framework/graphics/TerrainGroup.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace
{
// Proves the terrain's index lists right by turning them back into triangles on the vertex grid
// and measuring those. Indices fetches a list from CTerrainGroup, Triangles decodes it as a strip
// or a list, and this struct gives each triangle's winding, area and inside test, with corners in
// whole columns and rows. Positive areas that add up to the chunk's, with sample points lying in
// one triangle each, rule out holes and overlaps. The buffer tests then compare what a group
// stores with freshly built lists and follow the change counts that decide on a rebuild.
struct STriangle
{
    float X[3], Y[3];
    // Twice the signed area, positive when counter-clockwise seen from +z (x the column, y the row).
    float Area2() const { return (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]); }
    // Tests the point against each edge in turn and wants it strictly to the left, so a point on
    // an edge is outside and a clockwise triangle contains nothing. For (0, 0), (1, 0), (0, 1) the
    // point (0.37, 0.71) fails at the slanted edge, where the product is -0.71 + 0.63 = -0.08.
    bool Contains(float x, float y) const
    {
        for (int k = 0; k < 3; ++k)
        {
            const int n = (k + 1) % 3;
            if ((X[n] - X[k]) * (y - Y[k]) - (x - X[k]) * (Y[n] - Y[k]) <= 0.0f)
                return false;
        }
        return true;
    }
};

// The triangles as drawn: a strip's odd triangles turned back, degenerate ones left out.
std::vector<STriangle> Triangles(unsigned int width, unsigned int variant, const std::vector<uint16_t>& indices)
{
    std::vector<STriangle> triangles;
    const bool strip = CTerrainGroup::GetPrimitiveType(variant) == PRIMITIVE_TriangleStrip;
    // The sizes are unsigned, so without the guard an empty strip would give a huge count instead
    // of none.
    const size_t count = strip ? (indices.size() >= 2 ? indices.size() - 2 : 0) : indices.size() / 3;
    for (size_t t = 0; t < count; ++t)
    {
        uint16_t v[3];
        // A strip moves on by one index per triangle, a list by three.
        for (int k = 0; k < 3; ++k)
            v[k] = indices[strip ? t + k : 3 * t + k];
        // Winding alternates along a strip; swapping two corners of every odd triangle gives them
        // all the same sense.
        if (strip && t % 2 == 1)
            std::swap(v[0], v[1]);
        STriangle triangle;
        for (int k = 0; k < 3; ++k)
        {
            // Vertices are numbered row by row with width + 1 to a row: at width 4, index 7 is
            // column 2 of row 1.
            triangle.X[k] = static_cast<float>(v[k] % (width + 1));
            triangle.Y[k] = static_cast<float>(v[k] / (width + 1));
        }
        // Corners are small whole numbers, so the area of a degenerate triangle comes out as
        // exactly zero and needs no tolerance.
        if (triangle.Area2() != 0.0f)
            triangles.push_back(triangle);
    }
    return triangles;
}

// A width, level or variant that BuildIndices refuses comes back as an empty vector.
std::vector<uint16_t> Indices(unsigned int width, unsigned int level, unsigned int variant)
{
    std::vector<uint16_t> indices;
    CTerrainGroup::BuildIndices(width, level, variant, indices);
    return indices;
}
} // namespace

// Each band alternates between its lower-numbered row and the next, 10 indices for 5 columns, and
// two repeated indices lead to the next band: 4 * 10 + 3 * 2 = 46. A band with its join is 12
// indices, an even number, so each band starts with the same winding.
TEST(TerrainGroup, TheUnstitchedStripOfAFourCellChunkRunsBandByBandWithDegenerateJoins)
{
    // (row, column) pairs.
    const int expected[][2] = {
        {1, 0}, {0, 0}, {1, 1}, {0, 1}, {1, 2}, {0, 2}, {1, 3}, {0, 3}, {1, 4}, {0, 4}, {0, 4}, {2, 0},
        {2, 0}, {1, 0}, {2, 1}, {1, 1}, {2, 2}, {1, 2}, {2, 3}, {1, 3}, {2, 4}, {1, 4}, {1, 4}, {3, 0},
        {3, 0}, {2, 0}, {3, 1}, {2, 1}, {3, 2}, {2, 2}, {3, 3}, {2, 3}, {3, 4}, {2, 4}, {2, 4}, {4, 0},
        {4, 0}, {3, 0}, {4, 1}, {3, 1}, {4, 2}, {3, 2}, {4, 3}, {3, 3}, {4, 4}, {3, 4}};
    std::vector<uint16_t> want;
    for (const auto& v : expected)
        want.push_back(static_cast<uint16_t>(v[0] * 5 + v[1]));
    EXPECT_EQ(Indices(4, 0, 0), want);
}

TEST(TerrainGroup, EveryLevelAndVariantOfAThirtyTwoCellChunkWritesItsCount)
{
    // Per level: variant 0, variants 1 to 4, 5 to 8, 9 to 12, variant 13.
    const unsigned int counts[4][5] = {
        {2174, 6096, 6048, 6000, 2302}, {574, 1512, 1488, 1464, 638}, {158, 372, 360, 348, 190}, {46, 90, 84, 78, 62}};
    // At level 0 variant 0 takes 32 bands of 66 indices and 31 joins of 2, which is 2174. A full
    // list would need 32 * 32 * 6 = 6144; each stitched side saves one triangle per pair of border
    // cells, 16 * 3 = 48 indices, hence 6096, 6048 and 6000 for one, two and three sides.
    for (unsigned int level = 0; level < 4; ++level)
        for (unsigned int variant = 0; variant < CTerrainGroup::NumVariants; ++variant)
        {
            // Integer division groups the variants by four: 1 to 4 give 1, 5 to 8 give 2, 9 to 12
            // give 3.
            const unsigned int group = variant == 0 ? 0 : variant == 13 ? 4 : (variant + 3) / 4;
            EXPECT_EQ(Indices(32, level, variant).size(), counts[level][group]) << level << " " << variant;
        }
}

TEST(TerrainGroup, EveryVariantCoversTheChunkOnceCounterClockwise)
{
    // The level sets a step of 1, 2, 4 or 8 grid units. The last two cases, like width 32 at level
    // 3, come down to four cells a side.
    const struct
    {
        unsigned int Width, Level;
    } cases[] = {{32, 0}, {32, 1}, {32, 2}, {32, 3}, {4, 0}, {8, 1}};
    for (const auto& c : cases)
        for (unsigned int variant = 0; variant < CTerrainGroup::NumVariants; ++variant)
        {
            SCOPED_TRACE(testing::Message() << c.Width << " " << c.Level << " " << variant);
            const std::vector<STriangle> triangles = Triangles(c.Width, variant, Indices(c.Width, c.Level, variant));
            float area = 0.0f;
            for (const STriangle& triangle : triangles)
            {
                EXPECT_GT(triangle.Area2(), 0.0f);
                area += 0.5f * triangle.Area2();
            }
            EXPECT_FLOAT_EQ(area, static_cast<float>(c.Width * c.Width));
            // A point inside every unit square, off every edge the fans draw, lies in exactly one triangle.
            int misses = 0;
            for (unsigned int y = 0; y < c.Width; ++y)
                for (unsigned int x = 0; x < c.Width; ++x)
                {
                    int inside = 0;
                    for (const STriangle& triangle : triangles)
                        inside += triangle.Contains(x + 0.37f, y + 0.71f) ? 1 : 0;
                    // A hole gives 0 and an overlap 2 or more; both count as a miss. Adding them
                    // up yields one failure per variant instead of one per square.
                    misses += inside == 1 ? 0 : 1;
                }
            EXPECT_EQ(misses, 0);
        }
}

TEST(TerrainGroup, AStitchedSideUsesOnlyTheCoarserNeighboursVertices)
{
    const std::vector<uint16_t> indices = Indices(32, 0, 1);
    const std::set<uint16_t> used(indices.begin(), indices.end());
    int oddOfRow0 = 0, ofRow32 = 0;
    for (uint16_t c = 0; c <= 32; ++c)
    {
        // In row 0 the index equals the column, so c can be looked up directly. Row 32 starts at
        // 32 * 33 = 1056 and, being unstitched in variant 1, must still use all 33 vertices.
        oddOfRow0 += c % 2 == 1 && used.count(c) ? 1 : 0;
        ofRow32 += used.count(static_cast<uint16_t>(32 * 33 + c)) ? 1 : 0;
    }
    EXPECT_EQ(oddOfRow0, 0);
    EXPECT_EQ(ofRow32, 33);
    // Where two stitched sides meet neither uses the other's odd vertices: variant 13 at level 1 skips every vertex
    // of the border at an odd multiple of 2.
    const std::vector<uint16_t> all = Indices(32, 1, 13);
    for (uint16_t index : all)
    {
        const unsigned int r = index / 33, c = index % 33;
        const bool border = r == 0 || r == 32 || c == 0 || c == 32;
        // At level 1 the vertices are 2 apart and the coarser neighbour's 4 apart, so columns 2,
        // 6, 10 and so on are barred along the top and bottom rows, and the same rows along the
        // sides. Corners pass, as 0 / 2 and 32 / 2 are even.
        EXPECT_FALSE(border && ((r == 0 || r == 32) ? (c / 2) % 2 == 1 : (r / 2) % 2 == 1)) << r << "," << c;
    }
}

TEST(TerrainGroup, WidthsAndLevelsWithoutTheLayoutGiveNoIndices)
{
    // Among these, width 6 at level 1 leaves three cells a side, width 32 at level 4 leaves two,
    // and width 256 has 257 * 257 = 66049 vertices, more than 16 bits can number.
    const struct
    {
        unsigned int Width, Level, Variant;
    } cases[] = {{0, 0, 0}, {6, 1, 0}, {32, 4, 0}, {32, 31, 13}, {32, 0, 14}, {256, 0, 0}, {2, 0, 13}, {33, 0, 1}};
    for (const auto& c : cases)
        EXPECT_TRUE(Indices(c.Width, c.Level, c.Variant).empty()) << c.Width << " " << c.Level << " " << c.Variant;
    // 255 * 255 = 65025 vertices still fit into 16-bit indices.
    EXPECT_FALSE(Indices(254, 0, 0).empty());
}

TEST(TerrainGroup, TheBuffersAreRebuiltOnlyWhenTheTerrainOrTheHeightmapChanged)
{
    CResourceObject_Heightmap heightmap("h");
    heightmap.Resize(33, 33);
    CResourceObject_Terrain terrain("t", 33, 33);
    CTerrainGroup group;
    // The counts start at -1, which differs from the new terrain's 0, so the first build is sure
    // to fill the buffers.
    EXPECT_EQ(group.GetSeenTerrainChangeCount(), -1);
    EXPECT_EQ(group.GetSeenHeightmapChangeCount(), -1);
    EXPECT_EQ(group.GetLevelIndexBuffer(0, 0), nullptr);

    EXPECT_TRUE(group.BuildLevelBuffers(32, 4, &terrain, heightmap));
    ASSERT_EQ(group.GetNumLevels(), 4u);
    EXPECT_EQ(group.GetSeenTerrainChangeCount(), 0);
    EXPECT_EQ(group.GetSeenHeightmapChangeCount(), 1);
    for (unsigned int variant = 0; variant < CTerrainGroup::NumVariants; ++variant)
    {
        const std::vector<uint16_t> want = Indices(32, 2, variant);
        CIndexBuffer* buffer = group.GetLevelIndexBuffer(2, variant);
        ASSERT_NE(buffer, nullptr);
        // Must hold before the next check, which reads want.size() indices through a bare pointer.
        ASSERT_EQ(group.GetLevelIndexCount(2, variant), want.size());
        EXPECT_EQ(std::vector<uint16_t>(buffer->GetIndexPtr(0), buffer->GetIndexPtr(0) + want.size()), want);
    }

    // A second chunk finds the counts current.
    CIndexBuffer* first = group.GetLevelIndexBuffer(0, 0);
    EXPECT_FALSE(group.BuildLevelBuffers(32, 4, &terrain, heightmap));
    EXPECT_EQ(group.GetLevelIndexBuffer(0, 0), first);
    // Setting a color moves the terrain's count from 0 to 1, and that alone is enough for a
    // rebuild.
    terrain.SetColor(0, 0, CColor(0, 0, 0, 1));
    EXPECT_TRUE(group.BuildLevelBuffers(32, 4, &terrain, heightmap));
    EXPECT_EQ(group.GetSeenTerrainChangeCount(), 1);
    // Without a terrain only the heightmap counts, and the terrain's seen count stays.
    EXPECT_FALSE(group.BuildLevelBuffers(32, 4, nullptr, heightmap));
    // Raises the heightmap's count from 1 to 2, the one change that matters when no terrain is
    // passed.
    heightmap.SetHeight(1, 1, 3.0f);
    EXPECT_TRUE(group.BuildLevelBuffers(32, 4, nullptr, heightmap));
    EXPECT_EQ(group.GetSeenTerrainChangeCount(), 1);
    EXPECT_EQ(group.GetSeenHeightmapChangeCount(), 2);
    // After two rebuilds the buffer object is still the same one: its contents are replaced, so a
    // pointer to it stays good.
    EXPECT_EQ(group.GetLevelIndexBuffer(0, 0), first);
    // Four levels are numbered 0 to 3, so level 4 has no buffer; a variant past 13 has a count of
    // 0.
    EXPECT_EQ(group.GetLevelIndexBuffer(4, 0), nullptr);
    EXPECT_EQ(group.GetLevelIndexCount(0, 14), 0u);
}

TEST(TerrainGroup, SingleLevelAndListFormsCoverTheChunkOnceCounterClockwise)
{
    // The single-level form also takes widths its step does not divide: 5 with a step of 4, and 3
    // with a step of 8. Their areas must still come to exactly 25 and 9.
    const struct
    {
        unsigned int Width, Level;
        bool Single;
        unsigned int Variant;
    } cases[] = {{32, 0, true, 0},  {32, 1, true, 0},  {32, 2, true, 0},  {32, 3, true, 0}, {5, 2, true, 0},
                 {2, 1, true, 0},   {3, 3, true, 0},   {32, 0, false, 0}, {32, 0, false, 8}, {32, 1, false, 13}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Width << " level " << c.Level << (c.Single ? " single" : " variant ")
                                        << c.Variant);
        std::vector<uint16_t> indices;
        if (c.Single)
            CTerrainGroup::BuildSingleLevelIndices(c.Width, c.Level, indices);
        else
            CTerrainGroup::BuildListIndices(c.Width, c.Level, c.Variant, indices);
        ASSERT_EQ(indices.size() % 3, 0u);
        // Read as a list (variant 1 is one).
        const std::vector<STriangle> triangles = Triangles(c.Width, 1, indices);
        // Triangles drops degenerate ones, so equal counts mean that the list held none.
        EXPECT_EQ(triangles.size(), indices.size() / 3);
        float area = 0.0f;
        for (const STriangle& triangle : triangles)
        {
            EXPECT_GT(triangle.Area2(), 0.0f);
            area += 0.5f * triangle.Area2();
        }
        EXPECT_FLOAT_EQ(area, static_cast<float>(c.Width * c.Width));
    }
    // Level 0 splits every cell from (r, c + 1) to (r + 1, c).
    std::vector<uint16_t> indices;
    CTerrainGroup::BuildSingleLevelIndices(4, 0, indices);
    ASSERT_EQ(indices.size(), 96u);
    // With 5 vertices to a row, 0, 1, 5 and 1, 6, 5 are the two halves of the first cell, sharing
    // the diagonal from 1 to 5.
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 6), (std::vector<uint16_t>{0, 1, 5, 1, 6, 5}));
    // The list form of the strip variants holds their triangles without the degenerate joins.
    CTerrainGroup::BuildListIndices(32, 0, 0, indices);
    // Two triangles for each of the 32 * 32 cells, 6144 indices, where the strip needs 2174.
    EXPECT_EQ(indices.size(), 6u * 32u * 32u);
    // The vector still holds the 6144 indices from before, so finding it empty shows that a
    // refused width clears the output too.
    CTerrainGroup::BuildSingleLevelIndices(1, 0, indices);
    EXPECT_TRUE(indices.empty());
}

TEST(TerrainGroup, SingleLevelBuffersShareTheChangeTestAndCountTriangles)
{
    CResourceObject_Heightmap heightmap("h");
    heightmap.Resize(33, 33);
    CTerrainGroup group;
    EXPECT_TRUE(group.BuildSingleLevelBuffers(32, 4, nullptr, heightmap));
    ASSERT_EQ(group.SingleLevelIndexBuffers.size(), 4u);
    ASSERT_EQ(group.SingleLevelIndexCounts.size(), 4u);
    // These are triangles, 32 * 32 * 2, whereas GetLevelIndexCount gives indices; hence the factor
    // of 3 in the loop below.
    EXPECT_EQ(group.SingleLevelIndexCounts[0], 2048u);
    for (unsigned int level = 0; level < 4; ++level)
    {
        std::vector<uint16_t> want;
        CTerrainGroup::BuildSingleLevelIndices(32, level, want);
        EXPECT_EQ(group.SingleLevelIndexBuffers[level]->GetSize(), want.size());
        EXPECT_EQ(group.SingleLevelIndexCounts[level] * 3, want.size());
    }
    // Nothing has changed since the first build, so the second call has no work to do.
    EXPECT_FALSE(group.BuildSingleLevelBuffers(32, 4, nullptr, heightmap));
    // Level buffers made after the counts were taken are still filled once, then follow the counts.
    EXPECT_TRUE(group.BuildLevelBuffers(32, 4, nullptr, heightmap));
    EXPECT_EQ(group.GetLevelIndexCount(0, 0), 2174u);
    EXPECT_FALSE(group.BuildLevelBuffers(32, 4, nullptr, heightmap));
}
