// The 2D shape and the 2D text drawn over it: corners, bounds, cell layout by sizing mode, the shadow, the text
// material, and pixels of a shape drawn in the user-interface group.

#include "DrawableTestSupport.h"

#include "framework/graphics/GraphicsObject_Shape2D.h"
#include "framework/graphics/GraphicsObject_Text2D.h"
#include "framework/graphics/ResourceObject_Font.h"
#include "framework/graphics/ResourceObject_Texture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A font of one 64 x 32 page whose glyph 0 covers (8, 4)-(24, 20) and glyph 1 ('A') (32, 0)-(48, 16).
CSmartPointer<CResourceObject_Font> MakeFont()
{
    CSmartPointer<CResourceObject_Font> font = new CResourceObject_Font(CString("test.abc"));
    std::vector<CBitmapFontGlyph> glyphs(2);
    glyphs[0].Left = 8, glyphs[0].Top = 4, glyphs[0].Right = 24, glyphs[0].Bottom = 20, glyphs[0].Valid = true;
    glyphs[1].Left = 32, glyphs[1].Top = 0, glyphs[1].Right = 48, glyphs[1].Bottom = 16, glyphs[1].Valid = true;
    font->SetGlyphs(glyphs);
    std::vector<unsigned short> map(128, 0);
    map['A'] = 1;
    font->SetCharacterToGlyphMapping(map);
    font->SetTexture(new CResourceObject_Texture(CString("page.tga"), 64, 32, PF_RGBA8888), 0);
    return font;
}

struct CLayout
{
    CVertexBuffer Text{CVertexFormat(CGraphicsObject_Debug::VertexFormatFlags), VBOTYPE_Stream};
    CVertexBuffer Shadow{CVertexFormat(CGraphicsObject_Debug::VertexFormatFlags), VBOTYPE_Stream};
};

void LayOut(const CGraphicsObject_Text2D& text, const CClientView& view, CLayout& layout)
{
    layout.Text.Lock();
    layout.Shadow.Lock();
    text.FillVertices(view, layout.Text, layout.Shadow);
}
} // namespace

using Shape2DTest = DrawableTest;
using Text2DTest = DrawableTest;

TEST_F(Shape2DTest, AShapeIsAFanFromItsCornerNeverCulledInTheUIGroupBoundedByItsDiagonal)
{
    CGraphicsObject_Shape2D shape(GroupName("Shape"));
    EXPECT_FALSE(shape.CullingEnabled);
    EXPECT_EQ(shape.GetPriorityGroup(), GroupName("PRIORITY_GROUP_UI"));
    shape.Position = C3DVector(1, 2, 3);
    shape.Size = C2DVector(-4, 3);
    shape.Color = CColor(0.5f, 0.25f, 1.0f, 0.75f);
    CVertexBuffer buffer(CVertexFormat(CGraphicsObject_Debug::VertexFormatFlags), VBOTYPE_Stream);
    buffer.Lock();
    shape.FillVertices(buffer);
    const C3DVector positions[] = {C3DVector(1, 2, 3), C3DVector(1, 5, 3), C3DVector(-3, 5, 3), C3DVector(-3, 2, 3)};
    const C2DVector uvs[] = {C2DVector(0, 0), C2DVector(0, 1), C2DVector(1, 1), C2DVector(1, 0)};
    for (unsigned int v = 0; v < 4; ++v)
    {
        const CReadVertex read = ReadVertex(buffer, v);
        EXPECT_EQ(read.Position, positions[v]) << v;
        EXPECT_EQ(read.UV, uvs[v]) << v;
        EXPECT_FLOAT_EQ(read.Color.b, 1.0f);
        EXPECT_FLOAT_EQ(read.Color.a, 0.75f);
    }
    CSphere sphere;
    shape.CalculateAtomSphereBounds(sphere, nullptr);
    EXPECT_EQ(sphere.Centre, C3DVector(1, 2, 3));
    EXPECT_FLOAT_EQ(sphere.Radius, 5.0f);

    std::unique_ptr<CGraphicsObjectBase> copy(shape.Duplicate());
    EXPECT_EQ(dynamic_cast<CGraphicsObject_Shape2D&>(*copy).Size, C2DVector(-4, 3));
    EXPECT_FALSE(copy->CullingEnabled);
}

TEST_F(Shape2DTest, ATexturedShapeCoversItsRectangleOfTheScreen)
{
    const auto material = MakeDrawingMaterial("shape");
    CGraphicsObject_Shape2D shape(GroupName("Shape"));
    shape.Position = C3DVector(0.25f, 0.25f, 0.0f);
    shape.Size = C2DVector(0.5f, 0.25f);
    shape.Color = CColor(1.0f, 0.0f, 0.0f, 1.0f);
    shape.SetMaterial(material.Get(), 0);
    CaptureStdoutOf([&] { Graph.AddGraphicsObject(shape); });
    Render();
    // Red times the default checker inside, the black clear colour around it; screen y runs down, pixel rows up.
    const auto inside = Pixel(32, 40);
    EXPECT_GT(inside[0], 40);
    EXPECT_EQ(inside[1], 0);
    for (const auto& outside : {Pixel(32, 20), Pixel(8, 40), Pixel(56, 40), Pixel(32, 56)})
        EXPECT_EQ(outside[0], 0);
}

TEST_F(Text2DTest, CellsFollowTheSizingModeAndTheShadowIsOffsetByFourPixels)
{
    CGraphicsObject_Text2D text(GroupName("Text"));
    text.SetFontResource(MakeFont().Get());
    text.Position = C3DVector(0.2f, 0.5f, 7.0f);
    text.Size = C2DVector(0.4f, 0.05f);
    text.TextColor = CColor(1, 1, 1, 0.5f);
    text.SetText(CString("Checkpoint!"));
    CClientView view;
    view.SetViewportRect(0, 0, 400, 300);

    struct
    {
        int Mode;
        float X0, Width, Height;
    } cases[] = {{0, 0.2f, 0.4f / 11, 0.05f}, {1, 0.2f * 0.75f, 0.03f, 0.04f}, {2, 0.2f, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        text.SizingMode = c.Mode;
        CLayout layout;
        LayOut(text, view, layout);
        ASSERT_EQ(layout.Text.GetSize(), 44u);
        const CReadVertex first = ReadVertex(layout.Text, 4);
        EXPECT_NEAR(first.Position.X, c.X0 + c.Width, 1e-6f) << c.Mode;
        EXPECT_FLOAT_EQ(first.Position.Y, 0.5f);
        EXPECT_FLOAT_EQ(first.Position.Z, 0.1f);
        const CReadVertex far = ReadVertex(layout.Text, 7);
        EXPECT_NEAR(far.Position.X - first.Position.X, c.Width, 1e-6f) << c.Mode;
        EXPECT_NEAR(far.Position.Y - first.Position.Y, c.Height, 1e-6f) << c.Mode;

        const CReadVertex shadow = ReadVertex(layout.Shadow, 4);
        EXPECT_NEAR(shadow.Position.X, first.Position.X + 4.0f / 400, 1e-6f);
        EXPECT_NEAR(shadow.Position.Y, 0.5f - 4.0f / 300, 1e-6f);
        EXPECT_EQ(shadow.Color.r, 0.0f);
        EXPECT_EQ(shadow.Color.a, 0.5f);
    }

    // Corners a (top left), cc, b, d of the glyph, in page units; bytes past 127 show glyph 0.
    text.SetText(CString("A\xC9"));
    CLayout layout;
    LayOut(text, view, layout);
    EXPECT_EQ(ReadVertex(layout.Text, 0).UV, C2DVector(0.5f, 0.0f));
    EXPECT_EQ(ReadVertex(layout.Text, 1).UV, C2DVector(0.5f, 0.5f));
    EXPECT_EQ(ReadVertex(layout.Text, 2).UV, C2DVector(0.75f, 0.0f));
    EXPECT_EQ(ReadVertex(layout.Text, 7).UV, C2DVector(0.375f, 0.625f));
}

TEST_F(Text2DTest, TheShadowStripIsDrawnFirstAndOnlyWhenOn)
{
    CGraphicsObject_Text2D text(GroupName("Text"));
    text.SetText(CString("Hi!"));
    // Without a font nothing is drawn.
    CClientRenderer::ResetRenderStats();
    DrawAtom(text, nullptr);
    EXPECT_EQ(CClientRenderer::GetRenderStats()[0], 0u);

    text.SetFontResource(MakeFont().Get());
    for (bool shadow : {true, false})
    {
        text.DrawShadow = shadow;
        CClientRenderer::ResetRenderStats();
        DrawAtom(text, nullptr);
        EXPECT_EQ(CClientRenderer::GetRenderStats()[0], shadow ? 2u : 1u);
        EXPECT_EQ(CClientRenderer::GetRenderStats()[1], (shadow ? 2u : 1u) * (4u * 3u - 2u));
    }
}

TEST_F(Text2DTest, SetFontResourceMakesTheTextMaterialOnlyIntoAnEmptySlot)
{
    CGraphicsObject_Text2D text(GroupName("Text"));
    EXPECT_EQ(text.TextColor.a, 0.0f);
    const auto font = MakeFont();
    CaptureStdoutOf([&] { text.SetFontResource(font.Get()); });
    CResourceObject_Material* made = text.GetMaterial(0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTexture(0, 0), font->GetPage(0));
    EXPECT_TRUE(made->IsTranslucent());

    const auto own = MakeMaterial("own");
    CGraphicsObject_Text2D other(GroupName("Other"));
    other.SetMaterial(own.Get(), 0);
    other.SetFontResource(font.Get());
    EXPECT_EQ(other.GetMaterial(0), own.Get());
    EXPECT_EQ(own->GetTexture(0, 0), nullptr);
    EXPECT_EQ(other.GetFontResource(), font.Get());
}
