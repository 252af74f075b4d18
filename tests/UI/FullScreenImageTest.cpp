// The full-screen image: the canvas sized to the window, the shape placed over it in the world scene graph, the fade
// the UI manager advances, and the drawing calls of scripts.

#include "framework/UI/FullScreenImage.h"
#include "framework/graphics/GraphicsObject_Shape2D.h"
#include "framework/graphics/ResourceObject_DynamicTexture.h"
#include "framework/graphics/ResourceObject_Material.h"

#include "UI/UIScriptTestSupport.h"

namespace
{
class FullScreenImage : public UIScriptFixture
{
protected:
    CUIManager::CFullScreenImage& Image() const { return UI->GetFullScreenImage(); }
    CGraphicsObject_Shape2D* Shape() const { return Image().GetGraphicsObject(false); }
    void Update(float dt)
    {
        CaptureStdoutOf([&] { UI->Update(dt); });
    }
    // The canvas texel's red, green and blue, from the top left.
    static const unsigned char* Texel(const CResourceObject_DynamicTexture& canvas, unsigned int x, unsigned int y)
    {
        return canvas.GetImageData()[0].Data + (static_cast<size_t>(y) * canvas.GetWidth() + x) * 4;
    }
};
} // namespace

TEST_F(FullScreenImage, TheCanvasIsThePowerOfTwoBelowTheWindowAndTheShapeCoversItsWidth)
{
    const struct
    {
        float Right, Bottom;
        unsigned int Width, Height;
        float K;
    } cases[] = {
        {1024.0f, 600.0f, 512, 512, 2.0f},
        {1280.0f, 800.0f, 1024, 512, 1.25f},
        // The window's inclusive rectangle: a 1024-pixel window is 1023 wide, still a 512-wide canvas.
        {1023.0f, 599.0f, 512, 512, 1023.0f / 512.0f},
        {3.0f, 2.0f, 2, 1, 1.5f},
    };
    CGraphicsObject_Shape2D* first = nullptr;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Right);
        SetWindow(c.Right, c.Bottom);
        Run("FullScreenImage_Begin()");
        CGraphicsObject_Shape2D* shape = Shape();
        ASSERT_NE(shape, nullptr);
        if (!first)
            first = shape;
        EXPECT_EQ(shape, first) << "Begin again keeps the shape";
        CResourceObject_DynamicTexture* canvas = Image().GetCanvas();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->GetResourceName(), "fullscreenlogo");
        EXPECT_EQ(canvas->GetWidth(), c.Width);
        EXPECT_EQ(canvas->GetHeight(), c.Height);
        EXPECT_EQ(Image().GetDrawingCanvas(), canvas);
        ASSERT_NE(shape->GetMaterial(0), nullptr);
        EXPECT_EQ(shape->GetMaterial(0), Image().GetMaterial());
        EXPECT_EQ(shape->GetMaterial(0)->GetTexture(0, 0), canvas);
        EXPECT_FLOAT_EQ(shape->Position.X, 0.0f);
        EXPECT_FLOAT_EQ(shape->Position.Y, (1.0f - c.K) * 0.5f);
        EXPECT_FLOAT_EQ(shape->Position.Z, -1.0f);
        EXPECT_FLOAT_EQ(shape->Size.X, 1.0f);
        EXPECT_FLOAT_EQ(shape->Size.Y, c.K);
        EXPECT_EQ(shape->GetSceneGraph(), CGameFramework::Game->GameWorldSceneGraph);
        EXPECT_EQ(shape->GetPriorityGroup().GetString(), "PRIORITY_GROUP_UI");
    }
    EXPECT_FLOAT_EQ(Shape()->Position.Y, -0.25f);

    // A window too narrow for a canvas leaves the last one in place instead of dividing by a width of 0.
    CResourceObject_DynamicTexture* kept = Image().GetCanvas();
    SetWindow(1.0f, 600.0f);
    Run("FullScreenImage_Begin()");
    EXPECT_EQ(Image().GetCanvas(), kept);
    EXPECT_FLOAT_EQ(Shape()->Size.Y, 1.5f);
}

TEST_F(FullScreenImage, FadesMoveBrightnessAndAlphaWithTheManagersFrames)
{
    // Without a shape nothing advances.
    Run("FullScreenImage_Fade(0, 2)");
    Update(1.0f);
    EXPECT_EQ(Image().GetBrightness(), 1.0f);

    SetWindow(1024.0f, 600.0f);
    Run("FullScreenImage_Begin() FullScreenImage_Fade(0, 2)");
    Update(1.0f);
    EXPECT_FLOAT_EQ(Image().GetBrightness(), 0.5f);
    EXPECT_FLOAT_EQ(Shape()->Color.r, 0.5f);
    EXPECT_FLOAT_EQ(Shape()->Color.a, 1.0f);
    Update(1.5f);
    EXPECT_EQ(Image().GetBrightness(), 0.0f) << "stops at exactly the target";
    EXPECT_EQ(Shape()->Color.g, 0.0f);

    // No time: both at once.
    Run("FullScreenImage_Fade(0.25, 0, 0.5)");
    EXPECT_EQ(Image().GetBrightness(), 0.25f);
    EXPECT_EQ(Image().GetAlpha(), 0.5f);
    Update(0.1f);
    EXPECT_EQ(Shape()->Color.b, 0.25f);
    EXPECT_EQ(Shape()->Color.a, 0.5f);

    // An alpha fade still running when a fade of no time comes is held at its new target by the next frame.
    Run("FullScreenImage_Fade(1, 2, 0)");
    Update(0.5f);
    EXPECT_FLOAT_EQ(Image().GetAlpha(), 0.375f);
    Run("FullScreenImage_Fade(1, 0, 0.8)");
    Update(0.1f);
    EXPECT_FLOAT_EQ(Image().GetAlpha(), 0.8f);
    Update(0.1f);
    EXPECT_FLOAT_EQ(Image().GetAlpha(), 0.8f);
}

TEST_F(FullScreenImage, RectanglesHaveSquareCornersUnlessARadiusIsGiven)
{
    SetWindow(1024.0f, 600.0f);
    Run("FullScreenImage_Begin() FullScreenImage_SetFillColor(1, 1, 1, 1)");
    CResourceObject_DynamicTexture* canvas = Image().GetCanvas();
    ASSERT_NE(canvas, nullptr);
    // Canvas units are a hundredth of the canvas: the rectangle's corner is at texel 51.2.
    const struct
    {
        const char* Radius;
        bool CornerFilled;
    } cases[] = {{"0", true}, {"20", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Radius);
        Run(std::string("FullScreenImage_Clear(0, 0, 0) FullScreenImage_DrawRectangle(10, 10, 50, 50, ") + c.Radius +
            ", true)");
        EXPECT_EQ(Texel(*canvas, 53, 53)[0] > 200, c.CornerFilled);
        EXPECT_GT(Texel(*canvas, 150, 150)[0], 200) << "the middle";
        EXPECT_LT(Texel(*canvas, 40, 40)[0], 50) << "outside";
    }
    // Outlines and circles draw with the line settings.
    Run("FullScreenImage_Clear(0, 0, 0) FullScreenImage_SetLineColor(0, 1, 0, 1) FullScreenImage_SetLineThickness(2) "
        "FullScreenImage_DrawCircle(50, 50, 20, false) FullScreenImage_SetFillColor(0, 0, 1, 1) "
        "FullScreenImage_DrawCircle(20, 80, 5, true)");
    EXPECT_GT(Texel(*canvas, 256, 256 - 102)[1], 100) << "on the ring";
    EXPECT_LT(Texel(*canvas, 256, 256)[1], 50) << "inside the ring";
    EXPECT_GT(Texel(*canvas, 102, 410)[2], 200) << "the filled circle";
    Run("FullScreenImage_Clear(1, 0, 0)");
    EXPECT_EQ(Texel(*canvas, 0, 0)[0], 255);
    EXPECT_EQ(Texel(*canvas, 0, 0)[3], 255);
}

TEST_F(FullScreenImage, AfterEndTheShapeHasLeftAndDrawingDoesNothing)
{
    SetWindow(1024.0f, 600.0f);
    Run("FullScreenImage_Begin()");
    CWeakPointer<CGraphicsObject_Shape2D> shape(Shape());
    ASSERT_TRUE(shape);
    Run("FullScreenImage_End() FullScreenImage_Clear(1, 1, 1) FullScreenImage_DrawText('x', 1, 2) "
        "FullScreenImage_SetFontSize(3) FullScreenImage_DrawRectangle(0, 0, 10, 10, 0, true) FullScreenImage_End()");
    EXPECT_FALSE(shape) << "destroyed";
    EXPECT_EQ(Shape(), nullptr);
    EXPECT_EQ(Image().GetDrawingCanvas(), nullptr);
    ASSERT_NE(Image().GetCanvas(), nullptr) << "the canvas stays until the next Begin";
    EXPECT_NE(Image().GetCanvas()->GetFontSize(), 3.0f);

    // A second Begin brings a shape back; the manager's end takes it out of the world's scene graph.
    Run("FullScreenImage_Begin()");
    ASSERT_NE(Shape(), nullptr);
    CWeakPointer<CGraphicsObject_Shape2D> again(Shape());
    CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
    EXPECT_FALSE(again);
}
