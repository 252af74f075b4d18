// The paint canvas: its texture follows the extent, taps leave dots, drags leave strokes that narrow with speed, the
// brush colour comes from a property or chance. The test screen shows the "Ok" button's state on its label.

#include "framework/UI/UIPaintCanvas.h"
#include "framework/UI/UITestScreen.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/UITextWidget.h"
#include "framework/core/Property.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_DynamicTexture.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/File.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// The pointer index tells the canvas which stroke an event belongs to, so tests that leave it out
// all work on stroke 0. The second vector stays zero and the input event carries no device data,
// because these tests steer the canvas by position and pointer alone.
CUIMouseEvent Event(float x, float y, int pointer = 0)
{
    return CUIMouseEvent(C2DVector(x, y), C2DVector(), CInputEvent(nullptr, static_cast<EGameInputControl>(0)),
                         pointer);
}

// A canvas of the extent at (0, 0), painted on a white ground.
std::unique_ptr<CUIPaintCanvas> NewCanvas(float width, float height)
{
    // SetBounds is what gives the canvas its texture, so a canvas from here is ready to paint. It
    // sits at the origin, which makes event coordinates and canvas coordinates the same.
    std::unique_ptr<CUIPaintCanvas> canvas(new CUIPaintCanvas(CString("canvas")));
    CaptureStdoutOf([&] { canvas->SetBounds(0.0f, 0.0f, width, height); });
    return canvas;
}

// The small tolerance lets rounding in the texture pass as ground: 0.995 in all three channels is
// still white, while 0.98 in a single channel counts as paint. Alpha plays no part.
bool IsWhite(const CColor& c)
{
    return c.r > 0.99f && c.g > 0.99f && c.b > 0.99f;
}

// Counts texels that differ from the ground, including the half-blended ones on a rim. Overlapping
// paint is counted once, so the result is an area and not a number of dots.
int CountPainted(const CResourceObject_DynamicTexture& texture)
{
    int painted = 0;
    for (unsigned int y = 0; y < texture.GetHeight(); ++y)
        for (unsigned int x = 0; x < texture.GetWidth(); ++x)
            if (!IsWhite(texture.GetPixel(x, y)))
                ++painted;
    return painted;
}

// A framework whose property tree the canvas reads its colour from.
class PaintCanvasGame : public testing::Test
{
protected:
    // The helpers below reach the property tree through CGameFramework::Game, so the framework has
    // to exist before a test body runs.
    void SetUp() override
    {
        CaptureStdoutOf([] { NewTestFramework(); });
    }
    void TearDown() override
    {
        // Clears the global again, so the framework of this test is not what the next test finds.
        CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
    }
    static void SetColor(const C3DVector& value)
    {
        // The vector's x, y and z become the brush's red, green and blue. The tests pass the same
        // path to ReadColorProperty to tie the two together.
        CGameFramework::Game->GetGameProperties().SetProperty("demo.brush", CProperty_Vector(value));
    }
    static void ReadColorProperty(CUIPaintCanvas& canvas, const char* path)
    {
        // The path is pasted into a quoted attribute without escaping, so it must hold no quote or
        // markup character. Reading passes on the path; the tests call Update afterwards to bring
        // the property's value into the brush.
        const std::string xml = std::string("<object class='CUIPaintCanvas' color_property='") + path + "'/>";
        CXmlDocument document{CString(xml.c_str()), CCryptoEncoder()};
        std::unique_ptr<CXmlElement> element(document.getDocumentElement(false));
        canvas.ReadFromXML(*element);
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the framework
    // lives entirely inside the temporary folder.
    CTempWorkingFolder Folder;
};
} // namespace

// Covers the life of the texture: none before the first SetBounds, then sides rounded up to a
// power of two, and a bounded size for extents that make no sense.
TEST(UIPaintCanvas, TheTextureIsThePowerOfTwoAtOrAboveTheExtentAndComesWithTheFirstResize)
{
    CUIPaintCanvas canvas(CString("canvas"));
    EXPECT_TRUE(canvas.ReceivesInput);
    EXPECT_TRUE(canvas.Draggable);
    EXPECT_EQ(canvas.DragThreshold().X, 0.5f);
    EXPECT_TRUE(canvas.CanDragInto());
    // Before the first resize strokes are kept but nothing is painted.
    canvas.OnMouseDown(Event(5, 5));
    // A whole tap without a texture must neither crash nor create one; the texture is still null
    // afterwards.
    canvas.OnMouseUp(Event(5, 5));
    EXPECT_EQ(canvas.GetTexture(), nullptr);

    // The sides are rounded separately: 300 goes up to 512 and 200 up to 256, so the texture need
    // not have the proportions of the canvas.
    CaptureStdoutOf([&] { canvas.SetBounds(0.0f, 0.0f, 300.0f, 200.0f); });
    ASSERT_NE(canvas.GetTexture(), nullptr);
    EXPECT_EQ(canvas.GetTexture()->GetWidth(), 512u);
    EXPECT_EQ(canvas.GetTexture()->GetHeight(), 256u);
    ASSERT_NE(canvas.GetMaterial(), nullptr);
    EXPECT_TRUE(canvas.GetMaterial()->IsAlphaBlendEnabled(0));

    // Degenerate and absurd extents give a texture that can be made.
    for (float extent : {0.0f, -4.0f, NAN, 1.0e9f})
    {
        // Zero, negative, NaN and huge widths must all end in a width of at most 4096. NaN is the
        // awkward one, as it fails every ordered comparison and can slip through a simple clamp.
        // The height of 3 rounds up to 4 in each pass.
        CaptureStdoutOf([&] { canvas.SetBounds(0.0f, 0.0f, extent, 3.0f); });
        ASSERT_NE(canvas.GetTexture(), nullptr);
        EXPECT_LE(canvas.GetTexture()->GetWidth(), 4096u) << extent;
        EXPECT_EQ(canvas.GetTexture()->GetHeight(), 4u);
        // Painting scales positions by texture size over extent, so a tap is tried on the same
        // extents, where that divisor can be zero or NaN.
        canvas.OnMouseDown(Event(1, 1));
        canvas.OnMouseUp(Event(1, 1));
    }
}

TEST(UIPaintCanvas, ATapPaintsOneDotOfTenWidgetUnitsInTheBrushColour)
{
    // 50 units on a 64-texel texture: 1.28 texels a unit, so the dot's radius is 12.8 texels.
    std::unique_ptr<CUIPaintCanvas> canvas = NewCanvas(50.0f, 50.0f);
    // At 1.28 texels a unit, the tap at 25 lands on texel 25 * 1.28 = 32, which is the centre used
    // in the checks below.
    canvas->OnMouseDown(Event(25, 25));
    // Read after the press, because without a colour property the press is what picks the colour.
    const CColor brush = canvas->GetBrushColor();
    EXPECT_EQ(brush.a, 1.0f);
    canvas->OnMouseUp(Event(25, 25));
    CResourceObject_DynamicTexture& texture = *canvas->GetTexture();
    const CColor centre = texture.GetPixel(32, 32);
    EXPECT_NEAR(centre.r, brush.r, 0.01f);
    EXPECT_NEAR(centre.g, brush.g, 0.01f);
    EXPECT_NEAR(centre.b, brush.b, 0.01f);
    // The radius of 12.8 texels lies between the two probes: 12 texels from the centre is inside,
    // 14 is outside with room for the soft rim. The last check counts about 515 texels, give or
    // take 80, which is one texel along the circumference.
    EXPECT_FALSE(IsWhite(texture.GetPixel(32 + 12, 32)));
    EXPECT_TRUE(IsWhite(texture.GetPixel(32 + 14, 32)));
    EXPECT_TRUE(IsWhite(texture.GetPixel(32, 32 - 14)));
    // Roughly pi r squared texels, one dot, give or take its anti-aliased rim.
    EXPECT_NEAR(CountPainted(texture), 3.14159f * 12.8f * 12.8f, 2.0f * 3.14159f * 12.8f);
}

// After two drags a stroke has a previous point but no direction yet, so there is no segment to
// draw. The release adds no dot either, since the stroke is already marked as dragged.
TEST(UIPaintCanvas, TwoDragsThenUpPaintNothingNotEvenADot)
{
    std::unique_ptr<CUIPaintCanvas> canvas = NewCanvas(64.0f, 64.0f);
    canvas->OnMouseDown(Event(10, 10));
    canvas->OnMouseDrag(Event(20, 10));
    canvas->OnMouseDrag(Event(30, 10));
    EXPECT_TRUE(canvas->GetStroke(0)->Dragged);
    canvas->OnMouseUp(Event(30, 10));
    EXPECT_EQ(CountPainted(*canvas->GetTexture()), 0);
    // The release clears both flags. A previous point left over here would join the next stroke of
    // this pointer to the end of the old one.
    EXPECT_FALSE(canvas->GetStroke(0)->Down);
    EXPECT_FALSE(canvas->GetStroke(0)->HasPrevious);

    // A drag without a press changes nothing.
    canvas->OnMouseDrag(Event(40, 10));
    // Had the drag been taken as part of a stroke, it would have started to collect points without
    // a press.
    EXPECT_FALSE(canvas->GetStroke(0)->HasPrevious);
}

TEST(UIPaintCanvas, StrokesNarrowWithSpeedAndDropPointsWithinThreeQuartersOfAPixel)
{
    struct Case
    {
        // The distance in x that the last drag covers in a single event; a longer distance stands
        // for a faster pointer.
        float Move;
        // The stroke width expected after that drag: 5 for the move of 100 and 8 for the move of
        // 20.
        float Width;
    };
    for (const Case& c : {Case{100.0f, 5.0f}, Case{20.0f, 8.0f}})
    {
        // Both sides are powers of two already, so one unit is one texel and distances can be read
        // in either. The longest move ends at 12 + 100 = 112, well inside the 256.
        std::unique_ptr<CUIPaintCanvas> canvas = NewCanvas(256.0f, 64.0f);
        canvas->OnMouseDown(Event(10, 30, 2));
        canvas->OnMouseDrag(Event(11, 30, 2));
        canvas->OnMouseDrag(Event(12, 30, 2));
        EXPECT_EQ(CountPainted(*canvas->GetTexture()), 0);
        // Within 0.75 texels of the previous point: ignored, nothing changes.
        canvas->OnMouseDrag(Event(12.5f, 30.5f, 2));
        // The drag moved by (0.5, 0.5), a distance of about 0.707, which is under 0.75. The
        // previous point stays at 12, so tiny moves add up from there until they are long enough.
        EXPECT_EQ(canvas->GetStroke(2)->Previous.X, 12.0f);
        EXPECT_FALSE(canvas->GetStroke(2)->HasDirection);

        // Measured from the kept point at 12 and not from the ignored one at 12.5, so the step is
        // exactly the case's move.
        canvas->OnMouseDrag(Event(12 + c.Move, 30, 2));
        const CUIPaintCanvas::CStroke& stroke = *canvas->GetStroke(2);
        EXPECT_FLOAT_EQ(stroke.Width, c.Width) << c.Move;
        // This is the first segment drawn, so the stroke now has a direction but no earlier point
        // behind the previous one.
        EXPECT_EQ(stroke.WidthFactor, 1.0f);
        EXPECT_TRUE(stroke.HasDirection);
        EXPECT_FALSE(stroke.HasEarlier);
        EXPECT_GT(CountPainted(*canvas->GetTexture()), 0);
        // The other pointers' strokes are untouched.
        EXPECT_FALSE(canvas->GetStroke(0)->Down);
    }
}

// Strokes exist for pointers 0 to 9. The list tries the first index past the end, and -1 because a
// check against the upper bound alone would let it through.
TEST(UIPaintCanvas, PointerIndicesOfTenOrMoreAreIgnored)
{
    std::unique_ptr<CUIPaintCanvas> canvas = NewCanvas(64.0f, 64.0f);
    for (int pointer : {10, 11, -1, 1000})
    {
        canvas->OnMouseDown(Event(20, 20, pointer));
        canvas->OnMouseDrag(Event(30, 20, pointer));
        canvas->OnMouseUp(Event(20, 20, pointer));
    }
    EXPECT_EQ(CountPainted(*canvas->GetTexture()), 0);
    // Callers get null for an index out of range, so an index that is not known to be valid needs
    // a check before the stroke is used.
    EXPECT_EQ(canvas->GetStroke(10), nullptr);
}

TEST_F(PaintCanvasGame, TheBrushColourComesFromTheVectorPropertyOrChance)
{
    // Without a property every stroke takes a random opaque colour at its press.
    std::unique_ptr<CUIPaintCanvas> canvas = NewCanvas(64.0f, 64.0f);
    // A fixed seed makes the C library's random sequence repeat, so the comparison of two chance
    // colours below comes out the same on each run.
    srand(7);
    canvas->OnMouseDown(Event(10, 10));
    const CColor first = canvas->GetBrushColor();
    canvas->OnMouseUp(Event(10, 10));
    canvas->OnMouseDown(Event(10, 10));
    EXPECT_EQ(canvas->GetBrushColor().a, 1.0f);
    // The second press draws a new colour instead of keeping the one from the first stroke.
    EXPECT_FALSE(canvas->GetBrushColor() == first);
    canvas->OnMouseUp(Event(10, 10));

    // A property holding (1, 0, 0) paints red.
    SetColor(C3DVector(1.0f, 0.0f, 0.0f));
    ReadColorProperty(*canvas, "demo.brush");
    // The value reaches the brush in Update, so it has to run between reading the path and the
    // press that should paint red.
    canvas->Update(0.1f);
    canvas->OnMouseDown(Event(40, 40));
    canvas->OnMouseUp(Event(40, 40));
    EXPECT_TRUE(canvas->GetBrushColor() == CColor(1.0f, 0.0f, 0.0f, 1.0f));
    // The canvas has 64 units on 64 texels, so the tap at (40, 40) is found at the same texel.
    const CColor painted = canvas->GetTexture()->GetPixel(40, 40);
    EXPECT_NEAR(painted.r, 1.0f, 0.01f);
    EXPECT_NEAR(painted.g, 0.0f, 0.01f);

    // A negative x: chance at the press, the property's value again at the next update.
    SetColor(C3DVector(-1.0f, 0.5f, 0.25f));
    canvas->OnMouseDown(Event(40, 40));
    EXPECT_GE(canvas->GetBrushColor().r, 0.0f);
    EXPECT_EQ(canvas->GetBrushColor().a, 1.0f);
    canvas->Update(0.1f);
    // The vector is copied without clamping, so x = -1 stays a red of -1, and alpha is set to 1.
    EXPECT_TRUE(canvas->GetBrushColor() == CColor(-1.0f, 0.5f, 0.25f, 1.0f));
}

TEST_F(PaintCanvasGame, AMissingColourPropertyIsMadeBlackAndTheXmlKeepsThePath)
{
    std::unique_ptr<CUIPaintCanvas> canvas = NewCanvas(64.0f, 64.0f);
    ReadColorProperty(*canvas, "paint.missing");
    // Update creates the property when the path leads nowhere; the lookup that follows would
    // otherwise return null.
    canvas->Update(0.1f);
    CProperty* made = CGameFramework::Game->GetGameProperties().GetProperty("paint.missing", PropertyType_Vector);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(canvas->GetBrushColor() == CColor(0.0f, 0.0f, 0.0f, 1.0f));

    CXmlElement element(CString("object"));
    canvas->WriteToXML(element, true);
    // The fallback is an empty string, so a canvas that failed to write the attribute cannot pass.
    EXPECT_EQ(element.getStringAttribute("color_property", CString()), "paint.missing");

    // A path that holds another kind of property is no colour: the brush stays as chance makes it.
    CGameFramework::Game->GetGameProperties().SetProperty("paint.text", CProperty_String(CString("red")));
    ReadColorProperty(*canvas, "paint.text");
    canvas->Update(0.1f);
    canvas->OnMouseDown(Event(10, 10));
    EXPECT_EQ(canvas->GetBrushColor().a, 1.0f);
}

TEST(UIPaintCanvas, TheCanvasShaderIsTheOneUIMaterialsNameInCapitals)
{
    CTempWorkingFolder folder;
    const std::string shaders = std::string(TEST_DATA_DIR) + "/../../resources/shaders/";
    // The files are written under lower-case names, while the lookup below asks for capitals. On a
    // case-sensitive file system the two spellings differ, so the match has to ignore case.
    for (const char* name : {"default_unlit_fogoff.shd", "default_unlit_vertex.glsl", "default_unlit_fragment.glsl"})
        folder.WriteFile(std::string("resources/shaders/") + name, CTempWorkingFolder::ReadFile(shaders + name));
    // The framework registers the file readers.
    CaptureStdoutOf([] { NewTestFramework(); });
    // Giving the canvas its bounds builds the material and its shader, which is why the framework
    // with its file readers comes first.
    std::unique_ptr<CUIPaintCanvas> canvas = NewCanvas(32.0f, 32.0f);
    CResourceObject_Shader* shader = canvas->GetMaterial()->GetShaderResource(0);
    ASSERT_NE(shader, nullptr);
    // Comparing pointers shows that the material uses the very resource registered under that path
    // and not a second copy.
    EXPECT_EQ(CResourceObject::ResourceManager.GetResource(CFile("resources/Shaders/Default_Unlit_FogOff.shd"),
                                                           Class_CResourceObject_Shader, false),
              shader);
    // The canvas goes first, because its material still refers to the shader that DeleteResources
    // removes.
    canvas.reset();
    CaptureStdoutOf(
        []
        {
            CGameFramework::Game = nullptr;
            CResourceObject::ResourceManager.DeleteResources();
        });
}

TEST(UIPaintCanvas, ACopyKeepsTheSettingsAndPaintsOnItsOwnTextureFromItsFirstResize)
{
    std::unique_ptr<CUIPaintCanvas> canvas = NewCanvas(64.0f, 32.0f);
    // A new canvas is draggable, so the flag is turned off to tell a copied setting from a default
    // one.
    canvas->Draggable = false;
    std::unique_ptr<CUIWidget> copied(canvas->CloneWidget());
    auto* copy = dynamic_cast<CUIPaintCanvas*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->Draggable);
    EXPECT_EQ(copy->GetExtent().X, 64.0f);
    // The copy has the extent but no texture: sharing the original's would let the two canvases
    // paint over each other.
    EXPECT_EQ(copy->GetTexture(), nullptr);
    CaptureStdoutOf([&] { copy->SetBounds(0.0f, 0.0f, 16.0f, 16.0f); });
    ASSERT_NE(copy->GetTexture(), nullptr);
    EXPECT_NE(copy->GetTexture(), canvas->GetTexture());
    copy->OnMouseDown(Event(8, 8));
    copy->OnMouseUp(Event(8, 8));
    // The copy was tapped, so paint on the original here would mean that both use the same
    // texture.
    EXPECT_EQ(CountPainted(*canvas->GetTexture()), 0);
}

TEST(UIPaintCanvas, AMoveKeepsThePaintingAndAResizeStartsAgain)
{
    std::unique_ptr<CUIPaintCanvas> canvas = NewCanvas(64.0f, 64.0f);
    canvas->OnMouseDown(Event(20, 20));
    canvas->OnMouseUp(Event(20, 20));
    CResourceObject_DynamicTexture* painted = canvas->GetTexture();
    // A move alone must keep the same texture object, since a new one would start out white.
    CaptureStdoutOf([&] { canvas->SetPosition(C2DVector(30.0f, 10.0f)); });
    EXPECT_EQ(canvas->GetTexture(), painted);
    EXPECT_GT(CountPainted(*canvas->GetTexture()), 0);
    // The height of 48 rounds up to 64, so the texture needs the same size as before. The painting
    // is dropped all the same, because the change of extent decides and not the change of texture
    // size.
    CaptureStdoutOf([&] { canvas->SetExtent(C2DVector(64.0f, 48.0f)); });
    EXPECT_EQ(CountPainted(*canvas->GetTexture()), 0);
}

TEST(UIPaintCanvas, TheClassMakesAnUnnamedCanvas)
{
    // The factory returns a bare pointer, so the test takes ownership at once.
    std::unique_ptr<CObjectBase> made(Class_CUIPaintCanvas.GetFactory()());
    auto* canvas = dynamic_cast<CUIPaintCanvas*>(made.get());
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetWidgetName(), "unnamed");
    EXPECT_TRUE(Class_CUIPaintCanvas.IsA(Class_CUIWidget));
}

TEST(UITestScreen, OkShowsItsStateAndPressMeChangesNoLabel)
{
    CTempWorkingFolder folder;
    std::unique_ptr<CUITestScreen> screen;
    CaptureStdoutOf([&] { screen.reset(new CUITestScreen(CString("TestScreen"))); });
    CUITextButton* ok = screen->GetOkButton();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetText(), "Ok");
    EXPECT_EQ(ok->GetWidgetName(), "InventoryDone");
    auto* press = dynamic_cast<CUITextButton*>(screen->GetChildByName("WindowButton", true, false));
    ASSERT_NE(press, nullptr);
    EXPECT_NE(screen->GetChildByName("Window", true, false), nullptr);

    // The centre of the button in screen coordinates, so that the release still counts as being
    // over it.
    const C2DVector inside = ok->GetScreenRelativePosition() + ok->GetExtent() * 0.5f;
    ok->OnMouseDown(Event(inside.X, inside.Y));
    // The label works as a small state display: Ok at first, Down after the press, Pressed after a
    // release on the button.
    EXPECT_EQ(ok->GetText(), "Down");
    ok->OnMouseUp(Event(inside.X, inside.Y));
    EXPECT_EQ(ok->GetText(), "Pressed");
    // A release away from the button (the UI manager sends it as an exit) neither comes up nor presses.
    ok->OnMouseDown(Event(inside.X, inside.Y));
    ok->OnMouseExit(Event(inside.X + 100.0f, inside.Y + 100.0f));
    EXPECT_EQ(ok->GetText(), "Down");

    const C2DVector onPress = press->GetScreenRelativePosition() + press->GetExtent() * 0.5f;
    press->OnMouseDown(Event(onPress.X, onPress.Y));
    press->OnMouseUp(Event(onPress.X, onPress.Y));
    // The label still shows the state from the exit above, so a tap on the other button has not
    // reached the handlers of this one.
    EXPECT_EQ(ok->GetText(), "Down");
    EXPECT_EQ(press->GetText(), "Press me");

    std::unique_ptr<CObjectBase> made(Class_CUITestScreen.GetFactory()());
    EXPECT_TRUE(Class_CUITestScreen.IsA(Class_CUIScreen));

    // A button taken out of the screen outlives it and calls nobody.
    press->GetParent()->RemoveChild(*press, true);
    // Once removed, the button is no longer destroyed with the screen, so the test has to own it
    // before the screen goes.
    std::unique_ptr<CUITextButton> kept(press);
    screen.reset();
    // If the button still kept a link to the screen, this tap would call into a destroyed object.
    kept->OnMouseDown(Event(onPress.X, onPress.Y));
    kept->OnMouseUp(Event(onPress.X, onPress.Y));
    EXPECT_EQ(kept->GetText(), "Press me");
}
