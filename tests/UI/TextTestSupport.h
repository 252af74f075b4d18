#pragma once
// Fonts for laying texts out and drawing them by hand, and a screen with a known pixel scale.

#include "graphics/FontTestSupport.h"

#include "framework/UI/UIScreen.h"
#include "framework/graphics/ResourceObject_Font.h"
#include "framework/graphics/ResourceObject_Texture.h"

#include <memory>
#include <vector>

// Every ASCII character is its own glyph, 10 pixels wide (a space 5), 12 high, on one 256 x 256 page; the glyph
// of character c sits at (c, 0)-(c + 8, 12) on the page so a quad's texture coordinates name its character.
inline CSmartPointer<CResourceObject_Font> MakeTestFont(bool withPage = true)
{
    CSmartPointer<CResourceObject_Font> font = new CResourceObject_Font(CString("test.abc"));
    std::vector<CBitmapFontGlyph> glyphs(128);
    for (unsigned int c = 0; c < glyphs.size(); ++c)
    {
        CBitmapFontGlyph& glyph = glyphs[c];
        glyph.Left = static_cast<float>(c);
        glyph.Right = static_cast<float>(c + 8);
        glyph.Top = 0.0f;
        glyph.Bottom = 12.0f;
        glyph.LeftBearing = 1.0f;
        glyph.BoxWidth = 8.0f;
        glyph.Advance = c == ' ' ? 5.0f : 10.0f;
        glyph.TopOffset = 12.0f;
        glyph.Valid = true;
    }
    font->SetGlyphs(glyphs);
    font->SetFontSize(16.0f);
    font->SetMaxHeight(14.0f);
    if (withPage)
        font->SetTexture(new CResourceObject_Texture(CString("page.tga"), 256, 256, PF_RGBA8888), 0);
    return font;
}

// A 480 x 320 design drawn into a window of the given size: 480 pixels wide makes one UI unit per pixel.
inline std::unique_ptr<CUIScreen> MakeTextScreen(float renderWidth = 480.0f)
{
    std::unique_ptr<CUIScreen> screen(new CUIScreen(CString("scene")));
    screen->SetScreenSizeMode(EUISizeMode_Normal);
    screen->SetRenderResolution(C2DVector(renderWidth, renderWidth * 320.0f / 480.0f));
    return screen;
}

