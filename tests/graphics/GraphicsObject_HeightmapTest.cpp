// The heightmap drawable: one strip per pair of sample rows with its vertices, slope shading and texture
// coordinates, nothing for a grid under two rows or columns, a duplicate sharing the heightmap, and a grid drawn
// into pixels.

#include "DrawableTestSupport.h"
#include "HeightmapTestSupport.h"

#include "framework/core/ClassManager.h"
#include "framework/graphics/GraphicsObject_Heightmap.h"
#include "framework/graphics/ResourceObject_Heightmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Heights rise by 1 per column and 3 per row, so Slope(0, 0) is 1 and Slope(2, 1) is 6. The two
// rates differ so that swapped coordinates would show, and the column step of exactly 1 is what
// the shading expectation relies on.
float Slope(unsigned int x, unsigned int y)
{
    return 1.0f + x + 3.0f * y;
}

// A level but non-zero height: neighbouring columns differ by nothing, while the first column
// still steps up by 5 from 0.
float Flat(unsigned int, unsigned int)
{
    return 5.0f;
}

class HeightmapDrawable : public DrawableTest
{
protected:
    // Draw calls and primitives of one atom drawn without a material.
    std::pair<unsigned int, unsigned int> Draws(CGraphicsObject_Heightmap& drawable)
    {
        // The counters live in the static renderer and add up over draws, so they are reset to
        // make the returned pair describe this one draw.
        CClientRenderer::ResetRenderStats();
        DrawAtom(drawable, nullptr);
        return {CClientRenderer::GetRenderStats()[0], CClientRenderer::GetRenderStats()[1]};
    }
};
} // namespace

TEST(HeightmapStrips, EachStripRunsUpperThenLowerVertexPerColumnWithItsHeightsAndCoordinates)
{
    // Three by three samples, 2 apart, heights halved: sample (1, 2) has Slope 8 and so belongs at
    // (2, 4, 4). These factors are exact in binary, which lets the positions be compared with
    // plain equality.
    CSmartPointer<CResourceObject_Heightmap> heightmap = HeightmapGrid(3, 3, 2.0f, 0.5f, Slope);
    CVertexBuffer strip(CVertexFormat(CGraphicsObject_Heightmap::StripVertexFormat), VBOTYPE_Stream);
    for (unsigned int j = 0; j < 2; ++j)
    {
        // Both strips go through the same buffer. The size of 6 on the second pass shows that a
        // fill replaces the former strip instead of appending to it.
        CGraphicsObject_Heightmap::FillStrip(*heightmap, j, strip);
        ASSERT_EQ(strip.GetSize(), 6u);
        for (unsigned int i = 0; i < 3; ++i)
        {
            // Column i owns vertices 2i and 2i + 1: the upper one comes from sample row j + 1, the
            // lower one from row j.
            const CReadVertex upper = ReadVertex(strip, 2 * i), lower = ReadVertex(strip, 2 * i + 1);
            EXPECT_EQ(upper.Position, C3DVector(2.0f * i, 2.0f * (j + 1), 0.5f * Slope(i, j + 1))) << i << " " << j;
            EXPECT_EQ(lower.Position, C3DVector(2.0f * i, 2.0f * j, 0.5f * Slope(i, j))) << i << " " << j;
            EXPECT_EQ(upper.UV, C2DVector(0.5f * i, 0.5f * (j + 1)));
            EXPECT_EQ(lower.UV, C2DVector(0.5f * i, 0.5f * j));
            // One unit up per column: 160 / 2 per unit, on top of 0.65; the first column steps up from 0.
            const float step = i == 0 ? Slope(0, j + 1) : 1.0f;
            // For j = 0 the first column steps up by Slope(0, 1) = 4, giving 320.65 in red and 320
            // in alpha; the later columns give 80.65 and 80. The values go far beyond 1, so the
            // vertex must keep them unclamped.
            EXPECT_FLOAT_EQ(upper.Color.r, step * 80.0f + 0.65f);
            EXPECT_FLOAT_EQ(upper.Color.a, step * 80.0f);
        }
    }
}

TEST(HeightmapStrips, AFlatGridShadesItsFirstColumnByTheStepUpFromZeroAndTheRestFlat)
{
    // Four columns by two rows make a single row pair, so strip 0 is the whole grid: 4 columns of
    // 2 vertices, 8 in all.
    CSmartPointer<CResourceObject_Heightmap> heightmap = HeightmapGrid(4, 2, 1.0f, 1.0f, Flat);
    CVertexBuffer strip(CVertexFormat(CGraphicsObject_Heightmap::StripVertexFormat), VBOTYPE_Stream);
    CGraphicsObject_Heightmap::FillStrip(*heightmap, 0, strip);
    for (unsigned int v = 0; v < 8; ++v)
    {
        const CColor colour = ReadVertex(strip, v).Color;
        // Vertices 0 and 1 are the first column, whose step of 5 at 160 per unit gives 800. The
        // base of 0.65 goes to red, green and blue but not to alpha, so the level columns end with
        // alpha 0.
        const float grey = v < 2 ? 800.65f : 0.65f, alpha = v < 2 ? 800.0f : 0.0f;
        EXPECT_FLOAT_EQ(colour.r, grey) << v;
        EXPECT_FLOAT_EQ(colour.g, grey) << v;
        EXPECT_FLOAT_EQ(colour.b, grey) << v;
        EXPECT_FLOAT_EQ(colour.a, alpha) << v;
    }
}

TEST_F(HeightmapDrawable, AGridDrawsOneStripPerRowPairAndNothingUnderTwoRowsOrColumns)
{
    CGraphicsObject_Heightmap drawable(CIndexedString(CString("ground"), CIndexedString::NoNumber));
    // A drawable that was given no heightmap yet must cope with being drawn and issue nothing.
    EXPECT_EQ(Draws(drawable), std::make_pair(0u, 0u));
    // The smart pointer returned by HeightmapGrid dies at the end of this statement, so the
    // drawable has to hold a reference of its own for the draw that follows.
    drawable.SetHeightMap(HeightmapGrid(3, 3, 1.0f, 1.0f, Slope).Get());
    // Three rows give two strips of 6 vertices. A strip of n vertices has n - 2 triangles, so that
    // is 2 draws and 2 * 4 = 8 primitives.
    EXPECT_EQ(Draws(drawable), std::make_pair(2u, 8u));
    drawable.SetHeightMap(HeightmapGrid(5, 4, 1.0f, 1.0f, Flat).Get());
    // Four rows of five columns: 3 strips of 10 vertices, 8 triangles in each, 24 together.
    EXPECT_EQ(Draws(drawable), std::make_pair(3u, 24u));
    // One column, one row and an empty grid. They follow grids that did draw, so strips left over
    // from an earlier heightmap would be counted here.
    for (const auto& size : {std::make_pair(1u, 3u), std::make_pair(3u, 1u), std::make_pair(0u, 0u)})
    {
        drawable.SetHeightMap(HeightmapGrid(size.first, size.second, 1.0f, 1.0f, Flat).Get());
        EXPECT_EQ(Draws(drawable), std::make_pair(0u, 0u)) << size.first << " x " << size.second;
    }
}

TEST_F(HeightmapDrawable, ADuplicateSharesTheHeightmapAndIsNamedLikeEveryDrawable)
{
    std::unique_ptr<CGraphicsObject_Heightmap> made(static_cast<CGraphicsObject_Heightmap*>(
        CClass::GetClassManager()->CreateClassFromName(CString("CGraphicsObject_Heightmap"))));
    // The cast above is unchecked and the name lookup may yield null, so this has to hold before
    // made is used.
    ASSERT_TRUE(made);
    // rfind with position 0 can match at the start alone, which makes this a test for the prefix.
    EXPECT_EQ(std::string(made->GetName().GetString().c_str()).rfind("CGraphicsObjectBase_", 0), 0u);
    std::unique_ptr<CGraphicsObjectBase> bare(made->Duplicate());
    EXPECT_EQ(static_cast<CGraphicsObject_Heightmap*>(bare.get())->GetHeightMap(), nullptr);

    CSmartPointer<CResourceObject_Heightmap> heightmap = HeightmapGrid(2, 2, 1.0f, 1.0f, Flat);
    made->SetHeightMap(heightmap.Get());
    made->Position = C3DVector(1, 2, 3);
    std::unique_ptr<CGraphicsObjectBase> copy(made->Duplicate());
    // Class records are compared by address. This is an assertion because the unchecked cast on
    // the next line depends on the type.
    ASSERT_EQ(&copy->GetClass(), &Class_CGraphicsObject_Heightmap);
    EXPECT_EQ(static_cast<CGraphicsObject_Heightmap*>(copy.get())->GetHeightMap(), heightmap.Get());
    EXPECT_EQ(copy->Position, C3DVector(1, 2, 3));
}

TEST_F(HeightmapDrawable, AFlatGridDrawsItsGreyOverTheCellsItCovers)
{
    CSmartPointer<CResourceObject_Texture> white = new CResourceObject_Texture(CString("white"), 1, 1, PF_RGBA8888);
    white->SetPixel(0, 0, CColor(1, 1, 1, 1));
    CSmartPointer<CResourceObject_Material> material = MakeDrawingMaterial("strips", white.Get());
    CSmartPointer<CGraphicsObject_Heightmap> drawable =
        new CGraphicsObject_Heightmap(CIndexedString(CString("ground"), CIndexedString::NoNumber));
    // Heights 0: every column but the first shades 0.65, the first 0.65 too (no step up from 0).
    drawable->SetHeightMap(HeightmapGrid(4, 4, 1.0f, 1.0f, [](unsigned int, unsigned int) { return 0.0f; }).Get());
    drawable->SetMaterial(material.Get(), 0);
    Graph.AddGraphicsObject(*drawable);
    // Six units across 64 pixels, so world 0 falls at pixel 32 and the grid's edge at x = 3 meets
    // the border of the target.
    UseOrthographicCamera(C2DBounds{-3, -3, 3, 3});
    Viewport->ClearColor = CColor(0, 0, 0, 1);
    CClientRenderer::ResetRenderStats();
    Render();
    EXPECT_EQ(CClientRenderer::GetRenderStats()[0], 3u);
    // The grid spans 0..3 of -3..3 in x and y: a quarter of the 64-pixel target, on the right (the target's rows
    // are read back from the view's top).
    const std::vector<unsigned char> inside = Pixel(48, 16), outside = Pixel(16, 16);
    // 0.65 * 255 is 165.75, hence 166 with a little room for rounding.
    EXPECT_NEAR(inside[0], 166, 2);
    EXPECT_EQ(inside[0], inside[1]);
    EXPECT_EQ(inside[1], inside[2]);
    EXPECT_EQ(outside[0], 0);
    // Right half but below the middle, where y is negative: the grid does not reach there, so the
    // clear colour stays.
    EXPECT_EQ(Pixel(48, 48)[0], 0);
    Graph.RemoveGraphicsObject(*drawable);
}
