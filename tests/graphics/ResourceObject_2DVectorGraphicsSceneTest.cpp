// Vector scenes and the scene texture: fitting the canvas, transforms down the tree, finding elements, the paints a
// canvas keeps, and the texture that redraws its scene on refresh.

#include "support/GLTestContext.h"
#include "support/LogLines.h"
#include "support/StdoutCapture.h"

#include "Platform/opengles/ClientRenderer.h"
#include "framework/graphics/2DVectorGraphicsSceneElement.h"
#include "framework/graphics/ResourceObject_2DVectorGraphicsScene.h"
#include "framework/graphics/ResourceObject_DynamicTexture_2DVectorGraphicsScene.h"
#include "framework/graphics/ResourceObject_ScalableFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// The canvas starts fully transparent, so a non-zero alpha read later comes from what was drawn.
// Four bytes per texel matter, because a canvas refuses to draw paths into any other layout.
std::unique_ptr<CResourceObject_DynamicTexture> MakeCanvas(unsigned int width, unsigned int height)
{
    auto canvas = std::make_unique<CResourceObject_DynamicTexture>("canvas");
    canvas->Resize(width, height, 4);
    canvas->ResetImage(CColor(0, 0, 0, 0));
    return canvas;
}

// A small red square of side 2 around the element's origin, without outline.
C2DVectorGraphicsSceneElement_Path* MakeDot(const char* name, const C2DVector& at)
{
    // The element is a bare new that no test deletes: it is handed on to AddChild or
    // SetRootElement, and the tree then owns it.
    auto* dot = new C2DVectorGraphicsSceneElement_Path(name);
    // Starting at (-1, -1) centres the square on the element's origin, so the point passed in is
    // its middle: at (10, 0) it covers x from 9 to 11.
    dot->Path.AddRectangle(C2DVector(-1, -1), 2, 2);
    dot->FillSettings.SetSolidColor(CColor(1, 0, 0, 1));
    // An outline would spill past the square and colour neighbouring texels that the tests expect
    // to be empty.
    dot->LineSettings.StrokeWidth = 0;
    dot->SetTransform(agg::trans_affine_translation(at.X, at.Y));
    return dot;
}

float AlphaAt(const CResourceObject_Texture& texture, unsigned int x, unsigned int y)
{
    return texture.GetPixel(x, y).a;
}
} // namespace

// With no root element Draw returns before it touches the canvas settings, even in the mode that
// would otherwise set the canvas size to the scene's 200 by 100.
TEST(VectorScene, WithoutARootNothingChangesEvenWhenStretching)
{
    CResourceObject_2DVectorGraphicsScene scene("scene");
    scene.SetCanvasSize(200, 100);
    auto canvas = MakeCanvas(64, 64);
    // These values differ from the scene's size and from the canvas defaults, so either kind of
    // overwrite would show.
    canvas->SetCanvasSize(30, 40);
    canvas->SetOrigin(1, 2);
    scene.Draw(*canvas, CResourceObject_2DVectorGraphicsScene::RM_Stretch, agg::trans_affine());
    EXPECT_EQ(canvas->GetCanvasWidth(), 30.0f);
    EXPECT_EQ(canvas->GetCanvasHeight(), 40.0f);
    EXPECT_EQ(canvas->GetOriginY(), 2.0f);
}

TEST(VectorScene, FittingSpansTheWiderSideAndCentresVertically)
{
    // The 200 units of scene width are spread over 256 texels. A texture 128 high then shows 100
    // units, which is just the scene. One 256 high shows 200 units, 100 more than the scene has,
    // and half of that goes above it: (100 - 200) / 2 = -50.
    const struct
    {
        unsigned int TextureHeight;
        float CanvasHeight;
        float OriginY;
    } cases[] = {{128, 100, 0}, {256, 200, -50}};
    for (const auto& c : cases)
    {
        CResourceObject_2DVectorGraphicsScene scene("scene");
        scene.SetCanvasSize(200, 100);
        // An empty composite is enough: the canvas is only fitted when a root exists, but nothing
        // has to be drawn.
        scene.SetRootElement(new C2DVectorGraphicsSceneElement_Composite("root"));
        auto canvas = MakeCanvas(256, c.TextureHeight);
        scene.Draw(*canvas, CResourceObject_2DVectorGraphicsScene::RM_Fit, agg::trans_affine());
        EXPECT_EQ(canvas->GetCanvasWidth(), 200.0f);
        EXPECT_EQ(canvas->GetCanvasHeight(), c.CanvasHeight);
        EXPECT_EQ(canvas->GetOriginX(), 0.0f);
        EXPECT_EQ(canvas->GetOriginY(), c.OriginY);
    }
}

// The dot's own translation applies first, then the parent's rotation. A quarter turn takes (10,
// 0) to (0, 10), and the transform given to Draw moves that to (50, 60).
TEST(VectorScene, ARotatedCompositeTurnsItsChildrenAboutItsParentOrigin)
{
    CResourceObject_2DVectorGraphicsScene scene("scene");
    scene.SetCanvasSize(100, 100);
    auto* root = new C2DVectorGraphicsSceneElement_Composite("root");
    auto* turned = new C2DVectorGraphicsSceneElement_Composite("turned");
    // The angle is in radians.
    turned->SetRotation(static_cast<float>(M_PI / 2));
    turned->AddChild(*MakeDot("dot", C2DVector(10, 0)));
    root->AddChild(*turned);
    scene.SetRootElement(root);
    // The origin in the middle of a canvas of 100 units on 100 texels.
    auto canvas = MakeCanvas(100, 100);
    // This transform applies after those of the tree, so the rotation is still about the scene's
    // origin, which ends up in the middle of the image.
    scene.Draw(*canvas, CResourceObject_2DVectorGraphicsScene::RM_Stretch, agg::trans_affine_translation(50, 50));
    EXPECT_EQ(AlphaAt(*canvas, 50, 60), 1.0f);
    // This is where the dot would lie if the rotation were ignored.
    EXPECT_EQ(AlphaAt(*canvas, 60, 50), 0.0f);
}

// The search finishes one child's subtree before it looks at the next child, so an earlier nested
// element wins over a later direct child of the same name.
TEST(VectorScene, FindChildSearchesDepthFirstByWholeNameIgnoringCase)
{
    C2DVectorGraphicsSceneElement_Composite root("root");
    auto* group = new C2DVectorGraphicsSceneElement_Composite("group");
    auto* logo = MakeDot("logo", C2DVector());
    group->AddChild(*logo);
    root.AddChild(*group);
    root.AddChild(*MakeDot("LOGO", C2DVector()));
    root.AddChild(*MakeDot("logotype", C2DVector()));
    // The direct child spelled exactly LOGO is not the result, because logo inside the first child
    // is reached earlier and case does not count.
    EXPECT_EQ(root.FindChild("LOGO"), logo);
    EXPECT_EQ(root.FindChild("Group"), group);
    // The name log is a beginning of logo, and logotypes is longer than logotype. Neither may
    // match, so a comparison that stops at the shorter string would fail here.
    EXPECT_EQ(root.FindChild("log"), nullptr);
    EXPECT_EQ(root.FindChild("logotypes"), nullptr);
}

// An element held at two places would be deleted twice, and a composite below itself would make
// every walk through the tree endless. AddChild therefore warns and leaves the child list as it
// was.
TEST(VectorScene, AddChildRefusesElementsAlreadyInTheTree)
{
    C2DVectorGraphicsSceneElement_Composite root("root");
    auto* group = new C2DVectorGraphicsSceneElement_Composite("group");
    auto* dot = MakeDot("dot", C2DVector());
    group->AddChild(*dot);
    root.AddChild(*group);
    // The log collector has to exist before the calls whose warnings it is to hold.
    CLogLines log;
    CaptureStdoutOf([&] {
        // The dot is already a grandchild of root, so looking through root's direct children would
        // not be enough to find it.
        root.AddChild(*dot);
        root.AddChild(root);
        // Here the new child is the parent of the element it is added to. It is not below group,
        // so the check must also cover the elements above.
        group->AddChild(root);
    });
    EXPECT_TRUE(log.Contains("WARNING: scene element dot is already in the tree of root\n")) << log.Text;
    EXPECT_TRUE(log.Contains("WARNING: scene element root is already in the tree of group\n")) << log.Text;
    EXPECT_EQ(root.GetChildren().size(), 1u);
    EXPECT_EQ(group->GetChildren().size(), 1u);
}

// Leaves draw by putting their own fill and line settings on the canvas, and nothing restores the
// earlier ones. After Draw the canvas holds those of the leaf drawn last.
TEST(VectorScene, TheCanvasKeepsTheLastLeafsPaints)
{
    CResourceObject_2DVectorGraphicsScene scene("scene");
    auto* root = new C2DVectorGraphicsSceneElement_Composite("root");
    auto* ellipse = new C2DVectorGraphicsSceneElement_Ellipse("ellipse", C2DVector(20, 20), 5);
    ellipse->FillSettings.SetSolidColor(CColor(0, 0, 1, 1));
    ellipse->LineSettings.SetSolidColor(CColor(0, 0, 0, 1));
    root->AddChild(*ellipse);
    root->AddChild(*MakeDot("last", C2DVector(50, 50)));
    scene.SetRootElement(root);
    auto canvas = MakeCanvas(100, 100);
    scene.Draw(*canvas, CResourceObject_2DVectorGraphicsScene::RM_None, agg::trans_affine());
    // A solid colour is held as colour stops too, so the first stop gives it.
    EXPECT_EQ(canvas->FillSettings.GetColorStops().begin()->second, CColor(1, 0, 0, 1));
    EXPECT_EQ(canvas->LineSettings.StrokeWidth, 0.0f);
    EXPECT_EQ(canvas->GetPixel(20, 20), CColor(0, 0, 1, 1));
    // The ellipse's outline of width 1 on its edge.
    EXPECT_GT(canvas->GetPixel(25, 20).a, 0.0f);
    // The outline runs from 24.5 to 25.5 and the fill ends at 25. Texel 25 is therefore touched by
    // the black outline alone and has no blue.
    EXPECT_EQ(canvas->GetPixel(25, 20).b, 0.0f);
}

TEST(VectorScene, TextElementsDrawWithTheirFontOnly)
{
    CSmartPointer<CResourceObject_ScalableFont> font(new CResourceObject_ScalableFont("font"));
    std::vector<CScalableGlyph>& glyphs = font->GetGlyphs();
    // The font gets a single glyph and no character mapping, and the x is drawn with that glyph.
    glyphs.resize(1);
    glyphs[0].Outline.AddRectangle(C2DVector(0, 0), 1000, 1000);
    glyphs[0].AdvanceWidth = 1000;
    // A glyph unit is the font size divided by this: the outline of 1000 units at size 20 becomes
    // a square of 20 canvas units.
    font->SetUnitsPerEm(1000);

    CResourceObject_2DVectorGraphicsScene scene("scene");
    auto* text = new C2DVectorGraphicsSceneElement_Text("text");
    text->SetText("x");
    text->SetFontSize(20);
    // The position is the left end of the baseline and glyphs rise from it, so the square covers x
    // 10 to 30 and y 20 to 40, with (20, 30) in its middle.
    text->SetPosition(C2DVector(10, 40));
    text->LineSettings.StrokeWidth = 0;
    scene.SetRootElement(text);
    auto canvas = MakeCanvas(100, 100);
    scene.Draw(*canvas, CResourceObject_2DVectorGraphicsScene::RM_None, agg::trans_affine());
    // The first draw has no font and must leave the texel empty. The canvas is not cleared in
    // between, so the later alpha is due to the font.
    EXPECT_EQ(AlphaAt(*canvas, 20, 30), 0.0f);
    text->SetFont(font);
    scene.Draw(*canvas, CResourceObject_2DVectorGraphicsScene::RM_None, agg::trans_affine());
    EXPECT_EQ(AlphaAt(*canvas, 20, 30), 1.0f);
}

TEST(VectorScene, SetRootElementDeletesThePreviousTreeButNotTheSameRoot)
{
    CResourceObject_2DVectorGraphicsScene scene("scene");
    auto* first = new C2DVectorGraphicsSceneElement_Composite("first");
    scene.SetRootElement(first);
    // Deleting the old root without comparing pointers would leave the scene holding a freed
    // element here.
    scene.SetRootElement(first);
    EXPECT_EQ(scene.GetRootElement(), first);
    // The first tree goes here; the sanitiser build reports a leak or a double delete otherwise.
    scene.SetRootElement(new C2DVectorGraphicsSceneElement_Composite("second"));
    EXPECT_STREQ(scene.GetRootElement()->GetName().c_str(), "second");
}

TEST(VectorSceneTexture, WithoutASceneTheImageIsTransparentWhiteAndMarkedChanged)
{
    CResourceObject_DynamicTexture_2DVectorGraphicsScene texture("scenetex");
    texture.Resize(8, 8, 4);
    // Red beforehand, so the transparent white has to come from setting the scene, although no
    // scene was set before either.
    texture.ResetImage(CColor(1, 0, 0, 1));
    texture.SetSceneResource(nullptr);
    EXPECT_EQ(texture.GetPixel(3, 3), CColor(1, 1, 1, 0));
    // No fit method was chosen, so this is the default.
    EXPECT_EQ(texture.GetFitMethod(), CResourceObject_2DVectorGraphicsScene::RM_Fit);
}

using VectorSceneTextureUpload = GLTest;

TEST_F(VectorSceneTextureUpload, SettingNoSceneSendsLevel0AgainOnTheNextUse)
{
    CaptureStdoutOf([] { CClientRenderer::CreateClientRenderer(); });
    CResourceObject_DynamicTexture_2DVectorGraphicsScene texture("scenetex");
    texture.Resize(8, 8, 4);
    texture.ResetImage(CColor(1, 0, 0, 1));
    // The first use uploads the image. It happens before the recorder exists so that this upload
    // is not counted.
    CaptureStdoutOf([&] { texture.GetClientTexture(); });
    CGLCallRecorder recorder;
    // Using an unchanged image again must not send it a second time.
    texture.GetClientTexture();
    EXPECT_EQ(recorder.Count("glTexImage2D"), 0u);

    texture.SetSceneResource(nullptr);
    texture.GetClientTexture();
    // The recorder had counted no upload up to the reset, so the one found here is caused by it.
    const std::vector<CGLCallRecorder::CCall> uploads = recorder.Named("glTexImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    // The second argument of glTexImage2D is the mipmap level.
    EXPECT_EQ(uploads[0].Args[1], 0.0);
    EXPECT_EQ(texture.GetPixel(3, 3), CColor(1, 1, 1, 0));
}

TEST(VectorSceneTexture, StretchingMapsTheSceneOntoTheWholeImage)
{
    CSmartPointer<CResourceObject_2DVectorGraphicsScene> scene(new CResourceObject_2DVectorGraphicsScene("scene"));
    scene->SetCanvasSize(100, 50);
    scene->SetRootElement(MakeDot("dot", C2DVector(50, 25)));
    CResourceObject_DynamicTexture_2DVectorGraphicsScene texture("scenetex");
    texture.Resize(256, 256, 4);
    // The fit method is set before the scene because SetSceneResource does the drawing.
    texture.SetFitMethod(CResourceObject_2DVectorGraphicsScene::RM_Stretch);
    texture.SetSceneResource(scene);
    EXPECT_EQ(texture.GetCanvasWidth(), 100.0f);
    EXPECT_EQ(texture.GetCanvasHeight(), 50.0f);
    agg::trans_affine scaling = texture.GetScalingTransform();
    // Both axes scale on their own: 256 / 100 = 2.56 and 256 / 50 = 5.12.
    EXPECT_DOUBLE_EQ(scaling.sx, 2.56);
    EXPECT_DOUBLE_EQ(scaling.sy, 5.12);
    // The dot of side 2 units: 5.12 texels across (125.44 to 130.56), 10.24 down (122.88 to 133.12).
    EXPECT_EQ(texture.GetPixel(128, 128), CColor(1, 0, 0, 1));
    // Both points lie 4 texels from the centre, one above and one to the left. They differ only
    // because the dot is stretched more vertically.
    EXPECT_EQ(texture.GetPixel(128, 124).a, 1.0f);
    EXPECT_EQ(texture.GetPixel(124, 128).a, 0.0f);
    EXPECT_EQ(texture.GetPixel(0, 0), CColor(1, 1, 1, 0));
}

TEST(VectorSceneTexture, SettingTheSameSceneRedrawsAndKeepsTheRootDrawElement)
{
    CSmartPointer<CResourceObject_2DVectorGraphicsScene> scene(new CResourceObject_2DVectorGraphicsScene("scene"));
    scene->SetCanvasSize(100, 100);
    auto* root = new C2DVectorGraphicsSceneElement_Composite("root");
    scene->SetRootElement(root);
    CResourceObject_DynamicTexture_2DVectorGraphicsScene texture("scenetex");
    texture.Resize(100, 100, 4);
    texture.SetSceneResource(scene);
    texture.SetRootDrawElement(root);
    // Changing the tree does not redraw the texture, so the image stays empty until the scene is
    // set again.
    root->AddChild(*MakeDot("dot", C2DVector(50, 50)));
    EXPECT_EQ(AlphaAt(texture, 50, 50), 0.0f);
    texture.SetSceneResource(scene);
    EXPECT_EQ(AlphaAt(texture, 50, 50), 1.0f);
    EXPECT_EQ(texture.GetRootDrawElement(), root);
    // Another scene forgets it.
    CSmartPointer<CResourceObject_2DVectorGraphicsScene> other(new CResourceObject_2DVectorGraphicsScene("other"));
    // This scene has no root, so besides the forgotten draw element the old dot must vanish from
    // the image.
    texture.SetSceneResource(other);
    EXPECT_EQ(texture.GetRootDrawElement(), nullptr);
    EXPECT_EQ(AlphaAt(texture, 50, 50), 0.0f);
}
