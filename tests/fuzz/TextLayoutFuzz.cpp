// Text layout: any text, at any width, must lay out into lines and format codes without a finding; the text comes
// from object templates and property values. The first byte picks the width.

#include "fuzz/FuzzTargets.h"

#include "framework/UI/TextLayout.h"
#include "framework/UI/UIScreen.h"
#include "framework/graphics/ResourceObject_Font.h"

#include <vector>

int FuzzTextLayout(uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    // Every ASCII character a glyph of its own, 1 to 16 pixels wide.
    static CSmartPointer<CResourceObject_Font> font = [] {
        CSmartPointer<CResourceObject_Font> made = new CResourceObject_Font(CString("fuzz.abc"));
        std::vector<CBitmapFontGlyph> glyphs(128);
        for (unsigned int c = 0; c < glyphs.size(); ++c)
        {
            glyphs[c].Advance = static_cast<float>(1 + c % 16);
            glyphs[c].Valid = true;
        }
        made->SetGlyphs(glyphs);
        return made;
    }();
    CUIScreen screen(CString("scene"));
    screen.SetRenderResolution(C2DVector(480.0f, 320.0f));
    CTextLayout layout;
    const float width = static_cast<float>(data[0]) - 8.0f;
    layout.DoLayout(CString(reinterpret_cast<char const*>(data + 1), unsigned(size - 1)), width, font.Get(), &screen);
    // Every line has its width.
    return layout.GetLines().size() == layout.GetLineWidths().size() ? 0 : 1;
}
