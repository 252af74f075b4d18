// Fonts: bitmap fonts answering glyphs, texture coordinates and text extents; scalable fonts built by hand (a square
// and a space) turning into cached bitmap fonts and into text outlines; damaged fonts giving nothing.

#include "graphics/FontTestSupport.h"
#include "support/LogLines.h"
#include "support/StdoutCapture.h"

#include "framework/core/ClassManager.h"
#include "framework/graphics/ResourceObject_DynamicTexture.h"
#include "framework/graphics/ResourceObject_Font.h"
#include "framework/graphics/ResourceObject_ScalableFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Keeps path order, which the tests index into: a square gives six points, so in a text of two
// squares entry 0 opens the first letter and entry 6 the second.
std::vector<float> XsOf(const C2DVectorGraphicsPath& path)
{
    std::vector<float> xs;
    for (const C2DVectorGraphicsPath::CPathPoint& point : path.GetPoints())
        xs.push_back(point.Point.X);
    return xs;
}
} // namespace

// The one glyph a new font holds is what GetGlyph falls back on, so a lookup gives a glyph even
// before any have been set, and its Valid flag is false.
TEST(BitmapFont, NewFontHasOneInvalidGlyphAndFallsBackToSixteen)
{
    CResourceObject_Font font("plain");
    EXPECT_EQ(font.GetNumGlyphs(), 1u);
    EXPECT_FALSE(font.GetGlyph(L'a')->Valid);
    font.SetFontSize(12);
    // Without page 0 the size field is not trusted.
    EXPECT_EQ(font.GetFontSize(), 16.0f);
    // The two limits read differently while there is no page: the height already follows the 12
    // just set, while the width still answers 16.
    EXPECT_EQ(font.GetMaxHeight(), 12.0f);
    EXPECT_EQ(font.GetMaxWidth(), 16.0f);
    // Having a page 0 is enough for the stored 12 to be believed; the size was not set again.
    font.SetTexture(new CResourceObject_Texture("page"), 0);
    EXPECT_EQ(font.GetFontSize(), 12.0f);
}

TEST(BitmapFont, SetTextureGrowsThePageListWithEmptyPages)
{
    CResourceObject_Font font("pages");
    font.SetTexture(new CResourceObject_Texture("page0"), 0);
    CResourceObject_Texture* last = new CResourceObject_Texture("page3");
    // Page 3 is set while the list holds one page, so the list grows to four and the slots between
    // stay null. Code walking the pages has to expect such gaps.
    font.SetTexture(last, 3);
    ASSERT_EQ(font.GetNumPages(), 4u);
    EXPECT_EQ(font.GetPage(1), nullptr);
    EXPECT_EQ(font.GetPage(2), nullptr);
    EXPECT_EQ(font.GetPage(3), last);
}

TEST(BitmapFont, GetGlyphAnswersValidGlyphsAndOtherwiseGlyphZero)
{
    CResourceObject_Font font("glyphs");
    std::vector<CBitmapFontGlyph> glyphs(3);
    // Only glyph 1 is marked valid. Glyph 2 has an advance but no flag, which shows that the flag
    // alone decides whether a code inside the list is answered.
    glyphs[1].Valid = true;
    glyphs[1].Advance = 7;
    glyphs[2].Advance = 9;
    font.SetGlyphs(glyphs);
    EXPECT_EQ(font.GetGlyph(static_cast<wchar_t>(1))->Advance, 7.0f);
    // These compare addresses, not contents: an invalid glyph (2) and a code past the three glyphs
    // (400) both end at the very same glyph 0.
    EXPECT_EQ(font.GetGlyph(static_cast<wchar_t>(2)), font.GetGlyph(static_cast<wchar_t>(0)));
    EXPECT_EQ(font.GetGlyph(static_cast<wchar_t>(400)), font.GetGlyph(static_cast<wchar_t>(0)));
    // The byte form reads 0-255, so 0xff is a code past the list, not a negative one.
    EXPECT_EQ(font.GetGlyph(static_cast<char>(1))->Advance, 7.0f);
}

TEST(BitmapFont, TextureCoordinatesAreTheGlyphRectangleOverThePageSize)
{
    CResourceObject_Font font("coords");
    std::vector<CBitmapFontGlyph> glyphs(2);
    // The first four numbers are left 16, top 32, right 48 and bottom 64 in texels; the ninth is
    // the page, 1, and the last marks the glyph valid.
    glyphs[1] = {16, 32, 48, 64, 0, 32, 40, 32, 1, true};
    font.SetGlyphs(glyphs);
    // The -1 values and the null page are marks that would be overwritten if the call wrote
    // anything while the font has no pages.
    C2DVector topLeft(-1, -1), topRight, bottomLeft, bottomRight;
    CResourceObject_Texture* page = nullptr;
    // No pages: nothing is written.
    font.GetTextureCoordinates(static_cast<wchar_t>(1), topLeft, topRight, bottomLeft, bottomRight, &page);
    EXPECT_EQ(topLeft, C2DVector(-1, -1));
    EXPECT_EQ(page, nullptr);

    // The glyph lies on page 1, sized 64 x 128: 16 / 64 and 32 / 128 give 0.25, 48 / 64 gives 0.75
    // and 64 / 128 gives 0.5. Page 0 is only 8 x 8, so dividing by the wrong page's size would
    // give 16 / 8 = 2 and be noticed.
    CResourceObject_Texture* second = new CResourceObject_Texture("second", 64, 128, PF_RGBA8888);
    font.SetTexture(new CResourceObject_Texture("first", 8, 8, PF_RGBA8888), 0);
    font.SetTexture(second, 1);
    font.GetTextureCoordinates(static_cast<wchar_t>(1), topLeft, topRight, bottomLeft, bottomRight, &page);
    EXPECT_EQ(page, second);
    EXPECT_EQ(topLeft, C2DVector(0.25f, 0.25f));
    EXPECT_EQ(topRight, C2DVector(0.75f, 0.25f));
    EXPECT_EQ(bottomLeft, C2DVector(0.25f, 0.5f));
    EXPECT_EQ(bottomRight, C2DVector(0.75f, 0.5f));
}

TEST(BitmapFont, TextExtentAddsRoundedAdvancesAndSkipsHighBytes)
{
    CResourceObject_Font font("extent");
    std::vector<CBitmapFontGlyph> glyphs(3);
    // Neither glyph is marked valid, yet both are measured below: an extent needs only advances,
    // which is how a space can have width without being drawn.
    glyphs[1].Advance = 7.4f;
    glyphs[2].Advance = 2.5f;
    glyphs[2].BoxWidth = 2;
    font.SetGlyphs(glyphs);
    font.SetTexture(new CResourceObject_Texture("page"), 0);
    font.SetFontSize(12.9f);
    // The map goes from character code to glyph index and covers codes 0 to 127; codes left at 0
    // lead to glyph 0.
    std::vector<unsigned short> map(128, 0);
    map['a'] = 1;
    map['b'] = 2;
    font.SetCharacterToGlyphMapping(map);

    C2DIntVector extent;
    // An empty text has no width but keeps the line height, which is cut down rather than rounded:
    // 12.9 becomes 12. Passing null for the per-character array is allowed.
    font.GetTextExtent("", extent, nullptr);
    EXPECT_EQ(extent, C2DIntVector(0, 12));
    // Code 0xe9 is 233, past the 128 entries of the map, so it adds no width.
    font.GetTextExtent("\xe9", extent, nullptr);
    EXPECT_EQ(extent, C2DIntVector(0, 12));

    // The array is filled by character code, not by position in the text: the results for "b" land
    // at entry 98. It therefore needs room for all 128 codes, however short the text is.
    std::vector<GlyphABC> abc(128);
    font.GetTextExtent("ab", extent, abc.data());
    // Advances of 7.4 and 2.5 count as 7 and 3 in the width, while the array keeps the unrounded
    // 2.5.
    EXPECT_EQ(extent, C2DIntVector(7 + 3, 12));
    EXPECT_EQ(abc['b'].Advance, 2.5f);
    EXPECT_EQ(abc['b'].BoxWidth, 2.0f);
}

TEST(ScalableFont, BitmapFontPagesGrowWithTheSizeUpTo512)
{
    CSmartPointer<CResourceObject_ScalableFont> font = MakeSquareFont();
    // The sides agree with sixteen times the size, raised to a power of two and held at 512: 16
    // gives 256, 24 gives 384 and so 512, 40 would pass the limit, and 1 gives 16.
    const struct
    {
        unsigned int Size;
        unsigned int Side;
    } cases[] = {{16, 256}, {24, 512}, {40, 512}, {1, 16}};
    for (const auto& c : cases)
    {
        CResourceObject_Font* bitmap = font->GetBitmapFont(c.Size);
        ASSERT_NE(bitmap, nullptr);
        // Checked before page 0 is read, as a bitmap font may also come back without pages.
        ASSERT_GE(bitmap->GetNumPages(), 1u);
        EXPECT_EQ(bitmap->GetPage(0)->GetWidth(), c.Side) << c.Size;
        EXPECT_EQ(bitmap->GetPage(0)->GetHeight(), c.Side) << c.Size;
        EXPECT_EQ(bitmap->GetFontSize(), static_cast<float>(c.Size));
    }
    // Size 0 gives null and not an empty font, so a caller with a computed size must check the
    // result.
    EXPECT_EQ(font->GetBitmapFont(0), nullptr);
}

TEST(ScalableFont, OneSizeGivesOneBitmapFontUntilTheCacheIsCleared)
{
    CSmartPointer<CResourceObject_ScalableFont> font = MakeSquareFont();
    // Held by a smart pointer because clearing the cache drops the cache's hold on it. It also
    // keeps the address in use, so the second font cannot land there and make the comparison below
    // meaningless.
    CSmartPointer<CResourceObject_Font> first(font->GetBitmapFont(16));
    EXPECT_EQ(font->GetBitmapFont(16), first.Get());
    // The bitmap font's name is made from the scalable font's name and the size, so each size has
    // its own.
    EXPECT_STREQ(first->GetResourceName().c_str(), "square_bitmap_16");
    font->ClearBitmapCache();
    CResourceObject_Font* second = font->GetBitmapFont(16);
    EXPECT_NE(second, first.Get());
    // The font held elsewhere lives on.
    EXPECT_EQ(first->GetNumGlyphs(), 3u);
}

TEST(ScalableFont, BitmapFontDrawsOutlinedGlyphsAndMeasuresTheSpaceWithoutDrawingIt)
{
    CSmartPointer<CResourceObject_ScalableFont> font = MakeSquareFont();
    CResourceObject_Font* bitmap = font->GetBitmapFont(16);
    ASSERT_EQ(bitmap->GetNumGlyphs(), 3u);
    const CBitmapFontGlyph& square = bitmap->GetGlyphs()[1];
    // The space has no outline, so it takes no room on a page and stays invalid, but its advance
    // is still stored: half an em, 8 at size 16.
    const CBitmapFontGlyph& space = bitmap->GetGlyphs()[2];
    EXPECT_TRUE(square.Valid);
    EXPECT_FALSE(space.Valid);
    EXPECT_EQ(space.Advance, 8.0f);
    // Glyph 0 has no outline of its own: it shows the first glyph drawn.
    EXPECT_TRUE(bitmap->GetGlyphs()[0].Valid);
    EXPECT_EQ(bitmap->GetGlyphs()[0].Left, square.Left);
    // Asking for the space as a glyph to draw gives glyph 0. Its own advance has to be read from
    // the glyph list or through GetTextExtent, as below.
    EXPECT_EQ(bitmap->GetGlyph(L' '), &bitmap->GetGlyphs()[0]);
    EXPECT_EQ(bitmap->GetMaxHeight(), 16.0f);

    C2DIntVector extent;
    // The middle 8 is the space's own advance, so measuring does not fall back to glyph 0 as
    // GetGlyph does.
    bitmap->GetTextExtent("A A", extent, nullptr);
    EXPECT_EQ(extent, C2DIntVector(16 + 8 + 16, 16));

    // The square is white on its page inside its rectangle.
    CResourceObject_Texture* page = bitmap->GetPage(static_cast<unsigned int>(square.Page));
    // The sample point is halfway across and 8 texels above the lower edge, inside a square about
    // 13 texels high (0.8 of 16). Page rows count downwards, so Bottom + 6 lies below the glyph,
    // where the page must be clear.
    const unsigned int x = static_cast<unsigned int>((square.Left + square.Right) / 2);
    const unsigned int y = static_cast<unsigned int>(square.Bottom - 8);
    EXPECT_EQ(page->GetPixel(x, y), CColor(1, 1, 1, 1));
    EXPECT_EQ(page->GetPixel(x, static_cast<unsigned int>(square.Bottom + 6)).a, 0.0f);
}

// A glyph's rectangle on its page holds all of its ink: a stem narrower than a pixel (an "l" or an "i" of small text)
// is found inside it, and nothing of it lies beside it.
TEST(ScalableFont, EveryGlyphsInkLiesInsideItsRectangleEvenBelowAPixelWide)
{
    // At these sizes the widths come to 12.8, 0.96, 0.72 and 1.44 pixels, so two of the four stems
    // are narrower than one pixel.
    const struct
    {
        float Width; // of the glyph's outline, in font units of a 1000-unit em
        unsigned int Size;
    } cases[] = {{800, 16}, {60, 16}, {30, 24}, {120, 12}};
    for (const auto& c : cases)
    {
        // A new font for each case, edited before GetBitmapFont is called: a bitmap font is cached
        // by size and would not show a later change to the outline.
        CSmartPointer<CResourceObject_ScalableFont> font = MakeSquareFont();
        CScalableGlyph& stem = font->GetGlyphs()[1];
        stem.Outline = C2DVectorGraphicsPath();
        stem.Outline.AddRectangle(C2DVector(100, 0), c.Width, 800);
        // The glyph's box has to change together with its outline, since the space reserved on the
        // page comes from the box.
        stem.XMax = 100 + c.Width;
        CResourceObject_Font* bitmap = font->GetBitmapFont(c.Size);
        const CBitmapFontGlyph& glyph = bitmap->GetGlyphs()[1];
        CResourceObject_Texture* page = bitmap->GetPage(static_cast<unsigned int>(glyph.Page));
        ASSERT_NE(page, nullptr);
        // Adds up the alpha of one whole column. Columns off the page count as empty, so the
        // search may begin left of column 0.
        const auto inkOfColumn = [&](int column) {
            float ink = 0.0f;
            for (unsigned int y = 0; y < page->GetHeight(); ++y)
                if (column >= 0 && column < static_cast<int>(page->GetWidth()))
                    ink += page->GetPixel(static_cast<unsigned int>(column), y).a;
            return ink;
        };
        // The edges may fall between texels, so they are widened to whole columns; a column that
        // is partly covered counts as inside.
        const int left = static_cast<int>(std::floor(glyph.Left));
        const int right = static_cast<int>(std::ceil(glyph.Right));
        float inside = 0.0f, outside = 0.0f;
        // Looks four columns past each edge. No other glyph of this font has an outline, so ink
        // found there can only belong to the stem. The conditional picks which of the two sums is
        // added to.
        for (int column = left - 4; column < right + 4; ++column)
            (column >= left && column < right ? inside : outside) += inkOfColumn(column);
        EXPECT_GT(inside, 0.5f) << c.Width << " at " << c.Size;
        EXPECT_EQ(outside, 0.0f) << c.Width << " at " << c.Size;
        // The rectangle is as wide as the glyph's box, so drawn at the font's size a texel covers a pixel.
        EXPECT_FLOAT_EQ(glyph.Right - glyph.Left, glyph.BoxWidth);
    }
}

TEST(ScalableFont, GlyphsSpillOntoFurtherPages)
{
    CSmartPointer<CResourceObject_ScalableFont> font = MakeSquareFont();
    std::vector<CScalableGlyph>& glyphs = font->GetGlyphs();
    // A copy and not a reference, because resizing the list may move its elements.
    const CScalableGlyph square = glyphs[1];
    // Glyphs 0 and 2 have no outline, which leaves 198 squares to draw. The first page takes 12 x
    // 10 = 120 of them and the other 78 go to a second.
    glyphs.resize(200, square);
    CResourceObject_Font* bitmap = font->GetBitmapFont(16);
    // A square and its gap take 21 texels: twelve to a line, ten lines (24 texels apart) to a 256 page.
    EXPECT_EQ(bitmap->GetNumPages(), 2u);
    EXPECT_EQ(bitmap->GetGlyphs()[199].Page, 1);
    EXPECT_TRUE(bitmap->GetGlyphs()[199].Valid);
}

TEST(ScalableFont, GlyphWiderThanAPageIsSkippedWithAWarning)
{
    CSmartPointer<CResourceObject_ScalableFont> font = MakeSquareFont("resources/fonts/wide.ttf");
    // At size 16 this makes the glyph about 1600 texels wide. Only the box is changed, which is
    // enough, as the width is judged by the box and not by the outline.
    font->GetGlyphs()[1].XMax = 100000;
    // Has to exist before the bitmap font is built to catch the warning.
    CLogLines log;
    CResourceObject_Font* bitmap = nullptr;
    CaptureStdoutOf([&] { bitmap = font->GetBitmapFont(16); });
    EXPECT_TRUE(log.Contains("WARNING: font resources/fonts/wide.ttf skips glyph 1, wider than a 256 page\n"))
        << log.Text;
    // Skipping one glyph does not fail the whole font: it is left invalid and the page is still
    // there, although no other glyph has an outline to draw.
    EXPECT_FALSE(bitmap->GetGlyphs()[1].Valid);
    EXPECT_EQ(bitmap->GetNumPages(), 1u);
}

TEST(ScalableFont, DamagedFontsGiveNoOutlinesAndAnEmptyBitmapFont)
{
    // Each row breaks one thing and leaves the rest in order, so the warning can be matched to its
    // cause. BoxSide is used for both directions of the font box.
    const struct
    {
        int UnitsPerEm;
        float BoxSide;
        bool Glyphs;
        const char* Fault;
    } cases[] = {
        {0, 1000, true, "has no units per em"},
        {1000, 0, true, "has an empty glyph box"},
        {1000, 1000, false, "has no glyphs"},
    };
    for (const auto& c : cases)
    {
        CSmartPointer<CResourceObject_ScalableFont> font = MakeSquareFont("resources/fonts/bad.ttf");
        font->SetUnitsPerEm(c.UnitsPerEm);
        font->SetFontBox(0, c.BoxSide, 0, c.BoxSide);
        if (!c.Glyphs)
            font->GetGlyphs().clear();
        CLogLines log;
        CResourceObject_Font* bitmap = nullptr;
        CaptureStdoutOf([&] { bitmap = font->GetBitmapFont(16); });
        const std::string line = std::string("WARNING: font resources/fonts/bad.ttf ") + c.Fault + " and gives no outlines\n";
        EXPECT_TRUE(log.Contains(line)) << log.Text;
        // A damaged font still gives an object, with no pages and the single glyph of a new font,
        // so callers that only look up glyphs need no null check. Only size 0 gives null.
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->GetNumPages(), 0u);
        EXPECT_EQ(bitmap->GetNumGlyphs(), 1u);

        C2DVectorGraphicsPath path;
        // Adding text to a path is tried apart from building a bitmap font because it needs less
        // of the font: with the empty box the outline of "A" still arrives.
        CaptureStdoutOf([&] { path.AddText(C2DVector(), "A", *font, 10); });
        // A box is only needed to rasterise.
        EXPECT_EQ(path.IsEmpty(), c.UnitsPerEm == 0 || !c.Glyphs) << c.Fault;
    }
}

TEST(ScalableFont, AddTextMovesALetterAfterASpaceByTheSpaceAdvance)
{
    CSmartPointer<CResourceObject_ScalableFont> font = MakeSquareFont();
    C2DVectorGraphicsPath path;
    path.AddText(C2DVector(5, 20), "A A", *font, 10);
    const std::vector<float> xs = XsOf(path);
    // Six points for each square and none for the space, which only moves the pen.
    ASSERT_EQ(xs.size(), 12u);
    // Left side bearing 1, square from x 1 to 9 in the glyph: pen 5, then 5 + 10 + 5.
    EXPECT_FLOAT_EQ(xs[0], 5 + 1 + 1);
    EXPECT_FLOAT_EQ(xs[6], 20 + 1 + 1);
    // The outline is flipped: font y 8 sits 8 above the baseline.
    EXPECT_FLOAT_EQ(path.GetPoints().begin()->Point.Y, 20);
    // The third point is on the square's upper edge: 0.8 of size 10 is 8, and 20 - 8 = 12 because
    // y grows downwards in the path.
    EXPECT_FLOAT_EQ(std::next(path.GetPoints().begin(), 2)->Point.Y, 12);
}

TEST(ScalableFont, HighBytesBecomeGlyphZero)
{
    CSmartPointer<CResourceObject_ScalableFont> font = MakeSquareFont();
    C2DVectorGraphicsPath path;
    // The literal is split because "A" is a hex digit and would otherwise be read as part of the
    // escape. Unlike GetTextExtent, which skips such a byte, AddText moves the pen by glyph 0's
    // advance.
    path.AddText(C2DVector(), "\xe9" "A", *font, 10);
    // Glyph 0 has no outline but advances 6.
    EXPECT_FLOAT_EQ(XsOf(path)[0], 6 + 1 + 1);
}

TEST(ScalableFont, CanvasTextFillsTheGlyphOutlines)
{
    CSmartPointer<CResourceObject_ScalableFont> font = MakeSquareFont();
    CResourceObject_DynamicTexture canvas("text");
    canvas.Resize(100, 100, 4);
    // Clears to transparent, so an alpha of 0 later means that the text did not touch the pixel.
    canvas.ResetImage(CColor(0, 0, 0, 0));
    canvas.SetFont(font);
    canvas.SetFontSize(50);
    // At size 50 the side bearing and the square's own offset are 5 each, so x runs from 10 + 5 +
    // 5 = 20 to 60. The square stands 40 high on the baseline at y 60, so y runs from 20 to 60.
    canvas.FillText(C2DVector(10, 60), "A");
    // The square covers x and y from 20 to 60.
    EXPECT_EQ(canvas.GetPixel(30, 40), CColor(1, 1, 1, 1));
    EXPECT_EQ(canvas.GetPixel(30, 65).a, 0.0f);
}

TEST(Fonts, MadeByClassAloneTheyReport)
{
    // Making either class by name alone gives one report but still a usable object, whose
    // character map is empty.
    for (const char* name : {"CResourceObject_Font", "CResourceObject_ScalableFont"})
    {
        std::unique_ptr<CObjectBase> made;
        const std::string output =
            CaptureStdoutOf([&] { made.reset(CClass::GetClassManager()->CreateClassFromName(name)); });
        EXPECT_EQ(CountReports(output), 1u) << name;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(static_cast<CResourceObject_FontBase*>(made.get())->GetCharacterToGlyphMapping().size(), 0u);
    }
    // The shared base class is made by name in the same way, but without a report.
    std::unique_ptr<CObjectBase> base;
    EXPECT_EQ(CountReports(CaptureStdoutOf(
                  [&] { base.reset(CClass::GetClassManager()->CreateClassFromName("CResourceObject_FontBase")); })),
              0u);
}
