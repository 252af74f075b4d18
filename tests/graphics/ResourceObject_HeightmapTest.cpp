// Heightmaps: grid reads and edits, interpolated heights and normals at world positions, and heightmaps built from
// textures.

#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A width x height grid, spacing and vertical scale 1, heights from the list row by row.
std::unique_ptr<CResourceObject_Heightmap> Grid(unsigned int width, unsigned int height,
                                                std::initializer_list<float> heights)
{
    // Spacing and scale are set to 1 so that grid positions and world positions are the same
    // numbers in the tests.
    auto map = std::make_unique<CResourceObject_Heightmap>("h");
    map->Resize(width, height);
    map->SetHorizontalScale(1.0f);
    map->SetVerticalScale(1.0f);
    unsigned int i = 0;
    // Value i goes to column i % width and row i / width: in a grid 3 wide, value 4 lands at (1,
    // 1). An empty list writes nothing and leaves the heights at 0.
    for (float h : heights)
    {
        map->SetHeight(i % width, i / width, h);
        ++i;
    }
    return map;
}

void ExpectVector(const C3DVector& v, float x, float y, float z)
{
    EXPECT_NEAR(v.X, x, 1e-6f);
    EXPECT_NEAR(v.Y, y, 1e-6f);
    EXPECT_NEAR(v.Z, z, 1e-6f);
}

TEST(Heightmap, GridReadsClampAndEditsTrackBoundsAndChanges)
{
    auto map = Grid(4, 4, {});
    map->SetHeight(0, 3, 7.0f);
    // Both coordinates are clamped on their own: (-1, 5) becomes (0, 3), the cell holding 7.
    EXPECT_FLOAT_EQ(map->GetHeight(-1, 5), 7.0f);
    EXPECT_FLOAT_EQ(map->GetHeight(-100000, 3), 7.0f);

    const unsigned int changes = map->GetChangeCount();
    // A negative height reads back as 0 but still lowers the recorded minimum to -2, so the bounds
    // can hold a value that no read returns.
    map->SetHeight(1, 1, -2.0f);
    EXPECT_FLOAT_EQ(map->GetHeight(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(map->GetMinHeight(), -2.0f);
    EXPECT_FLOAT_EQ(map->GetMaxHeight(), 7.0f);
    EXPECT_EQ(map->GetChangeCount(), changes + 1);
    // Column 4 is past the last column, 3. Unlike a read, a write is not clamped: it is dropped,
    // and neither the change count nor the maximum moves.
    map->SetHeight(4, 0, 9.0f);
    EXPECT_EQ(map->GetChangeCount(), changes + 1);
    EXPECT_FLOAT_EQ(map->GetMaxHeight(), 7.0f);

    map->SetHeight(0, 0, 1.0f);
    map->SetHeight(1, 0, 2.0f);
    map->SetHeight(0, 1, 3.0f);
    // A window of 3 around (0, 0) reaches one cell each way. Cells off the grid are left out of
    // the sum and the count, leaving four; the cell at (1, 1) reads as 0.
    EXPECT_FLOAT_EQ(map->GetAverageHeight(0, 0, 3), (1.0f + 2.0f + 3.0f + 0.0f) / 4.0f);
    // An empty window gives 0 instead of dividing by no cells.
    EXPECT_FLOAT_EQ(map->GetAverageHeight(0, 0, 0), 0.0f);
    // A window far larger than the grid averages its 16 cells once each: (7 + 1 + 2 + 3) / 16.
    EXPECT_FLOAT_EQ(map->GetAverageHeight(0, 0, 4000000000u), 7.0f * 1.0f / 16.0f + 6.0f / 16.0f);

    const C3DBox bounds = map->GetBounds();
    ExpectVector(bounds.Max, 4.0f, 4.0f, 7.0f);
}

TEST(Heightmap, ResizeKeepsTheOverlapAndDropsStoredNormals)
{
    auto map = Grid(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // A steep corner, so that normals generated next are far from straight up near it.
    map->SetHeight(2, 2, 30.0f);
    map->GenerateNormals();
    map->Resize(2, 2);
    EXPECT_FLOAT_EQ(map->GetHeight(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(map->GetHeight(1, 1), 5.0f);
    // Growing again does not bring back what shrinking cut off: the new cells are 0, and the
    // normal at the corner is that of flat ground, not one stored earlier.
    map->Resize(4, 4);
    EXPECT_FLOAT_EQ(map->GetHeight(3, 3), 0.0f);
    ExpectVector(map->GetNormal(3, 3), 0.0f, 0.0f, 1.0f);
}

TEST(Heightmap, InterpolatedHeightsFollowTheCellDiagonal)
{
    // These heights follow x + 2y, so (0.5, 0.25) gives 1 and (0.25, 0.5) gives 1.25, one point on
    // each side of the diagonal.
    auto map = Grid(2, 2, {0, 1, 2, 3});
    EXPECT_FLOAT_EQ(map->GetHeight(C3DVector(0.5f, 0.25f, 0.0f)), 1.0f);
    EXPECT_FLOAT_EQ(map->GetHeight(C3DVector(0.25f, 0.5f, 0.0f)), 1.25f);
    // Past the far edge the height is 0, not the nearest cell's, which differs from the clamped
    // grid reads.
    EXPECT_FLOAT_EQ(map->GetHeight(C3DVector(2.0f, 0.5f, 0.0f)), 0.0f);
    EXPECT_FLOAT_EQ(map->GetHeight(C3DVector(0.5f, 2.0f, 0.0f)), 0.0f);
    // Far below the grid every read is clamped to its first row and column.
    EXPECT_TRUE(std::isfinite(map->GetHeight(C3DVector(-1e30f, -5.0f, 0.0f))));

    // World positions are divided by the spacing: (1, 0.5) is grid position (0.5, 0.25) and gives
    // 1 as before, while x = 4 becomes 2 and is off the grid.
    map->SetHorizontalScale(2.0f);
    EXPECT_FLOAT_EQ(map->GetHeight(C3DVector(1.0f, 0.5f, 0.0f)), 1.0f);
    EXPECT_FLOAT_EQ(map->GetHeight(C3DVector(4.0f, 0.0f, 0.0f)), 0.0f);
    ExpectVector(map->GetNormal(C3DVector(4.0f, 0.0f, 0.0f)), 0.0f, 0.0f, 1.0f);
}

TEST(Heightmap, NormalsPointUpOnFlatGroundAndLeanAwayFromSlopes)
{
    auto flat = Grid(3, 3, {2, 2, 2, 2, 2, 2, 2, 2, 2});
    ExpectVector(flat->GetNormal(1, 1), 0.0f, 0.0f, 1.0f);
    ExpectVector(flat->GetNormal(C3DVector(0.7f, 1.2f, 0.0f)), 0.0f, 0.0f, 1.0f);

    // Rising along x: the normal leans toward -x, the same stored or computed.
    auto slope = Grid(3, 3, {0, 1, 2, 0, 1, 2, 0, 1, 2});
    const C3DVector computed = slope->GetNormal(1, 1);
    EXPECT_LT(computed.X, 0.0f);
    EXPECT_NEAR(computed.Y, 0.0f, 1e-6f);
    EXPECT_GT(computed.Z, 0.0f);
    // From here the normals are read from storage until FreeNormals, after which they are worked
    // out again; the answer must not change either way.
    slope->GenerateNormals();
    ExpectVector(slope->GetNormal(1, 1), computed.X, computed.Y, computed.Z);
    const C3DVector interpolated = slope->GetNormal(C3DVector(1.0f, 1.0f, 0.0f));
    EXPECT_NEAR(interpolated.GetMagnitude(), 1.0f, 1e-6f);
    slope->FreeNormals();
    ExpectVector(slope->GetNormal(1, 1), computed.X, computed.Y, computed.Z);
}

TEST(Heightmap, BuiltFromATextureAveragesEachPixel)
{
    auto* texture = new CResourceObject_Texture("ground", 2, 1, PF_RGBA8888);
    // The height is the mean of red, green and blue: (1 + 0.5 + 0) / 3 = 0.5. With alpha counted
    // it would be 0.625.
    texture->SetPixel(0, 0, CColor(1.0f, 0.5f, 0.0f, 1.0f));
    texture->SetPixel(1, 0, CColor(0.2f, 0.2f, 0.2f, 1.0f));
    CResourceObject_Heightmap map("h", *texture);
    EXPECT_EQ(map.GetSourceTexture(), texture);
    EXPECT_EQ(map.GetWidth(), 2u);
    EXPECT_EQ(map.GetHeight(), 1u);
    // The tolerance allows for channels stored as bytes, where 0.5 cannot be held exactly.
    EXPECT_NEAR(map.GetHeight(0, 0), 0.5f, 0.002f);
    EXPECT_NEAR(map.GetMaxHeight(), 0.5f, 0.002f);
    EXPECT_NEAR(map.GetMinHeight(), 0.2f, 0.002f);
    EXPECT_FLOAT_EQ(map.GetHorizontalScale(), 1.0f);
    EXPECT_FLOAT_EQ(map.GetVerticalScale(), 1.0f);
    // Written through the heightmap reader's writer.
    CTempWorkingFolder folder;
    EXPECT_TRUE(map.WriteToFile(CFile("written.hmp")));
}
} // namespace
