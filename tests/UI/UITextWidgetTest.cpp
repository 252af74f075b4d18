// The text widget: alignment names, fonts and their pixel sizes, macros followed from frame to frame, processors,
// glyph quads (alignment, colour tags, drop shadow) and the XML form.

#include "TextTestSupport.h"

#include "framework/UI/UIButton.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UITextProcessor_PasswordText.h"
#include "framework/UI/UITextWidget.h"
#include "framework/core/ClassManager.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_PrimitiveListBase.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/io/XmlElement.h"
#include "graphics/GraphicsTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/CStringText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Keeps every quad handed to it with its material.
class CRecordingList : public CGraphicsObject_PrimitiveListBase
{
public:
    CRecordingList() : CGraphicsObject_PrimitiveListBase(CIndexedString(CString("recording"), CIndexedString::NoNumber))
    {
    }
    void AddQuadPrimitive(const CQuadPrimitive& quad, CResourceObject_Material& material) override
    {
        Quads.push_back(quad);
        // Pushed together with the quad, so Materials[i] belongs to Quads[i]. The pointer does not
        // own the material; the drawing widget must still be alive when a test looks at it.
        Materials.push_back(&material);
    }
    // Triangles and point sprites are dropped, so the sizes checked by the tests count quads and
    // nothing else.
    void AddTrianglePrimitive(const CTrianglePrimitive&, CResourceObject_Material&) override {}
    void AddPointSpritePrimitive(const CPointSpritePrimitive&, CResourceObject_Material&) override {}
    void ClearAllBuffers() override
    {
        Quads.clear();
        Materials.clear();
        // Counts on across clears, including those made by CShownText::Draw; a test that wants its
        // own count sets it to 0 first.
        ++Clears;
    }

    std::vector<CQuadPrimitive> Quads;
    std::vector<CResourceObject_Material*> Materials;
    int Clears = 0;
};

// Passes the text on and counts the calls.
class CCountingProcessor : public CUITextProcessor
{
public:
    CCountingProcessor() : CUITextProcessor(CIndexedString(CString("counting"), CIndexedString::NoNumber)) {}
    CString ProcessText(const CString& text) override
    {
        // The text goes back unchanged, so the count is the one trace this processor leaves, and
        // it tells how often the widget ran its processors.
        ++Calls;
        return text;
    }
    int Calls = 0;
};

// A text widget at (10, 20), 200 x 100 UI units, on a 480 x 320 screen drawn into 480 x 320 pixels, shown.
struct CShownText
{
    // Showing comes last because a hidden widget does not lay its lines out: font and text are set
    // first, and Show then builds the lines from both. Nothing here deletes Widget once it has
    // been handed to the screen with AddChild.
    explicit CShownText(const char* text, float renderWidth = 480.0f) : Screen(MakeTextScreen(renderWidth))
    {
        Widget = new CUITextWidget(CIndexedString(CString("label"), CIndexedString::NoNumber));
        Widget->SetBounds(10.0f, 20.0f, 200.0f, 100.0f);
        Screen->AddChild(Widget, -1);
        Widget->SetFont(Font.Get(), 16, EUIUnits_rpx);
        Widget->SetText(CString(text));
        Screen->Show(&Graph);
    }

    // Draws with the widget's box as the render pass hands it down: the box in screen UI units, the given colour.
    void Draw(const CColor& colour = CColor(1, 1, 1, 1))
    {
        CWidgetRenderSettings settings;
        // The far corner is position plus size: 10 + 200 = 210 and 20 + 100 = 120, matching the
        // bounds set in the constructor.
        settings.Box = C3DBox(C3DVector(10.0f, 20.0f, 0.0f), C3DVector(210.0f, 120.0f, 0.0f));
        settings.Color = colour;
        // Emptied before drawing, so a test may call Draw in a loop and index the quads from 0
        // each time.
        List.ClearAllBuffers();
        Widget->BuildRenderData(List, settings, settings);
    }

    // The order of these members matters. Graph and Font are built before the constructor body
    // uses them, and since members are destroyed in reverse, Screen with its widget goes before
    // the font and the scene graph it was using.
    CSceneGraph Graph;
    CSmartPointer<CResourceObject_ScalableFont> Font = MakeSquareFont();
    std::unique_ptr<CUIScreen> Screen;
    CUITextWidget* Widget = nullptr;
    CRecordingList List;
};

// Tests that expand property macros need a game.
class UITextWidgetGame : public ::testing::Test
{
protected:
    void SetUp() override { NewTestFramework(); }
    // Game is global, so it is cleared to keep one test's properties from reaching the next.
    void TearDown() override { CGameFramework::Game = nullptr; }
    void Set(const char* path, int value)
    {
        CGameFramework::Game->GetGameProperties().SetProperty(CString(path), CProperty_Int(value));
    }

    // As a member it exists before SetUp runs and goes after TearDown, so the game is created and
    // dropped while the folder is there.
    CTempWorkingFolder Folder;
};
} // namespace

TEST(UITextWidget, AlignmentNamesIgnoreCaseAndAnyOtherNameReadsBottom)
{
    // "middle" and "lef" show that neither synonyms nor shortened names are accepted, and the
    // empty name falls back in the same way.
    const struct
    {
        const char* Name;
        EUITextAlignMode Mode;
    } cases[] = {{"left", EUITextAlignMode_Left},         {"RIGHT", EUITextAlignMode_Right},
                 {"Centered", EUITextAlignMode_Centered}, {"top", EUITextAlignMode_Top},
                 {"bottom", EUITextAlignMode_Bottom},     {"middle", EUITextAlignMode_Bottom},
                 {"lef", EUITextAlignMode_Bottom},        {"", EUITextAlignMode_Bottom}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(CEnumClass_EUITextAlignMode::GetEnumFromString(CString(c.Name)), c.Mode) << c.Name;
        // The wide string overload has to agree with the narrow one on the same table.
        EXPECT_EQ(CEnumClass_EUITextAlignMode::GetEnumFromString(CWString(c.Name)), c.Mode) << c.Name;
    }
    // Names come out in lower case, whatever case they were read in.
    EXPECT_EQ(CEnumClass_EUITextAlignMode::GetString(EUITextAlignMode_Centered), "centered");
}

TEST(UITextWidget, FactoryDefaults)
{
    UIRegisterClasses();
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(CString("CUITextWidget")));
    auto* widget = dynamic_cast<CUITextWidget*>(made.get());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetWidgetName(), "text");
    EXPECT_EQ(Str(widget->GetText()), "");
    // A label takes no input by default.
    EXPECT_FALSE(widget->WantsInput());
    EXPECT_EQ(widget->GetFontSize(), 64u);
    EXPECT_EQ(widget->GetFontUnits(), EUIUnits_px);
    EXPECT_EQ(widget->HorizontalAlignment, EUITextAlignMode_Left);
    EXPECT_EQ(widget->VerticalAlignment, EUITextAlignMode_Top);
    EXPECT_TRUE(widget->AutoUpdate);
    EXPECT_FALSE(widget->DropShadow);
    // Its own material only takes part in the change test: blended, without depth writes.
    ASSERT_NE(widget->GetMaterial(), nullptr);
    EXPECT_TRUE(widget->GetMaterial()->IsAlphaBlendEnabled(0));
    EXPECT_FALSE(widget->GetMaterial()->IsDepthWriteEnabled(0));
    EXPECT_EQ(widget->GetMaterial()->GetFilterModeMip(0, 0), FILTER_Disabled);
}

TEST(UITextWidget, APixelSizeInUIUnitsIsScaledToRenderPixelsAndRpxIsTakenAsItIs)
{
    CSmartPointer<CResourceObject_ScalableFont> font = MakeSquareFont();
    // Half a UI unit per render pixel.
    const auto screen = MakeTextScreen(960.0f);
    auto* widget = new CUITextWidget(CIndexedString(CString("label"), CIndexedString::NoNumber));
    // The render font depends on the screen, which gives the scale, and on a font. The widget gets
    // them one after the other here, and each missing piece gives null instead of a failure.
    EXPECT_EQ(widget->GetRenderFont(), nullptr) << "no screen";
    screen->AddChild(widget, -1);
    EXPECT_EQ(widget->GetRenderFont(), nullptr) << "no font of its own and no default";

    // The screen is 480 UI units wide on 960 pixels, so a px size is doubled: 32 becomes 64 and 15
    // becomes 30. The rpx and dip sizes reach the font unscaled, 32 as 32 and 7 as 7. The number
    // in the bitmap font's name shows the size that was asked for.
    const struct
    {
        unsigned int Size;
        EUIUnits Units;
        const char* Name;
    } cases[] = {{32, EUIUnits_px, "square_bitmap_64"}, {32, EUIUnits_rpx, "square_bitmap_32"},
                 {15, EUIUnits_px, "square_bitmap_30"}, {7, EUIUnits_dip, "square_bitmap_7"}};
    for (const auto& c : cases)
    {
        widget->SetFont(font.Get(), c.Size, c.Units);
        CResourceObject_Font* rendered = widget->GetRenderFont();
        ASSERT_NE(rendered, nullptr) << c.Name;
        EXPECT_EQ(Str(rendered->GetResourceName()), c.Name);
    }
    // Size 0 yields no render font even though a font is set.
    widget->SetFont(font.Get(), 0, EUIUnits_rpx);
    EXPECT_EQ(widget->GetRenderFont(), nullptr);
}

TEST_F(UITextWidgetGame, AMacroFollowsItsPropertyFromTheNextFrameWhileAutoUpdateIsOn)
{
    Set("demo.count", 1);
    CUITextWidget widget(CIndexedString(CString("label"), CIndexedString::NoNumber));
    widget.SetText(CString("Count: @(demo.count)"));
    EXPECT_EQ(Str(widget.GetShownText()), "Count: 1");
    Set("demo.count", 2);
    // The expanded text is kept, so asking for it again does not read the property; it takes an
    // Update to pick up the 2.
    EXPECT_EQ(Str(widget.GetShownText()), "Count: 1");
    widget.Update(0.01f);
    EXPECT_EQ(Str(widget.GetShownText()), "Count: 2");

    // Off and without processors: the value stays until the lines are rebuilt for another reason.
    widget.AutoUpdate = false;
    Set("demo.count", 3);
    widget.Update(0.01f);
    EXPECT_EQ(Str(widget.GetShownText()), "Count: 2");
    // A resize rebuilds the lines, and rebuilding expands the macros again even with AutoUpdate
    // off.
    widget.OnResize();
    EXPECT_EQ(Str(widget.GetShownText()), "Count: 3");

    // A processor re-expands every frame whatever auto update says.
    Set("demo.count", 4);
    CSmartPointer<CCountingProcessor> counting = new CCountingProcessor;
    widget.AddTextProcessor(counting.Get());
    EXPECT_EQ(counting->Calls, 0) << "adding does not lay out";
    widget.Update(0.01f);
    EXPECT_EQ(Str(widget.GetShownText()), "Count: 4");
    widget.Update(0.01f);
    // Two updates make two calls. GetShownText was read in between and added none, so it returns
    // the kept text without running the processors.
    EXPECT_EQ(counting->Calls, 2);
}

TEST(UITextWidget, ATextWithoutMacrosOrProcessorsIsNeverExpandedAgainByUpdate)
{
    CShownText shown("A");
    // Showing the widget left the flag set. It is cleared by hand so that a new layout during the
    // updates would set it again and be noticed. AutoUpdate keeps its default of true, so it is
    // the missing macro that prevents the work.
    shown.Widget->RenderDirty = false;
    shown.Widget->Update(0.01f);
    shown.Widget->Update(0.01f);
    EXPECT_FALSE(shown.Widget->RenderDirty);
}

TEST(UITextWidget, ProcessorsApplyInOrderAndRemovingOneLaysTheTextOutAgain)
{
    CUITextWidget widget(CIndexedString(CString("label"), CIndexedString::NoNumber), CString("abc"));
    CSmartPointer<CUITextProcessor_PasswordText> mask =
        new CUITextProcessor_PasswordText(CIndexedString(CString("m"), 0));
    CSmartPointer<CCountingProcessor> counting = new CCountingProcessor;
    // The same processor may be in the list twice: the order is now mask, counting, mask.
    widget.AddTextProcessor(mask.Get());
    widget.AddTextProcessor(counting.Get());
    widget.AddTextProcessor(mask.Get());
    EXPECT_EQ(Str(widget.PreprocessText()), "***");
    // Removal takes out one entry, the first match, and not every copy. That leaves counting at
    // index 0 and the second mask behind it, which is why the text is still masked below.
    widget.RemoveTextProcessor(mask.Get());
    EXPECT_EQ(widget.GetNumTextProcessors(), 2u);
    EXPECT_EQ(widget.GetTextProcessor(0), counting.Get());
    EXPECT_EQ(Str(widget.GetShownText()), "***");
    widget.RemoveTextProcessor(mask.Get());
    // With the last mask gone the plain text is back at once, without an Update in between.
    EXPECT_EQ(Str(widget.GetShownText()), "abc");
    // Absent or null: nothing.
    widget.RemoveTextProcessor(mask.Get());
    widget.RemoveTextProcessor(nullptr);
    EXPECT_EQ(widget.GetNumTextProcessors(), 1u);
}

TEST(UITextWidget, AHiddenWidgetKeepsItsLinesAndShowingLaysThemOut)
{
    CSmartPointer<CResourceObject_ScalableFont> font = MakeSquareFont();
    const auto screen = MakeTextScreen();
    CSceneGraph graph;
    auto* widget = new CUITextWidget(CIndexedString(CString("label"), CIndexedString::NoNumber));
    widget->SetBounds(0.0f, 0.0f, 200.0f, 100.0f);
    screen->AddChild(widget, -1);
    widget->SetFont(font.Get(), 16, EUIUnits_rpx);
    widget->SetText(CString("A A"));
    // Font, text and screen are all in place, yet there are no lines: the layout waits until the
    // widget is shown.
    EXPECT_TRUE(widget->GetLayout().GetLines().empty());
    screen->Show(&graph);
    ASSERT_EQ(widget->GetLayout().GetLines().size(), 1u);
    EXPECT_EQ(Str(widget->GetLayout().GetLines()[0]), "A A");
    // The new lines have not been drawn yet, so the widget must be marked for drawing.
    EXPECT_TRUE(widget->RenderDirty);
}

TEST(UITextWidget, LinesStackByTheFontsHeightOnWholePixelsAndVerticalAlignmentMovesTheBlock)
{
    CShownText shown("A\nA\nA");
    const CResourceObject_Font* font = shown.Widget->GetRenderFont();
    ASSERT_NE(font, nullptr);
    // One render pixel as a fraction of the screen height. Quad positions are such fractions,
    // measured from the corner of the widget's box.
    const float py = 1.0f / 320.0f;
    const float hm = font->GetMaxHeight();
    // Lines are spaced by the font's greatest height plus 2 render pixels.
    const float lineHeight = (hm + 2.0f) * py;
    const float h = 100.0f / 320.0f;

    // Shift is the free height below three lines, h - 3 * lineHeight: none of it for top, the
    // whole of it for bottom, half for centered.
    const struct
    {
        EUITextAlignMode Mode;
        float Shift;
    } cases[] = {{EUITextAlignMode_Top, 0.0f},
                 {EUITextAlignMode_Bottom, h - 3.0f * lineHeight},
                 {EUITextAlignMode_Centered, 0.5f * (h - 3.0f * lineHeight)},
                 // Horizontal-only names draw as top.
                 {EUITextAlignMode_Left, 0.0f}};
    for (const auto& c : cases)
    {
        shown.Widget->VerticalAlignment = c.Mode;
        shown.Draw();
        // Three glyphs give three quads; the line breaks draw nothing.
        ASSERT_EQ(shown.List.Quads.size(), 3u);
        for (unsigned int i = 0; i < 3; ++i)
        {
            // The baseline: the first is Hm render pixels below the box top, on a whole pixel of the window (which
            // counts one more than the render resolution's inclusive height; the box starts 20 units down).
            const float origin = 20.0f * py, pixel = 1.0f / 321.0f;
            // Rounding has to happen in window coordinates, so the box origin is added before it
            // and taken off after it. The origin itself is not on a whole pixel: 20 / 320 * 321 =
            // 20.0625. Rounding the offset within the box alone would therefore give another
            // result.
            const float baseline =
                std::round((origin + hm * py + static_cast<float>(i) * lineHeight + c.Shift) / pixel) * pixel - origin;
            // Corner 1 is the bottom left and sits on the baseline for this glyph; corner 0 is the
            // top left, TopOffset render pixels higher. The top is derived from the rounded
            // baseline and is not rounded again.
            EXPECT_NEAR(shown.List.Quads[i].Positions[1].Y, baseline, 1e-6f) << c.Mode << " line " << i;
            EXPECT_NEAR(shown.List.Quads[i].Positions[0].Y, baseline - font->GetGlyph(L'A')->TopOffset * py, 1e-6f);
        }
    }
}

TEST(UITextWidget, GlyphQuadsFollowThePenOnWholePixelsAndTheHorizontalAlignment)
{
    CShownText shown("AA");
    const CResourceObject_Font* font = shown.Widget->GetRenderFont();
    ASSERT_NE(font, nullptr);
    const CBitmapFontGlyph& glyph = *font->GetGlyph(L'A');
    const float px = 1.0f / 480.0f;
    // The widget's width of 200 UI units as a fraction of the 480 wide screen, the unit the quad
    // positions use.
    const float w = 200.0f / 480.0f;
    // A left edge goes to the nearest whole pixel of the window, which counts one more than the render resolution's
    // inclusive width.
    const float origin = 10.0f * px;
    const float pixel = 1.0f / 481.0f;
    // Rounds a position inside the box to a whole window pixel. The origin goes in before rounding
    // and out again after it, as 10 / 480 * 481 is about 10.02 and so not whole itself.
    const auto whole = [&](float x) { return std::round((origin + x) / pixel) * pixel - origin; };
    // The layout gives line widths in render pixels; px turns them into the same fractions as w.
    const float lineWidth = shown.Widget->GetLayout().GetLineWidths().at(0) * px;
    // Pen is where the line starts: the free width w - lineWidth is skipped wholly for right and
    // by half for centered. A vertical name such as top counts as left.
    const struct
    {
        EUITextAlignMode Mode;
        float Pen;
    } cases[] = {{EUITextAlignMode_Left, 0.0f},
                 {EUITextAlignMode_Right, w - lineWidth},
                 {EUITextAlignMode_Centered, 0.5f * (w - lineWidth)},
                 {EUITextAlignMode_Top, 0.0f}};
    for (const auto& c : cases)
    {
        shown.Widget->HorizontalAlignment = c.Mode;
        shown.Draw();
        ASSERT_EQ(shown.List.Quads.size(), 2u);
        // The first character of a line goes without its left bearing.
        const float first = whole(c.Pen);
        // The second glyph is placed from the unrounded pen, not from first, so rounding one glyph
        // does not push the ones after it along.
        const float second = whole(c.Pen + glyph.Advance * px + glyph.LeftBearing * px);
        EXPECT_NEAR(shown.List.Quads[0].Positions[0].X, first, 1e-6f) << c.Mode;
        // The right edge is the rounded left edge plus the glyph's full width. It is not rounded
        // on its own, which would stretch or squeeze the glyph.
        EXPECT_NEAR(shown.List.Quads[0].Positions[2].X, first + glyph.BoxWidth * px, 1e-6f) << c.Mode;
        EXPECT_NEAR(shown.List.Quads[1].Positions[0].X, second, 1e-6f) << c.Mode;
    }
    // Corners run (left, top), (left, bottom), (right, bottom), (right, top) with the page's matching corners.
    const CQuadPrimitive& quad = shown.List.Quads[0];
    // Smaller Y is the top of the page's picture, so these four checks together rule out a
    // mirrored or turned glyph.
    EXPECT_LT(quad.TexCoords[0].Y, quad.TexCoords[1].Y);
    EXPECT_LT(quad.TexCoords[1].X, quad.TexCoords[2].X);
    EXPECT_EQ(quad.TexCoords[2].Y, quad.TexCoords[1].Y);
    EXPECT_EQ(quad.TexCoords[3].X, quad.TexCoords[2].X);
    EXPECT_EQ(quad.Positions[0].Z, 0.0f);
}

TEST(UITextWidget, AColourTagColoursTheFollowingGlyphsAndAnEmptyOneRestoresTheWidgetsColour)
{
    // Traced: A in the widget's colour, a red A, [c] and an A in the widget's colour again, the
    // space, then [x], which draws nothing and leaves the colour alone, and a last A before the
    // open bracket. That makes five quads.
    CShownText shown("A[cFF0000FF]A[c]A [x]A[b");
    // The alpha of 0.5 differs from the tag's, so the test can tell whether a glyph took its alpha
    // from the widget or from the tag.
    const CColor green(0, 1, 0, 0.5f);
    shown.Draw(green);
    // The space draws too (an empty glyph); the unclosed bracket hides the rest of its word and takes no code.
    ASSERT_EQ(shown.List.Quads.size(), 5u);
    // FF0000FF is read as red, green, blue, alpha. The tag replaces the widget's colour, alpha
    // included: the red glyph has alpha 1 and not 0.5.
    const CColor expected[] = {green, CColor(1, 0, 0, 1), green, green, green};
    for (unsigned int i = 0; i < 5; ++i)
        for (unsigned int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(shown.List.Quads[i].Colors[corner], expected[i]) << i;
}

TEST(UITextWidget, ADropShadowFollowsEachGlyphTwoRenderPixelsRightAndDownBehindIt)
{
    // The tag's last byte is 80 in hex, 128 in decimal, so the glyph's alpha is 128 / 255. The
    // shadow must fade along with it.
    CShownText shown("[c00FF0080]AA");
    shown.Widget->DropShadow = true;
    shown.Draw();
    ASSERT_EQ(shown.List.Quads.size(), 4u);
    const float px = 1.0f / 480.0f, py = 1.0f / 320.0f;
    // Quads come in pairs, glyph then shadow: 0 and 2 are glyphs, 1 and 3 their shadows. The
    // shadow follows its glyph in the list, and its Z of 0.0001 against the glyph's 0 sets the two
    // apart in depth.
    for (unsigned int i = 0; i < 4; i += 2)
    {
        const CQuadPrimitive& glyph = shown.List.Quads[i];
        const CQuadPrimitive& shadow = shown.List.Quads[i + 1];
        for (unsigned int corner = 0; corner < 4; ++corner)
        {
            EXPECT_NEAR(shadow.Positions[corner].X, glyph.Positions[corner].X + 2.0f * px, 1e-6f);
            EXPECT_NEAR(shadow.Positions[corner].Y, glyph.Positions[corner].Y + 2.0f * py, 1e-6f);
            EXPECT_FLOAT_EQ(shadow.Positions[corner].Z, 0.0001f);
            EXPECT_EQ(shadow.TexCoords[corner], glyph.TexCoords[corner]);
            // The shadow takes the glyph's alpha but not its green. It is white because a reverse
            // subtract takes the source away from what is already drawn, so white darkens red,
            // green and blue alike; black would leave no shadow.
            EXPECT_EQ(shadow.Colors[corner], CColor(1, 1, 1, 128.0f / 255.0f));
        }
        EXPECT_EQ(shown.List.Materials[i + 1]->GetAlphaBlendOp(0), RSBLENDOP_ReverseSubtract);
        EXPECT_EQ(shown.List.Materials[i + 1]->GetAlphaBlendDestFactor(0), RSBLEND_One);
        // The glyph blends in the ordinary way, so glyph and shadow cannot share one material.
        EXPECT_EQ(shown.List.Materials[i]->GetAlphaBlendDestFactor(0), RSBLEND_OneMinusSrcAlpha);
    }
    // One pair of materials per page, made once.
    EXPECT_EQ(shown.List.Materials[0], shown.List.Materials[2]);
    EXPECT_EQ(shown.List.Materials[0]->GetTexture(0, 0), shown.Widget->GetRenderFont()->GetPage(0));
}

TEST(UITextWidget, AnEmptyTextClearsTheListAndAWidgetWithoutScreenDrawsNothing)
{
    CShownText shown("A");
    shown.Widget->SetText(CString());
    shown.List.Clears = 0;
    CWidgetRenderSettings settings;
    // Called directly and not through Draw, which clears the list itself and would hide whether
    // the widget does.
    shown.Widget->BuildRenderData(shown.List, settings, settings);
    EXPECT_EQ(shown.List.Clears, 1);

    CUITextWidget orphan(CIndexedString(CString("orphan"), CIndexedString::NoNumber), CString("A"));
    // Without a screen there is no render font. Building the lines and drawing must both cope with
    // that and add no quad.
    orphan.RebuildLines();
    orphan.BuildRenderData(shown.List, settings, settings);
    EXPECT_TRUE(shown.List.Quads.empty());
}

TEST(UITextWidget, TheXmlFormRestoresTextAlignmentFontAndProcessors)
{
    UIRegisterClasses();
    CSmartPointer<CResourceObject_ScalableFont> font =
        MakeSquareFont("resources/fonts/xmlsquare.ttf", "fonts/xmlsquare.ttf");
    // The XML names the font by its path, so the font must be registered before ReadFromXML looks
    // for it.
    CResourceObject::ResourceManager.RegisterResource(*font);
    // CUIButton is a class that exists but is of the wrong kind, NoSuchClass does not exist at
    // all. Both entries must be skipped without losing the valid one before them.
    const auto element = ParseXml("<object><Text Text='Hi @(x)' align='RIGHT' align_v='middle' auto_update='false'/>"
                                  "<Font resource='resources/fonts/xmlsquare.ttf' size='20' units='rpx' "
                                  "drop_shadow='true'/>"
                                  "<processor class='CUITextProcessor_PasswordText'/>"
                                  "<processor class='CUIButton'/><processor class='NoSuchClass'/></object>");
    ASSERT_TRUE(element);
    // Used for the widget read from the text above and for the copy read from what that widget
    // wrote, so both have to match the same values. The text is compared with its macro
    // unexpanded: GetText gives the source, which is what has to be saved. The unknown name
    // 'middle' has become bottom by then.
    auto expectRead = [&](const CUITextWidget& read) {
        EXPECT_EQ(Str(read.GetText()), "Hi @(x)");
        EXPECT_EQ(read.HorizontalAlignment, EUITextAlignMode_Right);
        EXPECT_EQ(read.VerticalAlignment, EUITextAlignMode_Bottom);
        EXPECT_FALSE(read.AutoUpdate);
        EXPECT_EQ(read.GetFont(), font.Get());
        EXPECT_EQ(read.GetFontSize(), 20u);
        EXPECT_EQ(read.GetFontUnits(), EUIUnits_rpx);
        EXPECT_TRUE(read.DropShadow);
    };
    CUITextWidget widget(CIndexedString(CString("label"), CIndexedString::NoNumber));
    widget.ReadFromXML(*element);
    expectRead(widget);
    // The button is no processor: nothing of it stays.
    ASSERT_EQ(widget.GetNumTextProcessors(), 1u);
    // A class is told by the address of its class object, so this asks for exactly the password
    // processor.
    EXPECT_EQ(&widget.GetTextProcessor(0)->GetClass(), &Class_CUITextProcessor_PasswordText);

    CXmlElement written(CString("object"));
    widget.WriteToXML(written, true);
    CUITextWidget copy(CIndexedString(CString("copy"), CIndexedString::NoNumber));
    copy.ReadFromXML(written);
    expectRead(copy);
    EXPECT_EQ(copy.GetNumTextProcessors(), 1u);

    // A processor made by code is not written; a clone makes its own saved ones.
    CSmartPointer<CCountingProcessor> counting = new CCountingProcessor;
    counting->NotSaved = true;
    widget.AddTextProcessor(counting.Get());
    std::unique_ptr<CUIWidget> clone(widget.CloneWidget());
    // A cast to a reference throws on a wrong type, so a clone of another class fails the test
    // here.
    auto& cloned = dynamic_cast<CUITextWidget&>(*clone);
    // The widget holds two processors now. The one marked NotSaved is left out of the clone, and
    // the other is a new object, so the two widgets share no processor.
    ASSERT_EQ(cloned.GetNumTextProcessors(), 1u);
    EXPECT_NE(cloned.GetTextProcessor(0), widget.GetTextProcessor(0));
    CXmlElement again(CString("object"));
    widget.WriteToXML(again, true);
    int processors = 0;
    for (CXmlElement* child = again.getFirstChild(); child; child = child->getNextElement())
        processors += child->hasTagName("processor");
    // Two processors in the widget, one in the XML: the NotSaved one is skipped here too.
    EXPECT_EQ(processors, 1);
    // The resource manager is shared by the tests and must not keep the entry once this font is
    // gone.
    CResourceObject::ResourceManager.UnregisterResource(*font);
}

TEST(UITextWidget, AFontStyleIsWrittenAloneAndANegativeSizeReadsAsNone)
{
    CUITextWidget widget(CIndexedString(CString("label"), CIndexedString::NoNumber));
    const auto styled = ParseXml("<object><Font style='system' size='30'/></object>");
    widget.ReadFromXML(*styled);
    EXPECT_EQ(Str(widget.GetFontStyle()), "system");
    // Size 30 stands beside the style and is passed over, so the default of 64 stays.
    EXPECT_EQ(widget.GetFontSize(), 64u) << "a style ignores the other keys";
    CXmlElement written(CString("object"));
    widget.WriteToXML(written, true);
    const CXmlElement* font = written.getChildByName(CString("Font"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Str(font->getStringAttribute("style", CString::EmptyString)), "system");
    // Size and resource belong to the style. Writing them as well would store values that reading
    // ignores as soon as a style is given.
    EXPECT_FALSE(font->hasAttribute(CString("size")));
    EXPECT_FALSE(font->hasAttribute(CString("resource")));

    CUITextWidget plain(CIndexedString(CString("plain"), CIndexedString::NoNumber));
    const auto negative = ParseXml("<object><Font size='-3'/></object>");
    const std::string log = CaptureStdoutOf([&] { plain.ReadFromXML(*negative); });
    // The size is unsigned, so a plain conversion of -3 would give a huge number; it becomes 0
    // instead, which is the size that yields no render font.
    EXPECT_EQ(plain.GetFontSize(), 0u);
    EXPECT_NE(log.find("WARNING: CUITextWidget 'plain': font size -3 read as 0"), std::string::npos) << log;
}

TEST(UITextWidget, TheRenderPassDrawsTheGlyphsInPlaceOfTheWidgetsOwnQuad)
{
    CShownText shown("AA");
    CWidgetRenderSettings root;
    root.Box = C3DBox(C3DVector(0.0f, 0.0f, -0.6f), C3DVector(1.0f, 1.0f, -0.3f));
    root.Color = CColor(1.0f, 1.0f, 1.0f, 1.0f);
    std::vector<C2DBox> clips;
    // This goes through the whole render pass, where Draw calls BuildRenderData by itself with a
    // ready box. It starts from a root box and an empty clip list.
    shown.Widget->RecursiveBuildRenderData(shown.List, root, clips);
    // Two characters, two quads: a third would be the widget's own background quad.
    ASSERT_EQ(shown.List.Quads.size(), 2u);
    for (CResourceObject_Material* material : shown.List.Materials)
    {
        EXPECT_NE(material, shown.Widget->GetMaterial()) << "glyphs draw with their page's material";
        // Over whatever the UI's depth holds, as the widgets under them draw.
        EXPECT_EQ(material->GetDepthTestFunction(0), RSZTEST_Always);
    }
}

// A UI manager whose default font and font style are the square font, at a known path.
class UITextWidgetStyles : public UITextWidgetGame
{
protected:
    void SetUp() override
    {
        // The game comes first because the UI manager is reached through it, and the font is
        // registered before the settings that name its path are read.
        UITextWidgetGame::SetUp();
        CResourceObject::ResourceManager.RegisterResource(*Font);
        const auto settings = ParseXml("<object><DefaultFont resource='resources/fonts/stylesquare.ttf' size='12'/>"
                                       "<FontStyle name='big' resource='resources/fonts/stylesquare.ttf' size='24' "
                                       "units='rpx' drop_shadow='true'/></object>");
        // The output is caught and dropped, which keeps the manager's messages out of the test
        // log.
        CaptureStdoutOf([&] { CGameFramework::StaticGetUIManager()->ReadFromXML(*settings); });
    }
    void TearDown() override
    {
        // Undone in reverse order of SetUp: the font leaves the resource manager before the game
        // is dropped.
        CResourceObject::ResourceManager.UnregisterResource(*Font);
        UITextWidgetGame::TearDown();
    }

    // Built with the fixture, so it is there before SetUp registers it, and after the base's
    // Folder, which therefore also outlives it.
    CSmartPointer<CResourceObject_ScalableFont> Font =
        MakeSquareFont("resources/fonts/stylesquare.ttf", "fonts/stylesquare.ttf");
};

TEST_F(UITextWidgetStyles, WithoutAFontOfItsOwnTheManagersDefaultFontAndSizeAreUsed)
{
    // Half a UI unit per render pixel: the default size of 12 in px asks for 24 pixels, in rpx for 12.
    const auto screen = MakeTextScreen(960.0f);
    auto* widget = new CUITextWidget(CIndexedString(CString("label"), CIndexedString::NoNumber));
    screen->AddChild(widget, -1);
    // Comparing pointers works because the scalable font hands out the same bitmap font again for
    // the same size.
    EXPECT_EQ(widget->GetRenderFont(), Font->GetBitmapFont(24));
    // With no font given, the size of 64 is passed over in favour of the manager's 12, but the
    // units still count: 12 rpx stay 12 pixels.
    widget->SetFont(nullptr, 64, EUIUnits_rpx);
    EXPECT_EQ(widget->GetRenderFont(), Font->GetBitmapFont(12));
}

TEST_F(UITextWidgetStyles, AStyleAppliesItsFontSizeUnitsAndShadowAndReadingItBackAppliesItAgain)
{
    const auto screen = MakeTextScreen(960.0f);
    auto* widget = new CUITextWidget(CIndexedString(CString("label"), CIndexedString::NoNumber));
    screen->AddChild(widget, -1);
    widget->SetFontStyle(CString("big"));
    EXPECT_EQ(widget->GetFont(), Font.Get());
    EXPECT_EQ(widget->GetFontSize(), 24u);
    EXPECT_EQ(widget->GetFontUnits(), EUIUnits_rpx);
    EXPECT_TRUE(widget->DropShadow);
    // The style's units are rpx, so its 24 is not doubled on this 960 pixel screen as a px size
    // would be.
    EXPECT_EQ(widget->GetRenderFont(), Font->GetBitmapFont(24));

    // What is written for the font is the style's name, so the second widget gets font, size and
    // shadow by looking the style up in the manager again.
    CXmlElement written(CString("object"));
    widget->WriteToXML(written, true);
    auto* again = new CUITextWidget(CIndexedString(CString("again"), CIndexedString::NoNumber));
    screen->AddChild(again, -1);
    again->ReadFromXML(written);
    EXPECT_EQ(Str(again->GetFontStyle()), "big");
    EXPECT_EQ(again->GetFont(), Font.Get());
    EXPECT_EQ(again->GetFontSize(), 24u);
    EXPECT_TRUE(again->DropShadow);

    // A style that does not exist keeps the font and still names the widget's style.
    again->SetFontStyle(CString("none"));
    EXPECT_EQ(Str(again->GetFontStyle()), "none");
    EXPECT_EQ(again->GetFont(), Font.Get());
    EXPECT_EQ(again->GetFontSize(), 24u);
}
