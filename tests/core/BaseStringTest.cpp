/*
 * Pins down the string classes, the quoted tokeniser and a few small helpers, mostly by comparing
 * results with literals. Results pass through Bytes, which goes by length, so that inner NULs take
 * part in the comparison; Tokens does the same for a token list. For ordering, SignedLess is an
 * independent model of operator<, Holders puts one text into three storage states, and the last
 * test checks the operator against the model for each pair of texts and states.
 */
#include "framework/core/BaseString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
std::string Bytes(CString const& s)
{
    // The explicit length matters: building from c_str() alone would stop at the first NUL, and
    // "ab\0cd" would look the same as "ab".
    return std::string(s.c_str(), s.length());
}

// Another file's static initialiser may run before BaseString.cpp's: the statics must already be usable.
const CString StaticCopy = CString::EmptyString + "x" + CString::StandardDelimiters;

std::vector<std::string> Tokens(CString const& text, CString const& delimiters, bool keepEmpty, int& count)
{
    std::vector<CString> list;
    count = TokeniseQuoted(text, list, delimiters, keepEmpty);
    std::vector<std::string> out;
    for (CString const& token : list)
        out.push_back(Bytes(token));
    return out;
}
}

TEST(BaseString, StaticsAreUsableFromStaticInitialisers)
{
    EXPECT_EQ(Bytes(StaticCopy), "x ");
    EXPECT_EQ(CString::EmptyString.length(), 0u);
    EXPECT_STREQ(CString::EmptyString.c_str(), "");
    EXPECT_EQ(CString::npos, 0xFFFFFFFFu);
    EXPECT_EQ(CWString::StandardDelimiters.length(), 1u);
}

TEST(BaseString, ConstructionCoversEveryKindOfSource)
{
    for (CString const& empty : {CString(), CString(static_cast<char const*>(nullptr)), CString("")})
    {
        EXPECT_EQ(empty.length(), 0u);
        EXPECT_STREQ(empty.c_str(), "");
    }
    // 0x141 does not fit a char: narrowing keeps the low byte 0x41, so both characters come out as
    // A.
    wchar_t const wide[] = {0x41, 0x141, 0};
    EXPECT_EQ(Bytes(CString(wide)), "AA");
    EXPECT_EQ(CString(static_cast<wchar_t const*>(nullptr)).length(), 0u);
    CString withNul("ab\0cd", 5);
    EXPECT_EQ(withNul.length(), 5u);
    EXPECT_EQ(withNul.c_str()[5], 0);
    EXPECT_EQ(Bytes(CString(-12)), "-12");
    EXPECT_EQ(Bytes(CString(7u)), "7");
    // The unsigned value is printed as a signed 32-bit number: 3000000000 - 4294967296 =
    // -1294967296.
    EXPECT_EQ(Bytes(CString(3000000000u)), "-1294967296");
    EXPECT_EQ(Bytes(CString('q')), "q");
    // Widening goes through a signed byte: 0xE9 is 233, and 233 - 256 = -23.
    EXPECT_EQ(CWString("\xE9").c_str()[0], static_cast<wchar_t>(-23));
    EXPECT_EQ(CWString(-5) == L"-5", true);

    CString copy(withNul);
    EXPECT_EQ(Bytes(copy), Bytes(withNul));
    // Capacity counts the terminator, so a copy of five characters has room for exactly 6.
    EXPECT_EQ(copy.capacity(), 6u);
}

TEST(BaseString, AssignmentAndAppending)
{
    CString s("abc");
    s = s;
    EXPECT_EQ(Bytes(s), "abc");
    s = static_cast<char const*>(nullptr);
    EXPECT_EQ(Bytes(s), "");

    CString self("ab");
    // The source is the very array that growing may replace, so the old characters must stay
    // readable until they are copied.
    self += self;
    EXPECT_EQ(Bytes(self), "abab");
    EXPECT_EQ(self.c_str()[4], 0);
    self += self.c_str() + 1; // a text inside the string's own array
    EXPECT_EQ(Bytes(self), "ababbab");
    self += CString::EmptyString;
    self += static_cast<char const*>(nullptr);
    self += '!';
    EXPECT_EQ(Bytes(self), "ababbab!");

    EXPECT_EQ(Bytes(CString("a") + CString("b") + "c"), "abc");
    EXPECT_EQ(Bytes("x" + CString("y")), "xy");

    // Growth by half again, or to what is needed.
    CString grow("abcd");
    // Four characters and the terminator make 5. One more needs 6, but half again gives 5 + 2 = 7.
    // Ten more need 15 + 1 = 16, which exceeds 7 + 3 = 10 and is therefore taken as it is.
    ASSERT_EQ(grow.capacity(), 5u);
    grow += 'e';
    EXPECT_EQ(grow.capacity(), 7u);
    grow += "0123456789";
    EXPECT_EQ(grow.capacity(), 16u);

}

TEST(BaseString, PiecesStayInsideTheText)
{
    CString s("abcdef");
    EXPECT_EQ(Bytes(s.substr(2, CString::npos)), "cdef");
    EXPECT_EQ(Bytes(s.substr(4, 10)), "ef");
    EXPECT_EQ(Bytes(s.substr(6, 1)), "");
    // A start beyond the end gives an empty text. In 32 bits 0xFFFFFFF0 + 0xFF wraps to 0xEF, so a
    // check of start plus count alone would be misled.
    EXPECT_EQ(Bytes(s.substr(0xFFFFFFF0u, 0xFFu)), "");
    EXPECT_EQ(Bytes(s.substr(1, 0xFFFFFFFEu)), "bcdef");
    // Case changes touch ASCII letters and leave 0xE9 and 0xC9 alone; @ and [ sit just outside A
    // to Z and test the limits of the range.
    EXPECT_EQ(Bytes(CString("aZ\xE9").to_upper()), "AZ\xE9");
    EXPECT_EQ(Bytes(CString("aZ\xC9@[").to_lower()), "az\xC9@[");
    EXPECT_EQ(Bytes(CString(" \t x y \r\n").remove_surrounding_whitespace()), "x y");
    EXPECT_EQ(Bytes(CString("   ").remove_surrounding_whitespace()), "");
    EXPECT_EQ(Bytes(CString("\v\f x ").remove_preceding_whitespace()), "x ");
    EXPECT_EQ(Bytes(CString("").remove_preceding_whitespace()), "");
    EXPECT_EQ(s[5], 'f');
    EXPECT_EQ(s[6], 0);
    EXPECT_EQ(s[100], 0);
}

TEST(BaseString, ComparesCharactersAsSignedBytes)
{
    // With the flag set case is ignored, so a/A and b/B match and c against D decides: -1. Without
    // it the first pair already differs: 97 - 65 = 32.
    EXPECT_EQ(CString("abc").compare(CString("ABD"), true), 'C' - 'D');
    EXPECT_EQ(CString("abc").compare(CString("ABD"), false), 'a' - 'A');
    EXPECT_EQ(CString("ab").compare(CString("abc"), false), -1);
    EXPECT_LT(CString("\xC3xyz").compare(CString("A"), false), 0);

    // The map sorts with operator<, where 0xC3 counts as -61 and so comes before A at 65.
    std::map<CString, int> ordered{{CString("B"), 1}, {CString("\xC3\xA9"), 2}, {CString("A"), 3},
                                   {CString("AB"), 4}};
    std::vector<std::string> keys;
    for (auto const& entry : ordered)
        keys.push_back(Bytes(entry.first));
    EXPECT_EQ(keys, (std::vector<std::string>{"\xC3\xA9", "A", "AB", "B"}));

    EXPECT_TRUE(CString() == static_cast<char const*>(nullptr));
    EXPECT_FALSE(CString("a") == static_cast<char const*>(nullptr));
    EXPECT_TRUE(CString("abc") == "abc");
    EXPECT_FALSE(CString("abc") == "abcd");
    EXPECT_FALSE(CString("abc") == "ab");
    EXPECT_FALSE(CString("abc") == "ABC");
    // Comparison must not stop at the inner NUL: the lengths 3 and 1 differ although both read "a"
    // as C strings.
    EXPECT_FALSE(CString("a\0b", 3) == "a");
    EXPECT_TRUE(CString("a\0b", 3) == CString("a\0b", 3));
    EXPECT_TRUE(CString("a") != CString("b"));
}

TEST(BaseString, PrintfCutsAt511Characters)
{
    EXPECT_EQ(Bytes(CString::Printf("%s=%d", "n", 5)), "n=5");
    std::string longText(600, 'z');
    EXPECT_EQ(Bytes(CString::Printf("%s", longText.c_str())), std::string(511, 'z'));
    EXPECT_TRUE(CWString::Printf(L"%d items", 3) == L"3 items");
}

TEST(TokeniseQuoted, SplitsAsTheCallersExpect)
{
    struct Case
    {
        CString text;
        CString delimiters;
        bool keepEmpty;
        std::vector<std::string> tokens;
    };
    // A quote opens a quoted token only at the start of a token: in ab"cd"ef the quotes stay as
    // text, while in "ab"cd the closing quote ends the token. With keepEmpty, two delimiters in a
    // row give an empty token, but the last delimiter of the text adds none after it. The bytes
    // 0xE9 and NUL split the text although they are not listed as delimiters. An unterminated
    // quote runs to the end.
    std::vector<Case> cases = {
        {"a \"b c\" d", CString::StandardDelimiters, false, {"a", "b c", "d"}},
        {"ab\"cd\"ef", " ", false, {"ab\"cd\"ef"}},
        {"\"ab\"cd", " ", false, {"ab", "cd"}},
        {" a  b ", " ", true, {"", "a", "", "b"}},
        {" a  b ", " ", false, {"a", "b"}},
        {"a  ", " ", true, {"a", ""}},
        {"a\xE9" "b", " ", false, {"a", "b"}},
        {CString("a\0b", 3), " ", false, {"a", "b"}},
        {"x=1\ty", " \t\r\n", false, {"x=1", "y"}},
        {"name=va lue", "=", false, {"name", "va lue"}},
        {"\"a.b\".c", ".", false, {"a.b", "c"}},
        {"\"unterminated . x", ".", false, {"unterminated . x"}},
        {"\"\"", " ", false, {""}},
    };
    for (Case const& c : cases)
    {
        int count = 0;
        std::vector<std::string> tokens = Tokens(c.text, c.delimiters, c.keepEmpty, count);
        EXPECT_EQ(tokens, c.tokens) << Bytes(c.text);
        EXPECT_EQ(count, static_cast<int>(c.tokens.size())) << Bytes(c.text);
    }
}

TEST(TokeniseQuoted, NoTokenLeavesTheListAsItWas)
{
    std::vector<CString> list{CString("old")};
    EXPECT_EQ(TokeniseQuoted(CString(""), list), 0);
    EXPECT_EQ(TokeniseQuoted(CString("   "), list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0] == "old");
    EXPECT_EQ(TokeniseQuoted(CString("one two three"), list), 3);
    EXPECT_EQ(TokeniseQuoted(CString("four"), list), 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0] == "four");
}

TEST(SmallHelpers, SwapBytesAndCopyText)
{
    EXPECT_EQ(SWP32(0x11223344u), 0x44332211u);
    EXPECT_EQ(SWP32(static_cast<int>(0x000000FF)), static_cast<int>(0xFF000000u));
    EXPECT_EQ(SWP16(static_cast<unsigned short>(0x1280)), 0x8012);
    // The low byte moves to the top, where its high bit is the sign: 0x0080 becomes 0x8000, which
    // is -32768 as a short.
    EXPECT_EQ(SWP16(static_cast<short>(0x0080)), static_cast<short>(-32768));
    EXPECT_EQ(SWP16(static_cast<short>(0x0100)), 1);

    char* copy = CopyAnsiString("hello");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "hello");
    // The copy belongs to the caller and is released as an array, hence delete[].
    delete[] copy;
    EXPECT_EQ(CopyAnsiString(nullptr), nullptr);
}

TEST(BaseString, CompareFindsTheFirstDifferenceAtEveryPosition)
{
    // Long texts are compared a word at a time: a difference must count wherever it falls, tail included.
    std::string base = "0123456789abcdefghijklmnopq";
    for (size_t length = 1; length <= base.size(); ++length)
    {
        for (size_t at = 0; at < length; ++at)
        {
            // high differs from base in one byte. 0xC3 is -61 as a signed byte, so at '0' (48) the
            // expected difference is 48 + 61 = 109, positive: high sorts first.
            std::string high = base.substr(0, length);
            high[at] = static_cast<char>(0xC3);
            CString a(base.substr(0, length).c_str());
            CString b(high.c_str());
            EXPECT_EQ(a.compare(b, false), base[at] - static_cast<signed char>(0xC3)) << length << " " << at;
            EXPECT_LT(b, a);
            EXPECT_FALSE(a < b) << length << " " << at;
            // A plain byte above the base's: the order the other way round.
            std::string above = base.substr(0, length);
            above[at] = '~';
            EXPECT_LT(a, CString(above.c_str())) << length << " " << at;
            EXPECT_FALSE(CString(above.c_str()) < a) << length << " " << at;
        }
        CString prefix(base.substr(0, length - 1).c_str());
        EXPECT_EQ(prefix.compare(CString(base.substr(0, length).c_str()), false), -1);
        EXPECT_LT(prefix, CString(base.substr(0, length).c_str()));
        EXPECT_FALSE(prefix < prefix);
    }
}

namespace
{
// The order operator< must give: signed bytes, first difference first, then the shorter text.
bool SignedLess(std::string const& a, std::string const& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts fix the sign: plain char is unsigned on some platforms, and std::string's own
        // comparison orders bytes as unsigned.
        return static_cast<signed char>(x) < static_cast<signed char>(y);
    });
}

// The text held three ways: fresh, written in place over a longer text (stale bytes past the end, inside the object
// or in a heap array), and on the heap after growing.
std::vector<CString> Holders(std::string const& text)
{
    std::vector<CString> held;
    held.emplace_back(text.data(), static_cast<unsigned int>(text.size()));
    // A text shorter than 23 is written over 0xFF bytes. A comparison by whole words that took
    // leftovers past the end for text would give a wrong order.
    CString overwritten(std::string(23, '\xFF').c_str());
    overwritten.assign(text.data(), static_cast<unsigned int>(text.size()));
    held.push_back(std::move(overwritten));
    CString grown(std::string(40, '\x80').c_str());
    grown.assign(text.data(), static_cast<unsigned int>(text.size()));
    held.push_back(std::move(grown));
    return held;
}
} // namespace

TEST(BaseString, OrderMatchesSignedBytesForEveryLengthAndStorage)
{
    // Lengths either side of the word sizes and of the inside buffer; bytes that sort differently signed, NULs
    // inside the text, and texts that share long prefixes.
    const char alphabet[] = {'\0', 'a', 'b', '\x7F', '\x80', '\xC3', '\xFF'};
    const unsigned int lengths[] = {0, 1, 3, 4, 6, 7, 8, 9, 15, 16, 17, 22, 23, 24, 25, 31, 32, 33, 40};
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(107);
    std::vector<std::string> texts;
    for (unsigned int length : lengths)
    {
        std::string base;
        for (unsigned int i = 0; i < length; ++i)
            base += alphabet[random() % sizeof(alphabet)];
        texts.push_back(base);
        // The step spreads the changes over the text: lengths below 6 change at each position,
        // length 40 steps by 7 and changes 0, 7, 14, 21, 28 and 35.
        for (unsigned int at = 0; at < length; at += 1 + length / 6)
            for (char c : {'\0', '\x7F', '\x80', '\xFF'})
            {
                std::string changed = base;
                changed[at] = c;
                texts.push_back(changed);
            }
        if (length > 0)
            texts.push_back(base.substr(0, length - 1));
        // The extra NUL looks just like the terminator of base, so only the length can tell the
        // two apart; the longer one sorts last.
        texts.push_back(base + '\0');
        texts.push_back(base + '\x80');
    }
    std::vector<std::vector<CString>> held;
    for (std::string const& text : texts)
        held.push_back(Holders(text));
    size_t checked = 0;
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = 0; j < texts.size(); ++j)
        {
            std::string const& a = texts[i];
            std::string const& b = texts[j];
            const bool expected = SignedLess(a, b);
            for (CString const& x : held[i])
                for (CString const& y : held[j])
                {
                    ASSERT_EQ(x < y, expected) << "lengths " << a.size() << " " << b.size() << " checked " << checked;
                    ++checked;
                }
        }
    EXPECT_FALSE(CString("abcdefg") < CString("abcdefg"));
}
