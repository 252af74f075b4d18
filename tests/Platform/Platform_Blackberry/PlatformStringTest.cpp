/*
 * Pins down the text helpers: wide and narrow formatting, conversion between the two character
 * widths, and number parsing and printing. They differ from the C library in places, such as what
 * a return value counts and how a precision is treated, so the expectations here record the rules
 * callers depend on. A destination size includes the terminator throughout, and text that does not
 * fit is cut.
 */
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/Platform_Blackberry/PlatformString.h"
#include "support/CheckReports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace
{
// Joins the returned conversion count and the text as "count|text", so one comparison checks both.
// The buffer starts full of '#', which would show up after the text if the terminator were
// missing.
std::wstring Wide(int count, wchar_t const* format, ...)
{
    std::wstring buffer(static_cast<size_t>(count > 0 ? count : 1), L'#');
    va_list args;
    va_start(args, format);
    int conversions = VSPRINTF(&buffer[0], count, format, args);
    va_end(args);
    return std::to_wstring(conversions) + L"|" + buffer.c_str();
}
}

TEST(WideFormat, CountsConversionsAndFollowsTheEngineRules)
{
    EXPECT_EQ(Wide(64, L"%d items", 3), L"1|3 items");
    EXPECT_EQ(Wide(64, L"%.2f", 1.5), L"1|1.50");
    // For a string the star argument is a maximum length, not a minimum width: 2 keeps "ab" and 0
    // keeps nothing.
    EXPECT_EQ(Wide(64, L"%*s", 2, L"abcdef"), L"1|ab");
    EXPECT_EQ(Wide(64, L"[%*s]", 0, L"abc"), L"1|[]");
    // A null string prints nothing and is not counted as a conversion.
    EXPECT_EQ(Wide(64, L"%s!", static_cast<wchar_t const*>(nullptr)), L"0|!");
    EXPECT_EQ(Wide(64, L"100%%"), L"0|100");
    EXPECT_EQ(Wide(4, L"abcdef"), L"0|abc");
    EXPECT_EQ(Wide(1, L"abc"), L"0|");
    EXPECT_EQ(Wide(64, L""), L"0|");
    EXPECT_EQ(Wide(64, L"%X-%U-%D", 255, 7u, -7), L"3|FF-7--7");
    // For a number the star is an ordinary width, so 42 is padded to four. A precision written
    // into the format does not cut a string.
    EXPECT_EQ(Wide(64, L"%*d|%.3s", 4, 42, L"abcdef"), L"2|  42|abcdef");
    // Unsupported letters print nothing but take their argument, so the next one is still right.
    EXPECT_EQ(Wide(64, L"%c%e%p%d", 'x', 2.5, static_cast<void*>(nullptr), 9), L"1|9");
}

TEST(WideFormat, CutsConversionsAtTheCount)
{
    // A count of 6 leaves room for five characters: "ab" and three digits. The cut conversion
    // still counts.
    EXPECT_EQ(Wide(6, L"ab%dcd", 12345), L"1|ab123");
    EXPECT_EQ(Wide(5, L"%s", L"abcdefgh"), L"1|abcd");
    EXPECT_EQ(Wide(64, L"%*d", -3, 5), L"1|5  ");
    EXPECT_EQ(Wide(64, L"%.*f", -1, 0.5), L"1|0.500000");
}

TEST(NarrowFormat, ReturnsTheCharactersWrittenWhenCut)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // The result is the three characters stored, where the C library's snprintf would return the
    // six it wanted to write.
    EXPECT_EQ(SPRINTF(buffer, 4, "%s", "abcdef"), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], '#');
    EXPECT_EQ(SPRINTF(buffer, 8, "%d", 42), 2);
    EXPECT_STREQ(buffer, "42");
    EXPECT_EQ(SPRINTF(buffer, 0, "%d", 42), 0);
}

TEST(TextConversion, NarrowsAndWidensWithinTheDestination)
{
    wchar_t wide[4];
    unsigned count = 99;
    ANSI_STRING_TO_WIDE_STRING(&count, wide, 4, "\xE9xyzw", 5);
    EXPECT_EQ(count, 3u);
    // The byte 0xE9 is 233, which as a signed char is 233 - 256 = -23.
    EXPECT_EQ(wide[0], static_cast<wchar_t>(-23)); // sign-extended byte
    EXPECT_EQ(wide[3], 0);

    char narrow[8];
    // Narrowing keeps the low byte, so 0x141 becomes 0x41, 'A', and 0x1E9 becomes 0xE9. The length
    // 0 passed below means up to the terminator.
    wchar_t const source[] = {0x41, 0x141, 0x1E9, 0};
    WIDE_STRING_TO_ANSI_STRING(&count, narrow, 8, source, 0);
    EXPECT_EQ(count, 3u);
    EXPECT_STREQ(narrow, "AA\xE9");

    WIDE_STRING_TO_ANSI_STRING(&count, narrow, 8, L"abc", 2);
    EXPECT_EQ(count, 2u);
    EXPECT_STREQ(narrow, "ab");

    EXPECT_LT(WSCMP(L"ab", L"abc"), 0);
    EXPECT_EQ(WSCMP(nullptr, L""), 0);
    EXPECT_EQ(WSCMP(L"b", L"a"), 1);
}

TEST(NumberConversion, ParsesLikeTheCLibraryWithoutUndefinedResults)
{
    int value = -5;
    EXPECT_TRUE(STRING_TO_INT(value, "12abc"));
    EXPECT_EQ(value, 12);
    value = -5;
    EXPECT_FALSE(STRING_TO_INT(value, "abc"));
    // A failed parse leaves the caller's value as it was, so a default can be set beforehand.
    EXPECT_EQ(value, -5);
    EXPECT_FALSE(STRING_TO_INT(value, static_cast<char const*>(nullptr)));
    // Overflow counts as success and stops at the largest int.
    EXPECT_TRUE(STRING_TO_INT(value, "99999999999999999999"));
    EXPECT_EQ(value, 2147483647);
    EXPECT_TRUE(STRING_TO_INT(value, L"  -42x"));
    EXPECT_EQ(value, -42);

    EXPECT_EQ(STRING_TO_INT(" +7z"), 7);
    // The forms that return the number give 0 on failure, which cannot be told from a parsed zero.
    EXPECT_EQ(STRING_TO_INT("z7"), 0);
    EXPECT_EQ(STRING_TO_INT(L"31"), 31);
    EXPECT_FLOAT_EQ(STRING_TO_FLOAT("2.5e1"), 25.0f);
    EXPECT_FLOAT_EQ(STRING_TO_FLOAT("x"), 0.0f);
    EXPECT_FLOAT_EQ(STRING_TO_FLOAT(L"-0.25"), -0.25f);

    float f = 3.0f;
    EXPECT_FALSE(STRING_TO_FLOAT(f, "."));
    EXPECT_FLOAT_EQ(f, 3.0f);
    EXPECT_TRUE(STRING_TO_FLOAT(f, L"1.5"));
    EXPECT_FLOAT_EQ(f, 1.5f);

    // The wide parsers read only their first 99 characters.
    std::wstring longText(120, L'1');
    EXPECT_TRUE(STRING_TO_INT(value, longText.c_str()));
    EXPECT_EQ(value, 2147483647);

    char buffer[16];
    EXPECT_STREQ(FLOAT_TO_STRING(0.5f, buffer, 16), "0.500000");
}

TEST(NumberConversion, IntToStringWritesDecimalAndWarnsOnOtherRadix)
{
    char buffer[16];
    testing::internal::CaptureStdout();
    EXPECT_STREQ(INT_TO_STRING(-12, buffer, 16, 10), "-12");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    // Another radix is reported but the number is still written in decimal: 255 with radix 16
    // gives "255", not "ff".
    EXPECT_STREQ(INT_TO_STRING(255, buffer, 16, 16), "255");
    EXPECT_EQ(WithoutCheckDetails(testing::internal::GetCapturedStdout()), "Assert!\n");

    wchar_t wide[4];
    testing::internal::CaptureStdout();
    INT_TO_STRING(123456, wide, 4, 2);
    EXPECT_EQ(WithoutCheckDetails(testing::internal::GetCapturedStdout()), "Assert!\n");
    EXPECT_STREQ(wide, L"123");

    EXPECT_STREQ(INT_TO_STRING(123456, buffer, 4, 10), "123");
}
