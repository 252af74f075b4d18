// Heightmap fragments: the strip over the cells a box covers with the box's texture coordinates, one draw per fragment,
// the bounds of the boxes, and copies.

#include "DrawableTestSupport.h"

#include "framework/graphics/GraphicsObject_HeightmapFragment.h"
#include "framework/graphics/ResourceObject_Heightmap.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
// 4 x 4 samples of cell 10, vertical scale 2, sample (i, j) = i + 4 j.
CSmartPointer<CResourceObject_Heightmap> Grid()
{
    CSmartPointer<CResourceObject_Heightmap> heightmap = new CResourceObject_Heightmap(CString("h"));
    heightmap->Resize(4, 4);
    heightmap->SetHorizontalScale(10.0f);
    heightmap->SetVerticalScale(2.0f);
    for (unsigned int j = 0; j < 4; ++j)
        for (unsigned int i = 0; i < 4; ++i)
            heightmap->SetHeight(i, j, static_cast<float>(i + 4 * j));
    return heightmap;
}

float Sample(int i, int j)
{
    return static_cast<float>(std::min(std::max(i, 0), 3) + 4 * std::min(std::max(j, 0), 3));
}

struct CFragmentVertex
{
    C3DVector Position;
    C2DVector UV;
};

CFragmentVertex Vertex(const CVertexBuffer& buffer, unsigned int index)
{
    const int size = buffer.GetFormat().GetVertexSize();
    const float* f = reinterpret_cast<const float*>(buffer.GetRawVertexPtr() + static_cast<size_t>(index) * size);
    return CFragmentVertex{C3DVector(f[0], f[1], f[2]), C2DVector(f[3], f[4])};
}

unsigned int Fill(const C3DBox& box, CVertexBuffer& buffer)
{
    return CGraphicsObject_HeightmapFragment::FillFragment(*Grid(), box, buffer);
}

class HeightmapFragmentDrawable : public DrawableTest
{
};
} // namespace

// A shadow sliding over the ground covers one more row or column of cells at some offsets: the strip's first fill
// makes room for the most a box of its size can cover, so the slide takes no further block.
TEST(HeightmapFragmentStrip, ABoxSlidingAcrossTheGridTakesABlockOnlyOnItsFirstFill)
{
    CSmartPointer<CResourceObject_Heightmap> ground = new CResourceObject_Heightmap(CString("ground"));
    ground->Resize(16, 16);
    ground->SetHorizontalScale(10.0f);
    CVertexBuffer buffer(CVertexFormat(CGraphicsObject_HeightmapFragment::FragmentVertexFormat), VBOTYPE_Stream);
    unsigned int most = 0;
    size_t blocks = 0;
    for (int step = 0; step < 60; ++step)
    {
        const float x = 10.0f + step * 1.7f, y = 20.0f + step * 1.3f;
        const size_t before = AllocationCounter::Count();
        most = std::max(most, CGraphicsObject_HeightmapFragment::FillFragment(
                                  *ground, C3DBox(C3DVector(x, y, 0), C3DVector(x + 25, y + 25, 0)), buffer));
        blocks += AllocationCounter::Count() - before;
    }
    EXPECT_EQ(blocks, 1u);
    // Four rows of four cells at the most (three at some offsets).
    EXPECT_EQ(most, 4u * 2 * (4 + 2));
}

TEST(HeightmapFragmentStrip, ABoxInsideTwoCellsDrawsEightVerticesWithTheLastTwoTrianglesWithoutArea)
{
    CVertexBuffer buffer(CVertexFormat(CGraphicsObject_HeightmapFragment::FragmentVertexFormat), VBOTYPE_Stream);
    ASSERT_EQ(Fill(C3DBox(C3DVector(5, 5, 0), C3DVector(15, 9, 0)), buffer), 8u);
    ASSERT_EQ(buffer.GetSize(), 8u);
    // Columns 0 to 2 over rows 0 and 1, upper vertex first, then the two stitching vertices.
    const int expected[8][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}, {2, 0}, {0, 2}};
    for (unsigned int v = 0; v < 8; ++v)
    {
        const int i = expected[v][0], j = expected[v][1];
        const CFragmentVertex vertex = Vertex(buffer, v);
        EXPECT_EQ(vertex.Position, C3DVector(10.0f * i, 10.0f * j, 2.0f * Sample(i, j))) << v;
        if (v < 6)
        {
            EXPECT_FLOAT_EQ(vertex.UV.X, (10.0f * i - 5.0f) / 10.0f) << v;
            EXPECT_FLOAT_EQ(vertex.UV.Y, (10.0f * j - 5.0f) / 4.0f) << v;
        }
    }
    // Triangles 4 and 5 (vertices 4-6 and 5-7) repeat a vertex.
    EXPECT_EQ(Vertex(buffer, 5).Position, Vertex(buffer, 6).Position);
}

TEST(HeightmapFragmentStrip, TheCellsCoveredFollowTruncationPlusOneClampedIntoTheGrid)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        C3DVector Min, Max;
        unsigned int Vertices;
    } cases[] = {
        // A maximum on a grid line still takes the next column and row: columns 0-3, rows 0-2.
        {C3DVector(5, 5, 0), C3DVector(20, 10, 0), 2 * 2 * 5},
        // Before the origin: clamped to 0.
        {C3DVector(-15, -15, 0), C3DVector(5, 5, 0), 1 * 2 * 3},
        // A minimum y on or past the last row draws nothing.
        {C3DVector(5, 30, 0), C3DVector(15, 35, 0), 0},
        {C3DVector(5, 300, 0), C3DVector(15, 350, 0), 0},
        // A minimum x on the last column: two vertices per column and two stitching ones, all on x = 30.
        {C3DVector(30, 5, 0), C3DVector(35, 9, 0), 4},
        // Upside down, huge or not a number: nothing, or clamped.
        {C3DVector(25, 25, 0), C3DVector(5, 5, 0), 0},
        {C3DVector(nan, nan, 0), C3DVector(nan, nan, 0), 0},
        {C3DVector(-1e30f, -1e30f, 0), C3DVector(1e30f, 1e30f, 0), 3 * 2 * 5},
    };
    CVertexBuffer buffer(CVertexFormat(CGraphicsObject_HeightmapFragment::FragmentVertexFormat), VBOTYPE_Stream);
    for (const Case& c : cases)
    {
        const unsigned int count = Fill(C3DBox(c.Min, c.Max), buffer);
        EXPECT_EQ(count, c.Vertices) << c.Min.GetAsString().c_str();
        if (c.Min.X == 30)
        {
            for (unsigned int v = 0; v < count; ++v)
                EXPECT_EQ(Vertex(buffer, v).Position.X, 30.0f) << v;
        }
    }
    CSmartPointer<CResourceObject_Heightmap> empty = new CResourceObject_Heightmap(CString("empty"));
    EXPECT_EQ(CGraphicsObject_HeightmapFragment::FillFragment(*empty, C3DBox(C3DVector(), C3DVector(5, 5, 0)), buffer),
              0u);
}

TEST(HeightmapFragmentBounds, ValidBoxesGrowTheBoundsAndClearingLeavesRadiusZero)
{
    CGraphicsObject_HeightmapFragment drawable(CIndexedString(CString("shadows"), CIndexedString::NoNumber));
    drawable.AddFragment(C3DBox(C3DVector(0, 0, 0), C3DVector(10, 0, 0)));
    drawable.AddFragment(C3DBox());
    drawable.AddFragment(C3DBox(C3DVector(20, 0, 0), C3DVector(30, 0, 0)));
    EXPECT_EQ(drawable.GetFragments().size(), 3u);
    CSphere sphere;
    drawable.CalculateAtomSphereBounds(sphere, nullptr);
    EXPECT_FLOAT_EQ(sphere.Radius, 15.0f);
    EXPECT_EQ(sphere.Centre, C3DVector(15, 0, 0));

    std::unique_ptr<CGraphicsObjectBase> copy(drawable.Duplicate());
    auto* fragments = dynamic_cast<CGraphicsObject_HeightmapFragment*>(copy.get());
    ASSERT_NE(fragments, nullptr);
    EXPECT_EQ(fragments->GetFragments().size(), 3u);
    EXPECT_EQ(fragments->GetFragmentBounds().Max, C3DVector(30, 0, 0));

    drawable.ClearFragments();
    EXPECT_TRUE(drawable.GetFragments().empty());
    drawable.CalculateAtomSphereBounds(sphere, nullptr);
    EXPECT_EQ(sphere.Radius, 0.0f);
}

TEST_F(HeightmapFragmentDrawable, EveryFragmentIsOneStripAndWithoutAHeightmapNothingIsDrawn)
{
    CGraphicsObject_HeightmapFragment drawable(CIndexedString(CString("shadows"), CIndexedString::NoNumber));
    drawable.AddFragment(C3DBox(C3DVector(5, 5, 0), C3DVector(15, 9, 0)));
    drawable.AddFragment(C3DBox(C3DVector(5, 30, 0), C3DVector(15, 35, 0)));
    drawable.AddFragment(C3DBox(C3DVector(5, 5, 0), C3DVector(20, 10, 0)));
    CClientRenderer::ResetRenderStats();
    DrawAtom(drawable, nullptr);
    EXPECT_EQ(CClientRenderer::GetRenderStats()[0], 0u);

    CSmartPointer<CResourceObject_Heightmap> heightmap = Grid();
    drawable.SetHeightMap(heightmap.Get());
    CClientRenderer::ResetRenderStats();
    DrawAtom(drawable, nullptr);
    // The middle fragment covers no row.
    EXPECT_EQ(CClientRenderer::GetRenderStats()[0], 2u);
    EXPECT_EQ(CClientRenderer::GetRenderStats()[1], 6u + 18u);
}
