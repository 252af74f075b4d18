/*
 * Breaks a text into lines in three nested walks: over its paragraphs, the words of each, and the
 * characters of each word. Tags are left out only for measuring, so a stored line still holds them
 * while their decoded codes go to one flat list. ReadFormatCode decodes a single tag and needs no
 * layout. The result members double as buffers for the next call, so Lines may hold leftovers of
 * an earlier text until DoLayout ends.
 */
#include "framework/UI/TextLayout.h"

#include "framework/UI/UIScreen.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/graphics/ResourceObject_Font.h"

#include <cstdint>

namespace
{
// The digits as one 32-bit value, four bits each (earlier digits shift out past eight); false on any other character.
bool ReadHex(const char* digits, unsigned int count, uint32_t& value)
{
    value = 0;
    for (unsigned int i = 0; i < count; ++i)
    {
        const char c = digits[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            return false;
        value = (value << 4) | digit;
    }
    return true;
}
} // namespace

CTextLayout::CFormatCode CTextLayout::ReadFormatCode(const char* content, unsigned int length)
{
    CFormatCode code;
    if (length == 0)
        return code;
    code.Code = content[0];
    if (content[0] != 'c')
        return code;
    if (length == 1)
    {
        code.Code = 'e';
        return code;
    }
    const char* digits = content + 1;
    unsigned int count = length - 1;
    if (count > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    {
        digits += 2;
        count -= 2;
    }
    uint32_t value = 0;
    // Digits that are not hexadecimal, as in the tag [cat], leave a 'c' whose colour is zero.
    if (!ReadHex(digits, count, value))
        return code;
    // Eight digits give one byte per component, the first pair first: FF8000FF becomes 1, 128/255
    // (about 0.5), 0 and 1.
    auto channel = [value](int shift) { return static_cast<float>((value >> shift) & 0xFF) / 255.0f; };
    code.Color = CColor(channel(24), channel(16), channel(8), channel(0));
    return code;
}

void CTextLayout::DoLayout(const CString& text, float width, const CResourceObject_Font* font, const CUIScreen* screen)
{
    SCOPE_TIMER(L"CTextLayout::DoLayout");
    if (!font || !screen || !(width > 0.0f))
        return;
    // A screen that has no render size yet has no pixels to measure in either.
    const float unitsPerPixel = screen->GetUIUnitsPerRenderPixel().X;
    if (!(unitsPerPixel > 0.0f))
        return;
    // Font extents are in pixels, so the limit must be too: 200 units at 0.5 units per pixel allow
    // 400 pixels.
    const float maxWidth = width / unitsPerPixel;
    C2DIntVector extent;
    font->GetTextExtent(CString(" "), extent, nullptr);
    const float space = static_cast<float>(extent.X);

    // The lines' strings are kept and written over: laying the same text out again, as every showing of a screen
    // does, takes no block.
    unsigned int lines = 0;
    auto newLine = [&](const char* begin, unsigned int length, float lineWidth) {
        if (lines < Lines.size())
            Lines[lines].assign(begin, length);
        else
            Lines.emplace_back(begin, length);
        ++lines;
        LineWidths.push_back(lineWidth);
    };
    LineWidths.clear();
    FormatCodes.clear();

    static const CString ParagraphBreaks("\n");
    static const CString WordBreaks(" ");
    CQuotedTokens paragraphs(text, ParagraphBreaks, true);
    const char* paragraph = nullptr;
    unsigned int paragraphLength = 0;
    while (paragraphs.Next(paragraph, paragraphLength))
    {
        // A paragraph opens with an empty line that its first word overwrites, so one without
        // words still leaves a blank line.
        newLine("", 0, 0.0f);
        Paragraph.assign(paragraph, paragraphLength);
        CQuotedTokens words(Paragraph, WordBreaks, false);
        const char* word = nullptr;
        unsigned int wordLength = 0;
        bool first = true;
        while (words.Next(word, wordLength))
        {
            // The visible part: everything outside complete tags; an unclosed "[" hides the rest of the word.
            Visible.assign("", 0);
            for (unsigned int i = 0; i < wordLength; ++i)
            {
                if (word[i] != '[')
                {
                    Visible += word[i];
                    continue;
                }
                unsigned int close = i + 1;
                while (close < wordLength && word[close] != ']')
                    ++close;
                if (close >= wordLength)
                    break;
                FormatCodes.push_back(ReadFormatCode(word + i + 1, close - i - 1));
                i = close;
            }
            font->GetTextExtent(Visible, extent, nullptr);
            const float w = static_cast<float>(extent.X);
            if (first)
            {
                // The current line is Lines[lines - 1], as Lines.back() may belong to an earlier
                // layout. LineWidths was cleared, so its back() does match. No width is tested
                // here, which is how a word wider than the line gets placed.
                Lines[lines - 1].assign(word, wordLength);
                LineWidths.back() = w;
                first = false;
            }
            else if (LineWidths.back() + w + space < maxWidth)
            {
                // The test is strict: with a limit of 100, a line of 60, a space of 5 and a word
                // of 35 make exactly 100, and the word goes to a new line.
                Lines[lines - 1] += ' ';
                Lines[lines - 1].append(word, wordLength);
                LineWidths.back() += space + w;
            }
            else
                newLine(word, wordLength, w);
        }
    }
    // Drops what a longer earlier text left behind the lines just written.
    Lines.erase(Lines.begin() + lines, Lines.end());
}
