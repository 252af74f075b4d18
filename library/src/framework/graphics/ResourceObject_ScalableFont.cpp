/*
 * Turns glyph outlines held in font units into a bitmap font of a requested pixel size.
 * GetBitmapFont looks in a cache keyed by size and calls CreateBitmapFont on a miss. That method
 * checks the outlines, chooses a page size, then packs the glyphs left to right and line by line
 * onto as many canvases as they need, recording a rectangle and metrics for each. The glyphs, font
 * box, line metrics and units per em have to be set before a bitmap font is requested, because the
 * setters leave cached fonts as they are.
 */
#include "framework/graphics/ResourceObject_ScalableFont.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/ResourceObject_DynamicTexture.h"
#include "framework/graphics/ResourceObject_Font.h"

#include <algorithm>
#include <cmath>

CResourceObject_ScalableFont::CResourceObject_ScalableFont() : CResourceObject_ScalableFont(CString::EmptyString)
{
    RQWarning(false, "0", __FILE__, __LINE__, "Assert!");
    RQDebugBreak();
}

CResourceObject_ScalableFont::CResourceObject_ScalableFont(const CString& resourceName)
    : CResourceObject_FontBase(resourceName)
{
}

CResourceObject_ScalableFont::~CResourceObject_ScalableFont() = default;

void CResourceObject_ScalableFont::SetFontBox(float xMin, float xMax, float yMin, float yMax)
{
    XMin = xMin;
    XMax = xMax;
    YMin = yMin;
    YMax = yMax;
}

void CResourceObject_ScalableFont::SetLineMetrics(float lineGap, float ascender, float descender)
{
    LineGap = lineGap;
    Ascender = ascender;
    Descender = descender;
}

const CScalableGlyph* CResourceObject_ScalableFont::GetGlyph(wchar_t character) const
{
    // Glyph 0 stands in for a number past the list, so an empty list has to be caught first: there
    // would be no element to point at.
    if (Glyphs.empty())
        return nullptr;
    const unsigned int number = GetGlyphIndex(character);
    return number < Glyphs.size() ? &Glyphs[number] : &Glyphs[0];
}

CScalableGlyph* CResourceObject_ScalableFont::GetGlyph(wchar_t character)
{
    return const_cast<CScalableGlyph*>(static_cast<const CResourceObject_ScalableFont*>(this)->GetGlyph(character));
}

bool CResourceObject_ScalableFont::CheckOutlinesUsable(bool needsBox) const
{
    // Scaling divides by the units per em and, for bitmap fonts, by the longer side of the font
    // box, so neither may be zero. The tests run in order and only the first fault is named.
    const char* fault = nullptr;
    if (Glyphs.empty())
        fault = "has no glyphs";
    else if (UnitsPerEm <= 0)
        fault = "has no units per em";
    else if (needsBox && !(std::max(XMax - XMin, YMax - YMin) > 0.0f))
        fault = "has an empty glyph box";
    if (!fault)
        return true;
    CLogOutput::OutputString(
        CString::Printf("WARNING: font %s %s and gives no outlines\n", GetResourceName().c_str(), fault));
    return false;
}

CResourceObject_Font* CResourceObject_ScalableFont::GetBitmapFont(unsigned int size)
{
    if (size == 0)
        return nullptr;
    // A miss adds an empty slot, which the reference then fills. A font with unusable outlines
    // still yields a bitmap font without glyphs; that one is cached too, so the warning does not
    // come back for this size until the cache is cleared.
    CSmartPointer<CResourceObject_Font>& cached = BitmapCache[size];
    if (!cached)
        cached = CreateBitmapFont(size, CString::EmptyString);
    return cached.Get();
}

void CResourceObject_ScalableFont::ClearBitmapCache()
{
    // Moved out first: a font released here may run code that touches the cache.
    std::map<unsigned int, CSmartPointer<CResourceObject_Font>> released;
    released.swap(BitmapCache);
}

CResourceObject_Font* CResourceObject_ScalableFont::CreateBitmapFont(unsigned int size, const CString& characters)
{
    CResourceObject_Font* font = new CResourceObject_Font(GetFileSource().GetFileName() + CString("_bitmap_") +
                                                          CString(size));
    if (!CheckOutlinesUsable(true))
        return font;

    const float pixels = static_cast<float>(size);
    const bool allGlyphs = characters.empty();
    const unsigned int count = allGlyphs ? GetNumGlyphs() : characters.length();
    unsigned int side = 1;
    if (size > 0)
    {
        // The side is the smallest power of two from 16 to 512 that reaches sixteen times the
        // size, or 512 when none does: size 10 wants 160 and gets 256, size 40 wants 640 and gets
        // 512. The 64-bit product cannot wrap for a huge size.
        const unsigned long long wanted = 16ull * size;
        side = 16;
        while (side < wanted && side < 512)
            side *= 2;
    }
    const float page = static_cast<float>(side);
    const float unitsPerEm = static_cast<float>(UnitsPerEm);
    const float extent = std::max(XMax - XMin, YMax - YMin);
    const float k = unitsPerEm / extent;
    // The units per em cancel out, leaving value * pixels / extent, so the longer side of the font
    // box spans the requested size, not the em. With an extent of 2400 units and size 24, 1200
    // units become 12 pixels.
    auto scaled = [&](float value) { return value / unitsPerEm * pixels * k; };
    // The outline is drawn half a pixel smaller than its metrics.
    const float outlineScale = (pixels * k - 0.5f) / unitsPerEm;

    // There is one entry per glyph of the font even when only some characters are wanted, so glyph
    // numbers stay the same and the character mapping can be handed over unchanged.
    std::vector<CBitmapFontGlyph> working(GetNumGlyphs());
    int firstPlaced = -1;
    unsigned int next = 0;
    for (int pageNumber = 0; next < count; ++pageNumber)
    {
        CResourceObject_DynamicTexture* canvas =
            new CResourceObject_DynamicTexture(CString("scalable font_dynamic_texture_page_") + CString(pageNumber));
        // The page joins the font at once, so the font owns it whatever happens below.
        font->SetTexture(canvas, pageNumber);
        canvas->Resize(side, side, 4);
        canvas->SetCanvasSize(page, page);
        canvas->SetOrigin(0.0f, 0.0f);
        canvas->ResetImage(CColor(0.0f, 0.0f, 0.0f, 0.0f));
        canvas->SetFontSize(pixels * k - 2.0f);
        canvas->FillSettings.SetSolidColor(CColor(1.0f, 1.0f, 1.0f, 1.0f));
        float x = 0.0f;
        float lineTop = 0.0f;
        for (; next < count; ++next)
        {
            // The step through unsigned char keeps a byte above 127 from turning into a negative
            // number where char is signed.
            const unsigned int number =
                allGlyphs ? next : GetGlyphIndex(static_cast<wchar_t>(static_cast<unsigned char>(characters[next])));
            // Valid is set once a glyph is drawn, so a repeated character takes no second place on
            // a page.
            if (number >= working.size() || working[number].Valid)
                continue;
            const CScalableGlyph& glyph = Glyphs[number];
            const float advance = scaled(glyph.AdvanceWidth);
            const float leftBearing = scaled(glyph.LeftSideBearing);
            const float boxWidth = scaled(glyph.XMax - glyph.XMin);
            const float topOffset = 1.0f + scaled(glyph.YMax - Descender);
            if (!(boxWidth + 1.0f < page))
            {
                // It fits on no page: placing it would start page after page.
                CLogOutput::OutputString(CString::Printf("WARNING: font %s skips glyph %u, wider than a %u page\n",
                                                         GetResourceName().c_str(), number, side));
                continue;
            }
            float right = x + boxWidth;
            float bottom;
            if (page > right + 1.0f)
                bottom = lineTop + pixels;
            else
            {
                // With size 20 on a 512 page the lines start at 0, 28, 56 and so on; the one at
                // 476 ends at 496, the next would end at 524 and closes the page. The break leaves
                // next unchanged, so the same glyph is tried again at the start of a new page.
                lineTop += pixels + 8.0f;
                bottom = lineTop + pixels;
                right = boxWidth;
                x = 0.0f;
                if (page <= bottom)
                    break;
            }
            CBitmapFontGlyph& placed = working[number];
            // The outline is filled one texel in from the pen (below), so that is where its rectangle starts: a
            // rectangle at the pen itself would miss the glyph's last column, and all of a glyph under a pixel wide.
            placed.Left = x + 1.0f;
            placed.Right = right + 1.0f;
            placed.Bottom = bottom;
            placed.Top = bottom - topOffset;
            placed.Page = pageNumber;
            placed.LeftBearing = leftBearing;
            placed.BoxWidth = boxWidth;
            placed.Advance = advance;
            placed.TopOffset = topOffset;
            // A glyph without contours keeps its metrics for spacing text, but it takes no room on
            // the page and does not become Valid.
            if (glyph.Outline.IsEmpty())
                continue;
            if (firstPlaced < 0)
                firstPlaced = static_cast<int>(number);
            C2DVectorGraphicsPath outline;
            // The y scale is negative because font units point up while rows on the page count
            // downwards.
            outline.AddSubPath(C2DVector(), glyph.Outline, C2DVector(outlineScale, -outlineScale));
            // Moved by the bearing at the outline's own scale, so its left edge lands on the rectangle's.
            canvas->FillPath(C2DVector(x + 1.0f - glyph.LeftSideBearing * outlineScale,
                                       bottom + scaled(Descender) - 1.0f),
                             outline);
            // The gap keeps neighbours apart and the rounding starts each glyph on a whole pixel:
            // a right edge of 10.3 puts the next pen at 19.
            x = std::ceil(right + 8.0f);
            placed.Valid = true;
        }
        canvas->Invalidate();
    }
    // When glyph 0 was not drawn, it borrows the first glyph that was, so that entry has something
    // to show.
    if (!working.empty() && !working[0].Valid && firstPlaced > 0)
        working[0] = working[static_cast<unsigned int>(firstPlaced)];
    font->SetGlyphs(working);
    font->SetCharacterToGlyphMapping(GetCharacterToGlyphMapping());
    font->SetFontSize(pixels);
    font->SetMaxHeight(scaled(Ascender - Descender));
    return font;
}
