#pragma once
// A bitmap font: glyph rectangles on one or more texture pages with each glyph's spacing, read from an ".abc" file or
// built from a scalable font's outlines.

#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_FontBase.h"
#include "framework/math/Vector.h"

#include <vector>

class CResourceObject_Texture;

// One glyph: its rectangle on its page in texels (top < bottom) and its spacing in pixels.
class CBitmapFontGlyph
{
public:
    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 0.0f;
    float Bottom = 0.0f;
    // From the pen position to the glyph's left edge.
    float LeftBearing = 0.0f;
    float BoxWidth = 0.0f;
    // How far the pen moves after the glyph.
    float Advance = 0.0f;
    // Height of the glyph's box above the bottom of its line.
    float TopOffset = 0.0f;
    int Page = 0;
    // Only valid glyphs are answered by GetGlyph.
    bool Valid = false;
};

// The spacing of one glyph, as GetTextExtent hands it out.
struct GlyphABC
{
    float LeftBearing = 0.0f;
    float BoxWidth = 0.0f;
    float Advance = 0.0f;
    float TopOffset = 0.0f;
};

class CResourceObject_Font : public CResourceObject_FontBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Fonts come from their readers or from a scalable font: made by class alone, it reports and stays empty.
    CResourceObject_Font();
    // No pages, maximum height not set, one default glyph.
    explicit CResourceObject_Font(const CString& resourceName);

    unsigned int GetNumGlyphs() const override { return static_cast<unsigned int>(Glyphs.size()); }
    // 16 without page 0.
    float GetFontSize() const override;
    // The widest glyph box, 16 when none is wider than 0.
    float GetMaxWidth() const override;
    // The font size while no maximum height is set.
    float GetMaxHeight() const;

    // The character's valid glyph, else glyph 0; null without glyphs.
    const CBitmapFontGlyph* GetGlyph(wchar_t character) const;
    // The same for the byte value 0-255.
    const CBitmapFontGlyph* GetGlyph(char character) const;
    // The corners of the character's rectangle on its page, and the page; nothing is written without that page.
    void GetTextureCoordinates(wchar_t character, C2DVector& topLeft, C2DVector& topRight, C2DVector& bottomLeft,
                               C2DVector& bottomRight, CResourceObject_Texture** page) const;
    // Width of the text in whole pixels and the font size; abc, when given, is indexed by byte value (128 entries
    // are enough: higher bytes add nothing).
    void GetTextExtent(const CString& text, C2DIntVector& extent, GlyphABC* abc) const;
    // Grows the page list to hold page when needed.
    void SetTexture(CResourceObject_Texture* texture, int page);

    unsigned int GetNumPages() const { return static_cast<unsigned int>(Pages.size()); }
    // Null past the last page.
    CResourceObject_Texture* GetPage(unsigned int page) const;
    const std::vector<CBitmapFontGlyph>& GetGlyphs() const { return Glyphs; }
    void SetGlyphs(const std::vector<CBitmapFontGlyph>& glyphs) { Glyphs = glyphs; }
    void SetFontSize(float size) { FontSize = size; }
    // -1 for not set.
    void SetMaxHeight(float height) { MaxHeight = height; }

private:
    // The glyph number of a character before any validity test.
    unsigned int GetGlyphNumber(wchar_t character) const;

    std::vector<CSmartPointer<CResourceObject_Texture>> Pages;
    float FontSize = 16.0f;
    float MaxHeight = -1.0f;
    std::vector<CBitmapFontGlyph> Glyphs;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_Font)
