/*
 * Turns characters into glyphs for measuring and drawing text. A character code passes through the
 * base class's map to a number, the number picks an entry in Glyphs, and that entry names a
 * rectangle on a texture page. The font is filled from outside through SetGlyphs, SetTexture and
 * the size setters, and the lookups fall back on glyph 0 and page 0 when a number is out of range.
 * GetTextExtent does its own lookup and skips what it can't find instead.
 */
#include "framework/graphics/ResourceObject_Font.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/graphics/ResourceObject_Texture.h"

#include <cmath>

CResourceObject_Font::CResourceObject_Font() : CResourceObject_Font(CString::EmptyString)
{
    RQWarning(false, "0", __FILE__, __LINE__, "Assert!");
    RQDebugBreak();
}

// One default glyph lets GetGlyph answer with glyph 0 instead of null before the real glyphs are
// set.
CResourceObject_Font::CResourceObject_Font(const CString& resourceName)
    : CResourceObject_FontBase(resourceName), Glyphs(1)
{
}

float CResourceObject_Font::GetFontSize() const
{
    // A size given to SetFontSize shows up here only once page 0 holds a texture.
    return !Pages.empty() && Pages[0] ? FontSize : 16.0f;
}

float CResourceObject_Font::GetMaxWidth() const
{
    float widest = 0.0f;
    // Glyphs that are not Valid count as well.
    for (const CBitmapFontGlyph& glyph : Glyphs)
        widest = std::max(widest, glyph.BoxWidth);
    return widest > 0.0f ? widest : 16.0f;
}

float CResourceObject_Font::GetMaxHeight() const
{
    // Falls back on the field, not on GetFontSize: with size 24 and no pages this gives 24 while
    // GetFontSize gives 16.
    return MaxHeight > 0.0f ? MaxHeight : FontSize;
}

unsigned int CResourceObject_Font::GetGlyphNumber(wchar_t character) const
{
    const unsigned int code = static_cast<unsigned int>(character);
    const std::vector<unsigned short>& map = GetCharacterToGlyphMapping();
    // Without a map, or past its end, the code itself is the glyph number: 300 stays 300 with a
    // map of 256 entries. GetGlyphIndex in the base answers 0 there.
    return code < map.size() ? map[code] : code;
}

const CBitmapFontGlyph* CResourceObject_Font::GetGlyph(wchar_t character) const
{
    if (Glyphs.empty())
        return nullptr;
    const unsigned int number = GetGlyphNumber(character);
    if (number < Glyphs.size() && Glyphs[number].Valid)
        return &Glyphs[number];
    // Glyph 0 is handed out even when it is not Valid itself. The pointer leads into Glyphs, so
    // don't keep it across SetGlyphs.
    return &Glyphs[0];
}

const CBitmapFontGlyph* CResourceObject_Font::GetGlyph(char character) const
{
    // Where char is signed, byte 233 would widen to a negative code; going through unsigned char
    // keeps it 233.
    return GetGlyph(static_cast<wchar_t>(static_cast<unsigned char>(character)));
}

CResourceObject_Texture* CResourceObject_Font::GetPage(unsigned int page) const
{
    return page < Pages.size() ? Pages[page].Get() : nullptr;
}

void CResourceObject_Font::GetTextureCoordinates(wchar_t character, C2DVector& topLeft, C2DVector& topRight,
                                                 C2DVector& bottomLeft, C2DVector& bottomRight,
                                                 CResourceObject_Texture** page) const
{
    if (Glyphs.empty())
        return;
    unsigned int number = GetGlyphNumber(character);
    // Unlike GetGlyph, a number inside the list is used without looking at Valid.
    if (number >= Glyphs.size())
        number = 0;
    const CBitmapFontGlyph& glyph = Glyphs[number];
    // A glyph naming page 5 of a two-page font is read from page 0.
    const int pageNumber = glyph.Page >= 0 && glyph.Page < static_cast<int>(Pages.size()) ? glyph.Page : 0;
    CResourceObject_Texture* texture = GetPage(static_cast<unsigned int>(pageNumber));
    if (!texture)
        return;
    if (page)
        *page = texture;
    const float width = static_cast<float>(texture->GetWidth());
    const float height = static_cast<float>(texture->GetHeight());
    // Texels become fractions of the page: Left 64 on a page 256 wide gives 0.25.
    topLeft = C2DVector(glyph.Left / width, glyph.Top / height);
    topRight = C2DVector(glyph.Right / width, glyph.Top / height);
    bottomLeft = C2DVector(glyph.Left / width, glyph.Bottom / height);
    bottomRight = C2DVector(glyph.Right / width, glyph.Bottom / height);
}

void CResourceObject_Font::GetTextExtent(const CString& text, C2DIntVector& extent, GlyphABC* abc) const
{
    extent = C2DIntVector(0, static_cast<int>(GetFontSize()));
    const std::vector<unsigned short>& map = GetCharacterToGlyphMapping();
    for (unsigned int i = 0; i < text.length(); ++i)
    {
        // Signed: bytes 128-255 are past every map and glyph list.
        const int byte = static_cast<signed char>(text[i]);
        unsigned int number = static_cast<unsigned int>(byte);
        if (!map.empty())
        {
            // A character past a non-empty map adds no width, where GetGlyphNumber would go on
            // with the code itself.
            if (number >= map.size())
                continue;
            number = map[number];
        }
        if (number >= Glyphs.size())
            continue;
        const CBitmapFontGlyph& glyph = Glyphs[number];
        // Rounding is done per glyph, so three advances of 7.4 add up to 21 and not 22.
        extent.X += static_cast<int>(std::floor(glyph.Advance + 0.5f));
        if (abc)
        {
            GlyphABC& out = abc[byte];
            out.LeftBearing = glyph.LeftBearing;
            out.BoxWidth = glyph.BoxWidth;
            out.Advance = glyph.Advance;
            out.TopOffset = glyph.TopOffset;
        }
    }
}

void CResourceObject_Font::SetTexture(CResourceObject_Texture* texture, int page)
{
    if (page < 0)
        return;
    // Skipped pages stay null: setting page 3 on a font without pages makes four entries, and
    // GetPage answers null for 0 to 2.
    if (static_cast<unsigned int>(page) >= Pages.size())
        Pages.resize(static_cast<size_t>(page) + 1);
    Pages[static_cast<size_t>(page)] = texture;
}
