// Terrain chunk vertex data: the vertex layout and entry count, the base and
// detail texture coordinates, a chunk past the grid's far edge, the refused
// oversized range, the random tables filled once, and the averaged coarse
// height.

#include "DrawableTestSupport.h"
#include "HeightmapTestSupport.h"

#include "Platform/opengles/ClientRendererState.h"
#include "Platform/opengles/IndexBuffer.h"
#include "Platform/opengles/VertexBuffer.h"
#include "framework/graphics/GraphicsObject_Terrain.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/graphics/ResourceObject_Terrain.h"
#include "framework/graphics/ResourceObject_TerrainMaterial.h"

#include "support/LogLines.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
// Encodes a sample's place in its height: sample (5, 2) is 5 + 100 * 2 = 205. A wrong row or
// column thus shows up as a wrong number; columns of 100 and more overlap the next row's values.
float Ramp(unsigned int x, unsigned int y)
{
    return static_cast<float>(x + 100 * y);
}

// Sample x lies at x * cell, and its height is the ramp value times the vertical scale: with a
// scale of 0.5, sample (39, 35) stands at 3539 * 0.5 = 1769.5.
CSmartPointer<CResourceObject_Heightmap> Grid(unsigned int width, unsigned int height, float cell = 1.0f,
                                              float vertical = 1.0f)
{
    return HeightmapGrid(width, height, cell, vertical, Ramp);
}

// A plain copy of one vertex. Three position floats, four colour floats and two pairs of texture
// coordinates make eleven floats, the 44 bytes that the layout test expects.
struct SVertex
{
    C3DVector Position;
    float Colour[4];
    float Base[2];
    float Detail[2];
};

// The iterator is used only between Lock and Unlock. The values are copied out, so the result
// stays usable after the buffer is unlocked or rebuilt.
SVertex Read(CVertexBuffer& buffer, unsigned int index)
{
    buffer.Lock();
    CVertexBuffer::Iterator vertex(buffer, index);
    SVertex out;
    out.Position = vertex.Position();
    for (int k = 0; k < 4; ++k)
        out.Colour[k] = vertex.Color<float>()[k];
    for (int k = 0; k < 2; ++k)
    {
        out.Base[k] = vertex.TexCoord<float>(0)[k];
        out.Detail[k] = vertex.TexCoord<float>(1)[k];
    }
    buffer.Unlock();
    return out;
}

// The vertex of a chunk of the given width at (row, column).
SVertex VertexAt(CVertexBuffer& buffer, unsigned int width, unsigned int row, unsigned int column)
{
    // A row of width cells has width + 1 vertices, one at either end: for width 32, row 2 and
    // column 5 give 2 * 33 + 5 = 71.
    return Read(buffer, row * (width + 1) + column);
}

// Makes a square chunk whose first sample is (x0, y0). The heightmap may be null, which one test
// uses, and no group or neighbour is set here, so callers that need shared ones link them
// afterwards.
std::unique_ptr<CGraphicsObject_Terrain> Chunk(CResourceObject_Heightmap* heightmap, unsigned int x0, unsigned int y0,
                                               unsigned int width = 32)
{
    auto chunk = std::make_unique<CGraphicsObject_Terrain>(CIndexedString(CString("chunk"), CIndexedString::NoNumber));
    chunk->SetTileClipRange(x0, y0, width, width);
    chunk->SetHeightMap(heightmap);
    return chunk;
}
} // namespace

// Starts without a terrain, which still gives one entry, then attaches a terrain and checks that
// the list grows around the entry already there.
TEST(TerrainVertexData, EntriesHoldFortyFourByteVerticesOnePerSampleAndOnePerTerrainMaterial)
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = Grid(64, 64);
    std::unique_ptr<CGraphicsObject_Terrain> chunk = Chunk(heightmap.Get(), 0, 0);
    chunk->GenerateVertexBuffers();
    ASSERT_EQ(chunk->GetNumVertexData(), 1u);
    const CVertexBuffer* first = chunk->GetVertexData(0)->VertexBuffer;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetFormat().GetVertexSize(), 44);
    // 32 cells need 33 samples along a side, so the last column and row are the border that the
    // next chunk starts on.
    EXPECT_EQ(first->GetSize(), 33u * 33u);
    ASSERT_NE(chunk->GetGroup(), nullptr);
    EXPECT_EQ(chunk->GetGroup()->GetNumLevels(), 4u);

    // Material a is added twice on purpose: entries follow the terrain's material list, not its
    // distinct materials, so three are expected.
    CSmartPointer<CResourceObject_Terrain> terrain = new CResourceObject_Terrain(CString("t"), 64, 64);
    CSmartPointer<CResourceObject_TerrainMaterial> a = new CResourceObject_TerrainMaterial(CString("a"));
    CSmartPointer<CResourceObject_TerrainMaterial> b = new CResourceObject_TerrainMaterial(CString("b"));
    terrain->AddMaterial(*a);
    terrain->AddMaterial(*b);
    terrain->AddMaterial(*a);
    // No generate call follows: attaching the terrain must itself bring the list from one entry to
    // three.
    chunk->SetTerrainResource(terrain.Get());
    ASSERT_EQ(chunk->GetNumVertexData(), 3u);
    // The entry kept keeps its buffer; each entry has its own, with the same
    // geometry.
    EXPECT_EQ(chunk->GetVertexData(0)->VertexBuffer, first);
    for (unsigned int i = 0; i < 3; ++i)
    {
        CVertexBuffer* buffer = chunk->GetVertexData(i)->VertexBuffer;
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->GetSize(), 33u * 33u);
        // Row 2, column 5 of a chunk starting at (0, 0) is sample (5, 2), height 5 + 200 = 205.
        const SVertex v = VertexAt(*buffer, 32, 2, 5);
        EXPECT_EQ(v.Position, C3DVector(5.0f, 2.0f, 205.0f));
        for (float c : v.Colour)
            EXPECT_EQ(c, 1.0f);
    }
    // The contents match but the buffers must be separate objects, since an entry can be
    // regenerated on its own.
    EXPECT_NE(chunk->GetVertexData(1)->VertexBuffer, chunk->GetVertexData(2)->VertexBuffer);
    // Index 3 is one past the last of three entries and must answer null instead of reading beyond
    // the list.
    EXPECT_EQ(chunk->GetVertexData(3), nullptr);
}

// With no heightmap the entry list stays empty, so the direct call with index 0 is already out of
// range; it must return before it creates a group.
TEST(TerrainVertexData, NothingIsBuiltWithoutAHeightmapAndAnIndexPastTheListDoesNothing)
{
    std::unique_ptr<CGraphicsObject_Terrain> chunk = Chunk(nullptr, 0, 0);
    chunk->GenerateVertexBuffers();
    EXPECT_EQ(chunk->GetNumVertexData(), 0u);
    chunk->GenerateVertexBuffer2(0);
    EXPECT_EQ(chunk->GetGroup(), nullptr);
}

// The span is the larger side rounded up to a power of two: 100 gives 128, and 129 gives 256. It
// is at least 1, because the base coordinates are divided by it and an empty grid would otherwise
// divide by zero.
TEST(TerrainVertexData, BaseCoordinatesMapTheWholeGridOntoOneAndDetailOnesRepeatEveryEightyUnits)
{
    EXPECT_EQ(CGraphicsObject_Terrain::GetTextureSpan(100, 60), 128u);
    EXPECT_EQ(CGraphicsObject_Terrain::GetTextureSpan(128, 128), 128u);
    EXPECT_EQ(CGraphicsObject_Terrain::GetTextureSpan(129, 2), 256u);
    EXPECT_EQ(CGraphicsObject_Terrain::GetTextureSpan(1, 0), 1u);
    EXPECT_EQ(CGraphicsObject_Terrain::GetTextureSpan(0, 0), 1u);

    // Row and Column count from the chunk's first sample (X0, Y0), so X0 96 with Column 32 is grid
    // column 128. The last four fields are the expected coordinates.
    struct SCase
    {
        unsigned int Width, Height, X0, Y0, Row, Column;
        float Cell, BaseU, BaseV, DetailU, DetailV;
    };
    // Base is the grid column or row over the span: 64 / 128 = 0.5. Detail is the distance in
    // units over 80: column 64 gives 0.8 at cell 1 and 1.6 at cell 2. Only u is wrapped, by whole
    // pairs of repeats, so 2.5 becomes 0.5 while 1.5 stays.
    const SCase cases[] = {
        // 100 x 60: P 128, column 64 at u 0.5.
        {100, 60, 64, 0, 0, 0, 1.0f, 0.5f, 0.0f, 0.8f, 0.0f},
        // 128 x 128: column 128 (past the grid) at u 1, not 0.
        {128, 128, 96, 96, 32, 32, 1.0f, 1.0f, 1.0f, 1.6f, 1.6f},
        // Column 200: detail u 2.5 wraps to 0.5, row 200: detail v 2.5.
        {256, 256, 192, 192, 8, 8, 1.0f, 200.0f / 256.0f, 200.0f / 256.0f, 0.5f, 2.5f},
        // Detail u between 1 and 2 keeps its odd repeat: column 120 at cell 1
        // is 1.5.
        {256, 256, 96, 0, 0, 24, 1.0f, 120.0f / 256.0f, 0.0f, 1.5f, 0.0f},
        // The cell size scales the detail coordinates but not the base ones.
        {100, 60, 64, 0, 0, 0, 2.0f, 0.5f, 0.0f, 1.6f, 0.0f},
        // A grid without a cell size still gets finite base coordinates.
        {100, 60, 64, 0, 0, 0, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height << " cell " << c.Cell << " at column "
                                        << c.X0 + c.Column << ", row " << c.Y0 + c.Row);
        CSmartPointer<CResourceObject_Heightmap> heightmap = Grid(c.Width, c.Height, c.Cell);
        std::unique_ptr<CGraphicsObject_Terrain> chunk = Chunk(heightmap.Get(), c.X0, c.Y0);
        chunk->GenerateVertexBuffers();
        const SVertex v = VertexAt(*chunk->GetVertexData(0)->VertexBuffer, 32, c.Row, c.Column);
        EXPECT_FLOAT_EQ(v.Base[0], c.BaseU);
        EXPECT_FLOAT_EQ(v.Base[1], c.BaseV);
        EXPECT_FLOAT_EQ(v.Detail[0], c.DetailU);
        EXPECT_FLOAT_EQ(v.Detail[1], c.DetailV);
    }
}

// Starting at sample 32 of 40, the chunk has samples for its columns 0 to 7 only. The rest must
// still be written, at their own positions, with the clamped height.
TEST(TerrainVertexData, AChunkPastTheFarEdgeKeepsItsColumnsRepeatingTheLastSample)
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = Grid(40, 40, 2.0f, 0.5f);
    std::unique_ptr<CGraphicsObject_Terrain> chunk = Chunk(heightmap.Get(), 32, 32);
    chunk->GenerateVertexBuffers();
    CVertexBuffer& buffer = *chunk->GetVertexData(0)->VertexBuffer;
    // The vertex count does not shrink at the edge. Index lists shared through the group count on
    // 33 vertices a row, so a shorter row would shift the rows after it.
    ASSERT_EQ(buffer.GetSize(), 33u * 33u);
    // Column 7 is sample 39, the last; columns 8 to 32 lie past the grid and
    // repeat its height at their own places.
    for (unsigned int column : {7u, 8u, 32u})
    {
        // Row 3 is grid row 35, so y is 35 * 2 = 70 and the ramp adds 3500 before the vertical
        // scale of 0.5.
        const SVertex v = VertexAt(buffer, 32, 3, column);
        EXPECT_FLOAT_EQ(v.Position.X, (32.0f + column) * 2.0f);
        EXPECT_FLOAT_EQ(v.Position.Y, 70.0f);
        EXPECT_FLOAT_EQ(v.Position.Z, (39.0f + 3500.0f) * 0.5f);
    }
    // Rows past the grid repeat the last row.
    EXPECT_FLOAT_EQ(VertexAt(buffer, 32, 32, 0).Position.Z, (32.0f + 3900.0f) * 0.5f);
    // Half-widths of min(32, 40) cells: the heights do not enter.
    EXPECT_EQ(chunk->GetBoundsCentre(), C3DVector(96.0f, 96.0f, 0.0f));
    // 32 cells of 2 units are 64 wide, half of which is 32. The centre is the origin 64 plus 32,
    // and the radius is the half diagonal, about 45.25.
    EXPECT_FLOAT_EQ(chunk->GetBoundsRadius(), std::sqrt(2.0f * 32.0f * 32.0f));

    // A grid narrower than the chunk bounds only the cells it has.
    CSmartPointer<CResourceObject_Heightmap> small = Grid(20, 10);
    // The chunk asks for 32 x 32 cells but the grid offers 20 x 10, so the half-widths become 10
    // and 5.
    std::unique_ptr<CGraphicsObject_Terrain> wide = Chunk(small.Get(), 0, 0);
    wide->GenerateVertexBuffers();
    EXPECT_EQ(wide->GetBoundsCentre(), C3DVector(10.0f, 5.0f, 0.0f));
}

// The refusal must leave a usable state: the entry and its buffer exist, but the buffer has no
// vertices. Code that dereferences the entry's buffer therefore still works.
TEST(TerrainVertexData, ARangeBeyondSixteenBitIndicesIsReportedAndLeftEmpty)
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = Grid(8, 8);
    // The clip range never set: 65535 x 65535 cells.
    auto chunk = std::make_unique<CGraphicsObject_Terrain>(CIndexedString(CString("unset"), CIndexedString::NoNumber));
    chunk->SetHeightMap(heightmap.Get());
    CLogLines log;
    // The engine's printed output is captured to keep it out of the test run; the message itself
    // is looked for in the log.
    CaptureStdoutOf([&] { chunk->GenerateVertexBuffers(); });
    EXPECT_TRUE(log.Contains("ERROR: terrain chunk unset of 65535 x 65535 cells is too large to draw")) << log.Text;
    ASSERT_EQ(chunk->GetNumVertexData(), 1u);
    ASSERT_NE(chunk->GetVertexData(0)->VertexBuffer, nullptr);
    EXPECT_EQ(chunk->GetVertexData(0)->VertexBuffer->GetSize(), 0u);
    // 255 x 255 cells is the largest square that fits.
    EXPECT_TRUE(CGraphicsObject_Terrain::FitsIndices(255, 255));
    // 256 x 255 cells need 257 * 256 = 65792 vertices, beyond the 65536 that a 16-bit index can
    // address. 255 x 255 cells need exactly 65536.
    EXPECT_FALSE(CGraphicsObject_Terrain::FitsIndices(256, 255));
}

// Counts the draws indirectly: after the fill, the next random number must equal the one that
// follows three draws per entry from the same seed.
TEST(TerrainVertexData, TheRandomTablesAreFilledOnceFromThreeDrawsPerEntry)
{
    // The tables are shared by the whole process and may have been filled by an earlier test, so
    // the flag is cleared to force one fill here.
    CGraphicsObject_Terrain::TerrainDoneRandomNumbers = false;
    std::srand(7);
    CGraphicsObject_Terrain::InitRandomNumbers();
    // This second call must draw nothing. If it filled the tables again, the next number would
    // come six draws per entry into the sequence instead of three.
    CGraphicsObject_Terrain::InitRandomNumbers();
    const int next = std::rand();
    // Seeding again replays the same sequence, and skipping three draws per entry leads to the
    // number saved in next.
    std::srand(7);
    for (unsigned int i = 0; i < 3 * CGraphicsObject_Terrain::NumRandomNumbers; ++i)
        std::rand();
    EXPECT_EQ(next, std::rand());
    for (unsigned int i = 0; i < CGraphicsObject_Terrain::NumRandomNumbers; ++i)
    {
        // The two ranges are open at opposite ends: scales include 0.75 but not 1.25, while
        // offsets include 0.25 but not -0.25.
        EXPECT_GE(CGraphicsObject_Terrain::TerrainRandomScales[i], 0.75f);
        EXPECT_LT(CGraphicsObject_Terrain::TerrainRandomScales[i], 1.25f);
        EXPECT_GT(CGraphicsObject_Terrain::TerrainRandomOffsets[i], -0.25f);
        EXPECT_LE(CGraphicsObject_Terrain::TerrainRandomOffsets[i], 0.25f);
    }
}

// A coarse cell is split into two triangles, and a point is interpolated within its own. At step
// 4, (5, 6) lies 0.25 and 0.5 into the cell, giving 404 + 1 + 200 = 605; (7, 6) is worked back
// from the far corner, giving 808 - 1 - 200 = 607.
TEST(TerrainVertexData, TheAveragedHeightInterpolatesOnTheCoarseCell)
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = Grid(9, 9);
    // Corners of the coarse cell at step 4: h(4, 4) = 404, h(8, 4) = 408, h(4, 8)
    // = 804, h(8, 8) = 808.
    EXPECT_FLOAT_EQ(GET_AVERAGED_HEIGHT(heightmap.Get(), 4, 4, 4), 404.0f);
    // (8, 8) is the last sample of the 9 x 9 grid, so the coarse cell starting there would reach
    // past it; the corner's own height is still expected.
    EXPECT_FLOAT_EQ(GET_AVERAGED_HEIGHT(heightmap.Get(), 8, 8, 4), 808.0f);
    // Below the diagonal: from h00 along both edges.
    EXPECT_FLOAT_EQ(GET_AVERAGED_HEIGHT(heightmap.Get(), 5, 6, 4), 404.0f + 4.0f * 0.25f + 400.0f * 0.5f);
    // On and above it: from h11 back.
    EXPECT_FLOAT_EQ(GET_AVERAGED_HEIGHT(heightmap.Get(), 7, 6, 4), 808.0f - 0.25f * 4.0f - 0.5f * 400.0f);
    // Step 1 reads the sample; no heightmap or no step gives a safe answer.
    EXPECT_FLOAT_EQ(GET_AVERAGED_HEIGHT(heightmap.Get(), 3, 2, 1), 203.0f);
    // A step of zero cannot be divided by, so it is treated like step 1 and reads the sample.
    EXPECT_FLOAT_EQ(GET_AVERAGED_HEIGHT(heightmap.Get(), 3, 2, 0), 203.0f);
    EXPECT_FLOAT_EQ(GET_AVERAGED_HEIGHT(nullptr, 3, 2, 4), 0.0f);
}

namespace
{
// A 2 x 2 grid of 32-cell chunks over a 65 x 65 grid of cell size 1, linked as the terrain component links them.
struct SChunkGrid
{
    // 65 samples are two chunks of 32 cells plus the closing sample, so chunks side by side share
    // a border column or row.
    SChunkGrid() : Heightmap(HeightmapGrid(65, 65, 1.0f, 1.0f, Ramp))
    {
        for (unsigned int row = 0; row < 2; ++row)
            for (unsigned int column = 0; column < 2; ++column)
            {
                Chunks[row][column] = Chunk(Heightmap.Get(), column * 32, row * 32);
                // The group is set before anything is generated, because a chunk that has none
                // makes its own when it builds its buffers, and then nothing would be shared.
                Chunks[row][column]->SetGroup(&Group);
            }
        // Linking needs a second pass, since a chunk can only point at neighbours that already
        // exist.
        for (unsigned int row = 0; row < 2; ++row)
            for (unsigned int column = 0; column < 2; ++column)
            {
                CGraphicsObject_Terrain& chunk = *Chunks[row][column];
                // Sides are 0 for lower y, 1 for higher y, 2 for lower x and 3 for higher x. In a
                // 2 x 2 grid a chunk has one neighbour on either axis: row 0 finds its on side 1,
                // row 1 on side 0.
                chunk.SetNeighbour(row == 0 ? 1 : 0, Chunks[1 - row][column].get());
                chunk.SetNeighbour(column == 0 ? 3 : 2, Chunks[row][1 - column].get());
                chunk.GenerateVertexBuffers();
            }
    }

    CSmartPointer<CResourceObject_Heightmap> Heightmap;
    // Declared before the chunks, so it is destroyed after them; the chunks hold only its address.
    CTerrainGroup Group;
    std::unique_ptr<CGraphicsObject_Terrain> Chunks[2][2];
};
} // namespace

// The level is the largest absolute offset divided by the chunk size, rounded down and held to the
// last level: (-40, 70, 0) over 32 gives 70 / 32, level 2, and 200 / 32 = 6 is cut to 3. Huge
// offsets and a size of zero also end at the last level.
TEST(TerrainLevelOfDetail, LevelsCountChunkSizesAlongTheFarthestAxisUpToTheLast)
{
    struct SCase
    {
        C3DVector Offset;
        float Size;
        unsigned int Level;
    };
    const SCase cases[] = {
        {C3DVector(0.0f, 0.0f, -10.0f), 32.0f, 0},  {C3DVector(32.0f, 0.0f, -10.0f), 32.0f, 1},
        {C3DVector(-40.0f, 70.0f, 0.0f), 32.0f, 2}, {C3DVector(-31.9f, 0.0f, 0.0f), 32.0f, 0},
        {C3DVector(200.0f, 0.0f, 0.0f), 32.0f, 3},  {C3DVector(0.0f, 0.0f, -1e30f), 32.0f, 3},
        {C3DVector(1.0f, 0.0f, 0.0f), 0.0f, 3},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CGraphicsObject_Terrain::GetLevelForOffset(c.Offset, c.Size, 4), c.Level)
            << c.Offset.X << ", " << c.Offset.Y << ", " << c.Offset.Z << " over " << c.Size;
    // With no levels at all the answer is 0; the last level, count minus one, would wrap around
    // for an unsigned zero.
    EXPECT_EQ(CGraphicsObject_Terrain::GetLevelForOffset(C3DVector(500.0f, 0.0f, 0.0f), 32.0f, 0), 0u);
}

// Walks all sixteen combinations of coarser sides. Fourteen variants serve them, because two
// opposite sides alone have no variant of their own and use that of one side: 3 falls back to
// variant 1 and 12 to variant 3.
TEST(TerrainLevelOfDetail, CoarserSidesPickTheirStitchVariant)
{
    // Bit n for side n: 0 lower y, 1 higher y, 2 lower x, 3 higher x.
    const unsigned int expected[16] = {0, 1, 2, 1, 3, 5, 7, 10, 4, 6, 8, 9, 3, 11, 12, 13};
    for (unsigned int sides = 0; sides < 16; ++sides)
    {
        const unsigned int variant = CGraphicsObject_Terrain::GetVariantForCoarserSides(sides);
        EXPECT_EQ(variant, expected[sides]) << sides;
        // Every variant closes at least the sides it was chosen for, apart from the opposite pairs' far side.
        const unsigned int stitched = CTerrainGroup::GetStitchedSides(variant);
        // For the opposite pairs only the side kept by the fallback is owed: bit 1 (lower y) for
        // sides 3, and bit 4 (lower x) for sides 12.
        const unsigned int owed = sides == 3 ? 1u : sides == 12 ? 4u : sides;
        // Tests for a subset, not equality, so a variant may stitch more sides than were asked
        // for.
        EXPECT_EQ(stitched & owed, owed) << sides;
    }
}

// The corner chunk covers 0 to 32, so the view sits over its centre. The neighbours' centres are
// 32 units away on one axis, exactly one chunk size, which puts them at level 1 while the corner
// stays at 0.
TEST(TerrainLevelOfDetail, TheCornerChunkSeenFromItsCentreStitchesTowardItsTwoCoarserNeighbours)
{
    SChunkGrid grid;
    CClientView view;
    view.SetPosition(C3DVector(16.0f, 16.0f, 10.0f));
    CGraphicsObject_Terrain& corner = *grid.Chunks[0][0];
    EXPECT_EQ(corner.GetDesiredLODLevel(view, nullptr), 0u);
    EXPECT_EQ(grid.Chunks[0][1]->GetDesiredLODLevel(view, nullptr), 1u);
    EXPECT_EQ(grid.Chunks[1][0]->GetDesiredLODLevel(view, nullptr), 1u);
    // The coarser neighbours lie at higher y (bit 2) and higher x (bit 8). Together that is 10,
    // which maps to variant 8.
    EXPECT_EQ(corner.GetStitchVariant(view, nullptr), 8u);
    // The coarser chunks see no coarser neighbour.
    EXPECT_EQ(grid.Chunks[0][1]->GetStitchVariant(view, nullptr), 0u);
    // 200 cells away: level 3, never more.
    view.SetPosition(C3DVector(16.0f, 216.0f, 0.0f));
    // 200 / 32 is 6 after rounding down, held to the last of the four levels; 16000 below gives
    // 500 and ends at the same level.
    EXPECT_EQ(corner.GetDesiredLODLevel(view, nullptr), 3u);
    view.SetPosition(C3DVector(16.0f, 16000.0f, 0.0f));
    EXPECT_EQ(corner.GetDesiredLODLevel(view, nullptr), 3u);
}

class TerrainChunkDrawing : public DrawableTest
{
protected:
    // Draw calls and primitives of one atom.
    std::pair<unsigned int, unsigned int> Draws(CGraphicsObject_Terrain& chunk, const CSceneAtom* atom)
    {
        // The counters add up across draws, so they are cleared first to make the result belong to
        // this atom alone.
        CClientRenderer::ResetRenderStats();
        DrawAtom(chunk, atom);
        return {CClientRenderer::GetRenderStats()[0], CClientRenderer::GetRenderStats()[1]};
    }
};

// A strip of n indices gives n - 2 triangles and a list n / 3, so the primitive count shows which
// kind was drawn as well as which level and variant were picked.
TEST_F(TerrainChunkDrawing, StripVariantsDrawCountLessTwoTrianglesAndListsCountOverThree)
{
    SChunkGrid grid;
    CSmartPointer<CResourceObject_Material> material = MakeDrawingMaterial("terrainchunk");
    CSmartPointer<CSceneAtom> atom = new CSceneAtom(*grid.Chunks[0][0], nullptr, material.Get(), 0);
    // This is the viewport's own view, which rendering uses to pick level and variant; moving
    // another view would change nothing.
    CClientView& view = Viewport->GetClientView();
    // Centred on the corner chunk: variant 8, a list.
    view.SetPosition(C3DVector(16.0f, 16.0f, 10.0f));
    EXPECT_EQ(Draws(*grid.Chunks[0][0], atom.Get()), std::make_pair(1u, grid.Group.GetLevelIndexCount(0, 8) / 3));
    // Far off every chunk is level 3 with no coarser neighbour: variant 0, a strip.
    view.SetPosition(C3DVector(16.0f, 16000.0f, 0.0f));
    EXPECT_EQ(Draws(*grid.Chunks[0][0], atom.Get()), std::make_pair(1u, grid.Group.GetLevelIndexCount(3, 0) - 2));
}

// Follows a height edit through the lazy rebuild: the edit leaves the vertex buffer alone, and the
// next render refills it.
TEST_F(TerrainChunkDrawing, AHeightEditRebuildsTheVerticesAtTheNextRenderAndNothingElseDoes)
{
    SChunkGrid grid;
    CGraphicsObject_Terrain& chunk = *grid.Chunks[0][0];
    CSmartPointer<CSceneAtom> atom = new CSceneAtom(chunk, nullptr, nullptr, 0);
    Draws(chunk, atom.Get());
    // The reference is kept across the rebuild, so the rebuild has to refill this buffer object
    // instead of replacing it.
    CVertexBuffer& buffer = *chunk.GetVertexData(0)->VertexBuffer;
    // A mark in the buffer survives renders without an edit.
    buffer.Lock();
    // The ramp gives vertex 0 a height of 0, so -5 can only be the mark; if it is gone, the
    // vertices were written again.
    CVertexBuffer::Iterator(buffer, 0).Position().Z = -5.0f;
    buffer.Unlock();
    Draws(chunk, atom.Get());
    EXPECT_FLOAT_EQ(Read(buffer, 0).Position.Z, -5.0f);
    grid.Heightmap->SetHeight(1, 0, 42.0f);
    // Before the next render the buffer still has the ramp's height of 1 for this sample.
    EXPECT_FLOAT_EQ(Read(buffer, 1).Position.Z, 1.0f);
    Draws(chunk, atom.Get());
    EXPECT_FLOAT_EQ(Read(buffer, 1).Position.Z, 42.0f);
    // The mark is overwritten too, which shows that the rebuild writes the whole chunk and not
    // just the edited sample.
    EXPECT_FLOAT_EQ(Read(buffer, 0).Position.Z, 0.0f);
}

TEST_F(TerrainChunkDrawing, AnAtomPastTheVertexDataOrAChunkWithoutHeightmapDrawsNothing)
{
    SChunkGrid grid;
    CGraphicsObject_Terrain& chunk = *grid.Chunks[0][0];
    // The entry count used as an index is the first value past the end.
    CSmartPointer<CSceneAtom> past = new CSceneAtom(chunk, nullptr, nullptr, chunk.GetNumVertexData());
    // The bindings someone else made stay (read from the renderer's state).
    CVertexBuffer bound(CVertexFormat(VFF_Position), VBOTYPE_Stream);
    CIndexBuffer boundIndices(VBOTYPE_Stream);
    // These two buffers act as markers: if the render bound anything before finding that the entry
    // is absent, the active stream or index buffer would differ afterwards.
    CClientRenderer::SetVertexBuffer(&bound, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(&boundIndices);
    EXPECT_EQ(Draws(chunk, past.Get()), std::make_pair(0u, 0u));
    EXPECT_EQ(ClientRendererState::ActiveVertexStreams[0].Buffer, &bound);
    EXPECT_EQ(ClientRendererState::ActiveIndexBuffer, &boundIndices);
    // Both buffers are locals, so they are unbound here before the renderer's state could outlive
    // them.
    CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
    CClientRenderer::SetIndexBuffer(nullptr);
    chunk.SetHeightMap(nullptr);
    // Index 0 was a valid entry while the heightmap was set, so this covers the absent heightmap
    // and not an index out of range.
    CSmartPointer<CSceneAtom> first = new CSceneAtom(chunk, nullptr, nullptr, 0);
    EXPECT_EQ(Draws(chunk, first.Get()), std::make_pair(0u, 0u));
}

// The highest sample is (64, 64), 64 + 6400 = 6464. X carries that height times the vertical scale
// times 1.5, and Y one over the scaled height; at scale 0.5 they are 4848 and 1 / 3232.
TEST_F(TerrainChunkDrawing, TheTerrainHeightVariableCarriesTheScaledTopAndNoInverseRangeWithoutVerticalScale)
{
    struct SCase
    {
        float Vertical;
        float Top, InverseRange;
    };
    // In the last case the scaled height is zero, so the inverse is expected to be 0 and not the
    // result of a division by zero.
    const SCase cases[] = {
        {1.0f, 6464.0f * 1.5f, 1.0f / 6464.0f}, {0.5f, 3232.0f * 1.5f, 1.0f / 3232.0f}, {0.0f, 0.0f, 0.0f}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Vertical);
        SChunkGrid grid;
        grid.Heightmap->SetVerticalScale(c.Vertical);
        CSmartPointer<CSceneAtom> atom = new CSceneAtom(*grid.Chunks[0][0], nullptr, nullptr, 0);
        Draws(*grid.Chunks[0][0], atom.Get());
        // Without this flag the checks inside the loop would be skipped, and the test would pass,
        // if the variable were not set at all.
        bool found = false;
        for (const CShaderVariableData& variable : CClientRenderer::GetShaderVariables())
            if (variable.Name.GetString() == CString("TerrainHeight"))
            {
                found = true;
                EXPECT_FLOAT_EQ(variable.Value.X, c.Top);
                EXPECT_FLOAT_EQ(variable.Value.Y, c.InverseRange);
                EXPECT_EQ(variable.Value.Z, 0.0f);
            }
        EXPECT_TRUE(found);
    }
}

// Links to the heightmap, neighbours and a group set from outside are copied as they are. Vertex
// buffers, and a group the source made for itself, are not; the copy builds those when first
// drawn.
TEST_F(TerrainChunkDrawing, ADuplicateSharesTheLinksAndAnOutsideGroupButBuildsItsOwnBuffers)
{
    SChunkGrid grid;
    CGraphicsObject_Terrain& source = *grid.Chunks[0][0];
    std::unique_ptr<CGraphicsObjectBase> copyBase(source.Duplicate());
    auto* copy = dynamic_cast<CGraphicsObject_Terrain*>(copyBase.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetHeightMap(), grid.Heightmap.Get());
    EXPECT_EQ(copy->GetGroup(), &grid.Group);
    EXPECT_EQ(copy->GetNeighbour(3), grid.Chunks[0][1].get());
    // Nothing is built while duplicating. The draw below has to fill the entry list first, which
    // is why it can be checked for one entry afterwards.
    EXPECT_EQ(copy->GetNumVertexData(), 0u);
    CSmartPointer<CSceneAtom> atom = new CSceneAtom(*copy, nullptr, nullptr, 0);
    EXPECT_EQ(Draws(*copy, atom.Get()).first, 1u);
    ASSERT_EQ(copy->GetNumVertexData(), 1u);
    EXPECT_NE(copy->GetVertexData(0)->VertexBuffer, source.GetVertexData(0)->VertexBuffer);

    // A chunk that made its own group: the copy makes another and outlives the source.
    std::unique_ptr<CGraphicsObject_Terrain> alone = Chunk(grid.Heightmap.Get(), 0, 0);
    alone->GenerateVertexBuffers();
    std::unique_ptr<CGraphicsObjectBase> second(alone->Duplicate());
    auto* secondChunk = static_cast<CGraphicsObject_Terrain*>(second.get());
    // The copy starts with no group because the source made this one for itself and it goes away
    // with the source; a copied pointer would be left dangling.
    EXPECT_EQ(secondChunk->GetGroup(), nullptr);
    // The source is destroyed before the copy is drawn, so a copy that still relied on its buffers
    // or group would fail here.
    alone.reset();
    CSmartPointer<CSceneAtom> secondAtom = new CSceneAtom(*secondChunk, nullptr, nullptr, 0);
    EXPECT_EQ(Draws(*secondChunk, secondAtom.Get()).first, 1u);
    EXPECT_NE(secondChunk->GetGroup(), nullptr);
}

// This generator takes a vertex entry's index and uses the material at half that index, so entries
// 0 and 1 both belong to material 0.
TEST(TerrainVertexData, ThePerMaterialGeneratorTilesByTheMaterialAndBuildsUnstitchedLevels)
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = Grid(256, 256);
    std::unique_ptr<CGraphicsObject_Terrain> chunk = Chunk(heightmap.Get(), 192, 192);
    // Without a terrain nothing is built.
    chunk->GenerateVertexBuffers();
    // Entry 0 and the group already exist at this point, so the absent terrain is the only reason
    // for doing nothing.
    chunk->GenerateVertexBuffer(0);
    ASSERT_NE(chunk->GetGroup(), nullptr);
    EXPECT_TRUE(chunk->GetGroup()->SingleLevelIndexBuffers.empty());

    CSmartPointer<CResourceObject_Terrain> terrain = new CResourceObject_Terrain(CString("t"), 256, 256);
    CSmartPointer<CResourceObject_TerrainMaterial> a = new CResourceObject_TerrainMaterial(CString("a"));
    terrain->AddMaterial(*a);
    terrain->AddMaterial(*a);
    chunk->SetTerrainResource(terrain.Get());
    ASSERT_EQ(chunk->GetNumVertexData(), 2u);
    // Entry 1 belongs to material 0; its detail coordinates run on without wrapping (column 200: 2.5).
    chunk->GenerateVertexBuffer(1);
    // Row 8, column 8 of a chunk starting at 192 is sample (200, 200), with height 200 + 20000 =
    // 20200. The other generator would wrap detail u to 0.5 here.
    const SVertex v = VertexAt(*chunk->GetVertexData(1)->VertexBuffer, 32, 8, 8);
    EXPECT_FLOAT_EQ(v.Detail[0], 2.5f);
    EXPECT_FLOAT_EQ(v.Detail[1], 2.5f);
    EXPECT_FLOAT_EQ(v.Base[0], 200.0f / 256.0f);
    EXPECT_EQ(v.Position, C3DVector(200.0f, 200.0f, 20200.0f));
    const CTerrainGroup& group = *chunk->GetGroup();
    ASSERT_EQ(group.SingleLevelIndexBuffers.size(), 4u);
    // The counts are in triangles and the buffers in indices: 32 * 32 cells of two triangles make
    // 2048, and three indices each make 6144.
    EXPECT_EQ(group.SingleLevelIndexCounts[0], 2048u);
    EXPECT_EQ(group.SingleLevelIndexBuffers[0]->GetSize(), 3u * 2048u);

    // Past the entries, or a material index / 2 the terrain lacks: nothing.
    CVertexBuffer* before = chunk->GetVertexData(1)->VertexBuffer;
    // Two entries exist, so index 2 is the first past the end, and entry 1 has to keep the buffer
    // it had.
    chunk->GenerateVertexBuffer(2);
    EXPECT_EQ(chunk->GetVertexData(1)->VertexBuffer, before);
}

// This path keeps one flat grid of positions and one set of index lists in the group, and passes
// the camera's place in shader variables. The test checks the shared buffers first, then the
// values set for a draw, then the culled case.
TEST_F(TerrainChunkDrawing, TheShaderDisplacedPathDrawsTheSharedGridAroundTheSnappedCamera)
{
    SChunkGrid grid;
    CGraphicsObject_Terrain& chunk = *grid.Chunks[0][0];
    EXPECT_EQ(chunk.GetViewLocalPosition(), C3DVector(0.0f, 0.0f, 0.0f));
    CSmartPointer<CResourceObject_Terrain> terrain = new CResourceObject_Terrain(CString("t"), 65, 65);
    CSmartPointer<CResourceObject_TerrainMaterial> a = new CResourceObject_TerrainMaterial(CString("a"));
    terrain->AddMaterial(*a);
    chunk.SetTerrainResource(terrain.Get());
    // Called on one chunk, yet the results are read from the group, where all its chunks find
    // them. The 14 index lists match the 14 stitch variants.
    chunk.GenerateShaderTerrainVertexBuffer(0);
    ASSERT_NE(grid.Group.ShaderPathVertexBuffer, nullptr);
    ASSERT_EQ(grid.Group.ShaderPathIndexBuffers.size(), 14u);
    CVertexBuffer& positions = *grid.Group.ShaderPathVertexBuffer;
    ASSERT_EQ(positions.GetSize(), 33u * 33u);
    positions.Lock();
    // The grid is centred on its own origin, so 32 cells of size 1 run from -16 to 16, with height
    // 0 left for the shader to displace.
    EXPECT_EQ(CVertexBuffer::Iterator(positions, 0).Position(), C3DVector(-16.0f, -16.0f, 0.0f));
    EXPECT_EQ(CVertexBuffer::Iterator(positions, 33 * 33 - 1).Position(), C3DVector(16.0f, 16.0f, 0.0f));
    positions.Unlock();
    // Lists 0 to 8 are padded to six indices a cell with index 0; the others stay empty.
    std::vector<uint16_t> want;
    // The expected list is for 32 cells, level 0 and variant 8. It may be shorter than the buffer,
    // so it is compared with the start of the buffer only; the zeros after it form triangles of no
    // area.
    CTerrainGroup::BuildListIndices(32, 0, 8, want);
    const CIndexBuffer& stitched = *grid.Group.ShaderPathIndexBuffers[8];
    // 32 * 32 cells at six indices each give 6144, whatever the variant, so the drawn triangle
    // count stays at 2048.
    ASSERT_EQ(stitched.GetSize(), 6144u);
    EXPECT_EQ(std::vector<uint16_t>(stitched.GetIndexPtr(0), stitched.GetIndexPtr(0) + want.size()), want);
    EXPECT_EQ(*stitched.GetIndexPtr(6143), 0);
    EXPECT_EQ(grid.Group.ShaderPathIndexBuffers[9]->GetSize(), 0u);

    chunk.SetTerrainLOD(1);
    chunk.SetViewLocalPosition(C3DVector(2.0f, 4.0f, 0.0f));
    chunk.Position = C3DVector(100.0f, 0.0f, 0.0f);
    CClientView& view = Viewport->GetClientView();
    view.SetNearPlane(1.0f);
    view.SetFarPlane(1000.0f);
    // 40 cells past the chunk's origin on x and y snap to 32.
    view.SetPosition(C3DVector(140.0f, 40.0f, 32.0f));
    view.LookAtPosition(C3DVector(132.0f, 32.0f, 2.0f));
    // The frustum is rebuilt after the planes, position and target are set, because the draw is
    // culled against it.
    view.UpdateFrustum();
    CSmartPointer<CSceneAtom> atom = new CSceneAtom(chunk, nullptr, nullptr, 0);
    EXPECT_EQ(Draws(chunk, atom.Get()), std::make_pair(1u, 2048u));
    // The translation is the chunk's position (100, 0, 0) plus its view-local position (2, 4, 0).
    EXPECT_EQ(CClientRenderer::GetWorldMatrix().GetTranslation(), C3DVector(102.0f, 4.0f, 0.0f));
    std::vector<std::pair<std::string, C4DVector>> variables;
    for (const CShaderVariableData& variable : CClientRenderer::GetShaderVariables())
        variables.emplace_back(variable.Name.GetString().c_str(), variable.Value);
    // Exactly two variables are expected, so the TerrainHeight variable of the normal path must
    // not be set here. The loop below does not depend on their order.
    ASSERT_EQ(variables.size(), 2u);
    for (const auto& variable : variables)
    {
        if (variable.first == "EyePos")
            EXPECT_EQ(variable.second, C4DVector(32.0f, 32.0f, 2.0f, 0.0f));
        else
        {
            EXPECT_EQ(variable.first, "TerrainCenter");
            // The centre is the snapped eye position plus the view-local offset, 32 + 2 and 32 +
            // 4. The last component is the highest scaled height, 64 + 6400 = 6464.
            EXPECT_EQ(variable.second, C4DVector(34.0f, 36.0f, 2.0f, 6464.0f));
        }
    }
    // Looking up, the ground far below lies behind the near plane: nothing is drawn.
    view.SetPosition(C3DVector(140.0f, 40.0f, 3200.0f));
    view.LookAtPosition(C3DVector(141.0f, 40.0f, 3300.0f));
    view.UpdateFrustum();
    // The same atom and chunk drew one call above, so only the changed view can be what stops this
    // draw.
    EXPECT_EQ(Draws(chunk, atom.Get()), std::make_pair(0u, 0u));
}
