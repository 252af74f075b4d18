// Text layout: paragraphs, word wrap against the width, quoted words, tags and their format codes, and the inputs that
// leave the old lines alone.

#include "TextTestSupport.h"

#include "framework/UI/TextLayout.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Lines(const CTextLayout& layout)
{
    std::vector<std::string> lines;
    for (const CString& line : layout.GetLines())
        lines.emplace_back(line.c_str(), line.length());
    return lines;
}

struct CLayoutCase
{
    const char* Text;
    float Width;
    std::vector<std::string> Lines;
    std::vector<float> Widths;
};
} // namespace

TEST(TextLayout, BreaksParagraphsAndWrapsWordsThatReachTheWidth)
{
    const CSmartPointer<CResourceObject_Font> font = MakeTestFont();
    const auto screen = MakeTextScreen();
    // Letters are 10 pixels and a space 5, at one UI unit per pixel.
    const CLayoutCase cases[] = {
        {"a\n\nb", 200, {"a", "", "b"}, {10, 0, 10}},
        {"a\r\nb", 200, {"a", "", "b"}, {10, 0, 10}},
        {"a\n", 200, {"a"}, {10}},
        {"\na", 200, {"", "a"}, {0, 10}},
        // 40 + 5 + 50 = 95 < 100 shares the line; 95 + 5 + 10 = 110 does not.
        {"aaaa bbbbb c", 100, {"aaaa bbbbb", "c"}, {95, 10}},
        // A sum equal to the width moves on as well.
        {"aaaa bbbbb c", 95, {"aaaa", "bbbbb c"}, {40, 65}},
        {"aaaa   bbbbb", 100, {"aaaa bbbbb"}, {95}},
        {"  aaaa ", 100, {"aaaa"}, {40}},
        // A word is never split, however wide.
        {"a bbbbbbbbbbbbbbbbbbbb c", 100, {"a", "bbbbbbbbbbbbbbbbbbbb", "c"}, {10, 200, 10}},
        // Quotes group words and are not shown.
        {"say \"hello world\"", 60, {"say", "hello world"}, {30, 105}},
        {"a\"b", 100, {"a\"b"}, {30}},
        {"", 100, {}, {}},
    };
    for (const CLayoutCase& c : cases)
    {
        CTextLayout layout;
        layout.DoLayout(CString(c.Text), c.Width, font.Get(), screen.get());
        EXPECT_EQ(Lines(layout), c.Lines) << c.Text;
        EXPECT_EQ(layout.GetLineWidths(), c.Widths) << c.Text;
        EXPECT_TRUE(layout.GetFormatCodes().empty()) << c.Text;
    }
}

TEST(TextLayout, TheWidthIsInUIUnitsOfTheScreen)
{
    const CSmartPointer<CResourceObject_Font> font = MakeTestFont();
    // Half a UI unit per pixel: 50 units hold 100 pixels.
    const auto screen = MakeTextScreen(960.0f);
    CTextLayout layout;
    layout.DoLayout(CString("aaaa bbbbb c"), 50.0f, font.Get(), screen.get());
    EXPECT_EQ(Lines(layout), (std::vector<std::string>{"aaaa bbbbb", "c"}));
}

TEST(TextLayout, TagsStayInTheLinesGiveFormatCodesAndAreNotMeasured)
{
    const CSmartPointer<CResourceObject_Font> font = MakeTestFont();
    const auto screen = MakeTextScreen();
    CTextLayout layout;
    layout.DoLayout(CString("[cFF0000FF]Red[c] text"), 200.0f, font.Get(), screen.get());
    EXPECT_EQ(Lines(layout), (std::vector<std::string>{"[cFF0000FF]Red[c] text"}));
    EXPECT_EQ(layout.GetLineWidths(), (std::vector<float>{75.0f}));
    ASSERT_EQ(layout.GetFormatCodes().size(), 2u);
    EXPECT_EQ(layout.GetFormatCodes()[0].Code, 'c');
    EXPECT_EQ(layout.GetFormatCodes()[0].Color, CColor(1, 0, 0, 1));
    EXPECT_EQ(layout.GetFormatCodes()[1].Code, 'e');
    EXPECT_EQ(layout.GetFormatCodes()[1].Color, CColor(0, 0, 0, 0));

    // An opening bracket without a closing one hides the rest of the word and adds no code.
    layout.DoLayout(CString("a[b cd"), 200.0f, font.Get(), screen.get());
    EXPECT_EQ(Lines(layout), (std::vector<std::string>{"a[b cd"}));
    EXPECT_EQ(layout.GetLineWidths(), (std::vector<float>{35.0f}));
    EXPECT_TRUE(layout.GetFormatCodes().empty());

    // Codes are numbered across lines in text order.
    layout.DoLayout(CString("[x]aaaa\n[]b"), 200.0f, font.Get(), screen.get());
    ASSERT_EQ(layout.GetFormatCodes().size(), 2u);
    EXPECT_EQ(layout.GetFormatCodes()[0].Code, 'x');
    EXPECT_EQ(layout.GetFormatCodes()[1].Code, 0);
}

TEST(TextLayout, ColourTagsReadEightHexDigitsAsRedGreenBlueAlpha)
{
    const struct
    {
        const char* Content;
        char Code;
        CColor Color;
    } cases[] = {
        {"cFF0000FF", 'c', CColor(1, 0, 0, 1)},
        // Six digits: the value's top byte is 0.
        {"cFF0000", 'c', CColor(0, 1, 0, 0)},
        {"c0x00FF00FF", 'c', CColor(0, 1, 0, 1)},
        {"c0X0000ff80", 'c', CColor(0, 0, 1, 128.0f / 255.0f)},
        // Earlier digits shift out beyond eight.
        {"c12FF0000FF", 'c', CColor(1, 0, 0, 1)},
        {"c0x", 'c', CColor(0, 0, 0, 0)},
        {"cFF00GG00", 'c', CColor(0, 0, 0, 0)},
        {"c", 'e', CColor(0, 0, 0, 0)},
        {"", 0, CColor(0, 0, 0, 0)},
        {"bold", 'b', CColor(0, 0, 0, 0)},
    };
    for (const auto& c : cases)
    {
        const CTextLayout::CFormatCode code =
            CTextLayout::ReadFormatCode(c.Content, static_cast<unsigned int>(std::string(c.Content).size()));
        EXPECT_EQ(code.Code, c.Code) << c.Content;
        EXPECT_EQ(code.Color, c.Color) << c.Content;
    }
}

TEST(TextLayout, WithoutFontScreenOrWidthTheOldLinesStay)
{
    const CSmartPointer<CResourceObject_Font> font = MakeTestFont();
    const auto screen = MakeTextScreen();
    // No render size yet: no pixel scale to measure with.
    const std::unique_ptr<CUIScreen> unsized(new CUIScreen(CString("scene")));
    CTextLayout layout;
    layout.DoLayout(CString("[c]old"), 100.0f, font.Get(), screen.get());
    layout.DoLayout(CString("new"), 100.0f, nullptr, screen.get());
    layout.DoLayout(CString("new"), 100.0f, font.Get(), nullptr);
    layout.DoLayout(CString("new"), 0.0f, font.Get(), screen.get());
    layout.DoLayout(CString("new"), -5.0f, font.Get(), screen.get());
    layout.DoLayout(CString("new"), 100.0f, font.Get(), unsized.get());
    EXPECT_EQ(Lines(layout), (std::vector<std::string>{"[c]old"}));
    EXPECT_EQ(layout.GetLineWidths(), (std::vector<float>{30.0f}));
    EXPECT_EQ(layout.GetFormatCodes().size(), 1u);
}

// A layout is made over for each text it is given (a text widget's, every time its screen is shown): whatever it held
// before, it ends as a fresh one would, and laying the same text out again takes no block, tags, long words and
// several lines included.
TEST(TextLayout, LayingOutAgainGivesWhatAFreshLayoutDoesAndTakesNoBlock)
{
    const CSmartPointer<CResourceObject_Font> font = MakeTestFont();
    const auto screen = MakeTextScreen();
    const char* const texts[] = {
        "[c66ddffff]Checkpoint[c]",
        "one two three four five six seven eight nine ten eleven twelve",
        "[cffd24aff]Lap complete[c]",
        "a\n\nb",
        "",
        "averyveryveryveryverylongwordbeyondanyline x [c]y",
        "say \"hello world\" again and again",
    };
    CTextLayout reused;
    for (const bool backwards : {false, true})
        for (size_t i = 0; i < std::size(texts); ++i)
        {
            const char* text = texts[backwards ? std::size(texts) - 1 - i : i];
            CTextLayout fresh;
            fresh.DoLayout(CString(text), 100.0f, font.Get(), screen.get());
            reused.DoLayout(CString(text), 100.0f, font.Get(), screen.get());
            EXPECT_EQ(Lines(reused), Lines(fresh)) << text;
            EXPECT_EQ(reused.GetLineWidths(), fresh.GetLineWidths()) << text;
            EXPECT_EQ(reused.GetFormatCodes().size(), fresh.GetFormatCodes().size()) << text;
        }
    for (const char* text : texts)
    {
        const CString held(text);
        reused.DoLayout(held, 100.0f, font.Get(), screen.get());
        const size_t before = AllocationCounter::Count();
        reused.DoLayout(held, 100.0f, font.Get(), screen.get());
        EXPECT_EQ(AllocationCounter::Count() - before, 0u) << text;
    }
}
