#pragma once
// Breaks a text into lines that fit a width, measured with a bitmap font, and collects the tags in square brackets
// that the text carries. Lines break only between words: a word is never split, even when it is wider than the line.

#include "framework/core/BaseString.h"
#include "framework/math/Color.h"

#include <vector>

class CResourceObject_Font;
class CUIScreen;

class CTextLayout
{
public:
    // One complete tag of the text: 'c' (a colour), 'e' (back to the widget's colour), 0 for "[]", or the tag's first
    // character; the colour is zero for every code but 'c'.
    struct CFormatCode
    {
        char Code = 0;
        CColor Color = CColor(0.0f, 0.0f, 0.0f, 0.0f);
    };

    // Replaces the lines, widths and codes with those of the text laid out at the width (UI units). Without a font or
    // a screen, or with a width not above 0, the old ones stay.
    void DoLayout(const CString& text, float width, const CResourceObject_Font* font, const CUIScreen* screen);

    // Each line keeps its tags; its width (font pixels) counts only what is drawn.
    const std::vector<CString>& GetLines() const { return Lines; }
    const std::vector<float>& GetLineWidths() const { return LineWidths; }
    // In text order across all lines.
    const std::vector<CFormatCode>& GetFormatCodes() const { return FormatCodes; }

    // The code of a tag's content (what lies between the brackets).
    static CFormatCode ReadFormatCode(const char* content, unsigned int length);

private:
    std::vector<CString> Lines;
    std::vector<float> LineWidths;
    std::vector<CFormatCode> FormatCodes;
    // Scratch of the layout (the paragraph walked, a word's visible part), kept with its room for the next one.
    CString Paragraph;
    CString Visible;
};
