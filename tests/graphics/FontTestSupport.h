#pragma once
// A scalable font built by hand, for tests that turn it into bitmap fonts.

#include "framework/graphics/ResourceObject_ScalableFont.h"
#include "framework/io/File.h"

#include <vector>

// Glyph 0 has no outline; 'A' is glyph 1, a square of 800 units advancing 1000; ' ' is glyph 2, an empty glyph 500
// units wide. Its bitmap fonts are named after the file: "square_bitmap_<size>". The resource name is the file's
// unless given (the resource manager knows a resource by its path below "resources/").
inline CSmartPointer<CResourceObject_ScalableFont> MakeSquareFont(const char* file = "resources/fonts/square.ttf",
                                                                  const char* resourceName = nullptr)
{
    CSmartPointer<CResourceObject_ScalableFont> font(
        new CResourceObject_ScalableFont(resourceName ? resourceName : file));
    font->SetFileSource(CFile(file));
    std::vector<CScalableGlyph>& glyphs = font->GetGlyphs();
    glyphs.resize(3);
    glyphs[0].AdvanceWidth = 600;
    CScalableGlyph& square = glyphs[1];
    square.Outline.AddRectangle(C2DVector(100, 0), 800, 800);
    square.LeftSideBearing = 100;
    square.AdvanceWidth = 1000;
    square.XMin = 100;
    square.XMax = 900;
    square.YMin = 0;
    square.YMax = 800;
    glyphs[2].AdvanceWidth = 500;
    font->SetUnitsPerEm(1000);
    font->SetFontBox(0, 1000, -200, 800);
    font->SetLineMetrics(0, 800, -200);
    std::vector<unsigned short> map(128, 0);
    map['A'] = 1;
    map[' '] = 2;
    font->SetCharacterToGlyphMapping(map);
    return font;
}
