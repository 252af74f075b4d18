/*
 * Converts text between 8-bit and 32-bit characters, formats it into buffers the caller supplies,
 * and reads numbers back out of text. Narrow formatting goes to the C library. Wide formatting is
 * done here: VSPRINTF walks the format, CConversion rebuilds each number conversion as narrow text
 * for snprintf, and CWideFormatter widens the result into the buffer. The SPRINTF forms and the
 * number writers end in one of the two VSPRINTF functions, and wide number parsing narrows its
 * text first so that it can share ScanInt and ScanFloat. Nothing is kept between calls.
 */
#include "Platform/Platform_Blackberry/PlatformString.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/math/MathDefines.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

// [SECTION] Narrow and wide text
// [SECTION] Formatting
// [SECTION] The wide formatter
// [SECTION] Numbers

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Narrow and wide text
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
// Does the copying for both directions; convert maps a single character. A null source gives an
// empty string, while a null destination or a capacity of 0 writes no text and reports a count of
// 0.
template <typename To, typename From, typename Convert>
To* ConvertText(unsigned* count, To* destination, int capacity, From const* source, int sourceLength, Convert convert)
{
    unsigned copied = 0;
    if (destination && capacity > 0)
    {
        // The limit from the caller may exceed the destination: the capacity always wins.
        int limit = sourceLength > 0 ? sourceLength : capacity;
        // One place is kept for the terminator: "hello" with capacity 4 and no source length
        // starts at limit 4, drops to 3 and gives "hel" with a count of 3.
        if (limit > capacity - 1)
            limit = capacity - 1;
        if (source)
        {
            // The limit is tested before the character is read, so a source given with its length
            // needs no terminator as long as that many characters can be read.
            while (static_cast<int>(copied) < limit && source[copied] != 0)
            {
                destination[copied] = convert(source[copied]);
                ++copied;
            }
        }
        destination[copied] = 0;
    }
    if (count)
        *count = copied;
    return destination;
}
}

wchar_t* ANSI_STRING_TO_WIDE_STRING(unsigned* count, wchar_t* destination, int capacity, char const* source,
                                    int sourceLength)
{
    // The step through signed char fixes the sign, which plain char leaves to the platform: byte
    // 0xE9 becomes 0xFFFFFFE9 everywhere, and the narrowing mask turns it back into 0xE9.
    return ConvertText(count, destination, capacity, source, sourceLength,
                       [](char c) { return static_cast<wchar_t>(static_cast<signed char>(c)); });
}

char* WIDE_STRING_TO_ANSI_STRING(unsigned* count, char* destination, int capacity, wchar_t const* source,
                                 int sourceLength)
{
    return ConvertText(count, destination, capacity, source, sourceLength,
                       [](wchar_t c) { return static_cast<char>(static_cast<unsigned>(c) & 0xFFu); });
}

int WSCMP(wchar_t const* a, wchar_t const* b)
{
    if (!a)
        a = L"";
    if (!b)
        b = L"";
    size_t i = 0;
    for (; a[i] != 0 && b[i] != 0; ++i)
    {
        // The subtraction is done in 64 bits because two 32-bit characters can lie further apart
        // than an int can hold.
        if (a[i] != b[i])
            return ClampToInt(static_cast<long long>(a[i]) - static_cast<long long>(b[i]));
    }
    // At least one text has ended here and the parts before i are equal, so comparing the
    // remainders compares the whole lengths: "abc" against "a" gives 2 - 0 = 2.
    return ClampToInt(static_cast<long long>(std::wcslen(a + i)) - static_cast<long long>(std::wcslen(b + i)));
}

// Takes no size, so the destination must have room for the source and its terminator. A null
// source leaves an empty string.
wchar_t* WCSCPY(wchar_t* destination, wchar_t const* source)
{
    return std::wcscpy(destination, source ? source : L"");
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Formatting
// ---------------------------------------------------------------------------------------------------------------------

int VSPRINTF(char* buffer, int size, char const* format, va_list args)
{
    if (!buffer || size <= 0)
        return 0;
    // vsnprintf terminates within size but returns the length of the uncut text: 12 characters
    // into a size of 8 return 12, which is reported as 7. A negative result is a formatting error
    // and leaves an empty string. The argument list is used up by the call.
    int formatted = std::vsnprintf(buffer, static_cast<size_t>(size), format ? format : "", args);
    if (formatted < 0)
    {
        buffer[0] = 0;
        return 0;
    }
    // What was written, not what would have been: callers index the buffer with it.
    return formatted < size ? formatted : size - 1;
}

int SPRINTF(char* buffer, int size, char const* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = VSPRINTF(buffer, size, format, args);
    va_end(args);
    return result;
}

// The result is the wide formatter's conversion count: L"%d of %d" with 3 and 10 writes the 7
// characters "3 of 10" and returns 2.
int SPRINTF(wchar_t* buffer, int count, wchar_t const* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = VSPRINTF(buffer, count, format, args);
    va_end(args);
    return result;
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] The wide formatter
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
// Bounded writer over the caller's buffer. The limit is count - 1, so Position is a valid index
// for the terminator even when the buffer is full; characters put after that are dropped.
class CWideFormatter
{
public:
    CWideFormatter(wchar_t* buffer, int count) : m_Buffer(buffer), m_Limit(count - 1) {}

    bool Full() const { return m_Position >= m_Limit; }
    int Position() const { return m_Position; }

    void Put(wchar_t c)
    {
        if (!Full())
            m_Buffer[m_Position++] = c;
    }

    void PutNarrow(char const* text)
    {
        for (; *text; ++text)
            Put(static_cast<wchar_t>(static_cast<signed char>(*text)));
    }

private:
    wchar_t* m_Buffer;
    int m_Limit;
    int m_Position = 0;
};

// A conversion as written in the format ("%", "*", "." and digits, then its letter). Stars are replaced by their
// values as they are read, so the narrow format handed to the C library never asks for an argument of its own.
class CConversion
{
public:
    // Resets every field, because one object serves all conversions of a format and a star or
    // precision left over would change the next one.
    void Open()
    {
        m_Length = 0;
        m_HasDot = false;
        m_InPrecision = false;
        m_SkipPrecision = false;
        m_Star = -1;
        Append('%');
    }

    void AddStar(int value)
    {
        // The last star read is also kept as a number, since text conversions use it as their
        // length limit and do not go through snprintf.
        m_Star = value;
        if (m_InPrecision && value < 0)
        {
            // A negative precision means none: drop the '.' written for it.
            if (m_Length > 0 && m_Text[m_Length - 1] == '.')
                --m_Length;
            // Digits that follow would otherwise join the width now that the '.' is gone. With -1,
            // "%5.*f" becomes "%5f".
            m_SkipPrecision = true;
            return;
        }
        // A negative width is written with its sign, which the C library reads as left alignment:
        // "%*d" with -5 becomes "%-5d".
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", value);
        for (char const* d = digits; *d; ++d)
            Append(*d);
    }

    void AddDot()
    {
        if (m_HasDot)
            return;
        m_HasDot = true;
        m_InPrecision = true;
        Append('.');
    }

    void AddDigit(char digit)
    {
        if (!m_SkipPrecision || !m_InPrecision)
            Append(digit);
    }

    int Star() const { return m_Star; }

    // The conversion text closed by the narrow letter, ready for snprintf.
    char const* Finish(char letter)
    {
        m_Text[m_Length] = letter;
        m_Text[m_Length + 1] = 0;
        return m_Text;
    }

private:
    static constexpr int kCapacity = 128;

    void Append(char c)
    {
        // Stops at 126 characters, so that Finish has room for the letter and the terminator in
        // the 128; anything longer is dropped.
        if (m_Length < kCapacity - 2)
            m_Text[m_Length++] = c;
    }

    char m_Text[kCapacity];
    int m_Length = 0;
    bool m_HasDot = false;
    bool m_InPrecision = false;
    bool m_SkipPrecision = false;
    // The last star's value; below 0 means no limit on text.
    int m_Star = -1;
};
}

int VSPRINTF(wchar_t* buffer, int count, wchar_t const* format, va_list args)
{
    if (!buffer || count <= 0)
        return 0;
    // Neither case has anything to print, so no argument is read.
    if (count == 1 || !format || format[0] == 0)
    {
        buffer[0] = 0;
        return 0;
    }

    // Arguments are read through a copy so that the caller's list is left as va_list rules require.
    va_list list;
    va_copy(list, args);

    CWideFormatter out(buffer, count);
    CConversion conversion;
    bool open = false;
    int conversions = 0;
    // Holds one converted number, which is cut at 49 characters even when the width or the value
    // asks for more.
    char narrow[50];

    // A full buffer ends the walk, and later conversions are neither read nor counted: with count
    // 4, L"%d%d" and 1234, 5 gives "123" and returns 1.
    for (wchar_t const* f = format; *f && !out.Full(); ++f)
    {
        wchar_t c = *f;
        if (c == L'%')
        {
            // A '%' inside an open conversion starts it afresh, so "%%d" prints its int just as
            // "%d" does.
            conversion.Open();
            open = true;
            continue;
        }
        if (!open)
        {
            out.Put(c);
            continue;
        }
        switch (c)
        {
        case L'*':
            conversion.AddStar(va_arg(list, int));
            break;
        case L'.':
            conversion.AddDot();
            break;
        case L'0': case L'1': case L'2': case L'3': case L'4':
        case L'5': case L'6': case L'7': case L'8': case L'9':
            conversion.AddDigit(static_cast<char>(c));
            break;
        case L'd': case L'D': case L'u': case L'U': case L'x': case L'X':
        {
            // 'D' and 'U' are no C conversions: they stand for 'd' and 'u'.
            char letter = c == L'D' ? 'd' : c == L'U' ? 'u' : static_cast<char>(c);
            int value = va_arg(list, int);
            if (std::snprintf(narrow, sizeof narrow, conversion.Finish(letter), value) < 0)
                narrow[0] = 0;
            out.PutNarrow(narrow);
            ++conversions;
            open = false;
            break;
        }
        case L'f': case L'F': case L'g': case L'G':
        {
            double value = va_arg(list, double);
            if (std::snprintf(narrow, sizeof narrow, conversion.Finish(static_cast<char>(c)), value) < 0)
                narrow[0] = 0;
            out.PutNarrow(narrow);
            ++conversions;
            open = false;
            break;
        }
        case L's': case L'S':
        {
            wchar_t const* text = va_arg(list, wchar_t const*);
            open = false;
            // Null text prints nothing and is not counted, though its argument has been taken.
            if (!text)
                break;
            // Only a star limits text, as a largest number of characters: "%.*s" with 3 and
            // "hello" prints "hel". Digits written in the format are not consulted here.
            int star = conversion.Star();
            for (int i = 0; text[i] != 0 && (star < 0 || i < star); ++i)
                out.Put(text[i]);
            ++conversions;
            break;
        }
        // Unsupported letters print nothing but still take their argument, of the type the letter implies, so
        // that the arguments after them stay in step.
        case L'e': case L'E': case L'a': case L'A':
            (void)va_arg(list, double);
            open = false;
            break;
        case L'p': case L'n':
            (void)va_arg(list, void*);
            open = false;
            break;
        // Any character without a case of its own ends up here, 'c' among them, and is taken to
        // stand for an int.
        default:
            (void)va_arg(list, int);
            open = false;
            break;
        }
    }
    va_end(list);

    buffer[out.Position()] = 0;
    return conversions;
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Numbers
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
// The "%d" scan: white space, sign, decimal digits. Out-of-range values are clamped instead of left undefined.
bool ScanInt(char const* text, int& value)
{
    if (!text)
        return false;
    char* end = nullptr;
    errno = 0;
    long long parsed = std::strtoll(text, &end, 10);
    // strtoll leaves end at the start when it found no digits. Text after the number is ignored,
    // so " 42abc" gives 42.
    if (end == text)
        return false;
    value = ClampToInt(parsed);
    return true;
}

// Accepts what strtof does, including exponents, "inf" and "nan". A value too large for a float
// becomes infinity and still counts as read.
bool ScanFloat(char const* text, float& value)
{
    if (!text)
        return false;
    char* end = nullptr;
    float parsed = std::strtof(text, &end);
    if (end == text)
        return false;
    value = parsed;
    return true;
}

// The wide parsers read the first 99 characters through a narrow copy.
struct CNarrowCopy
{
    // A null text becomes an empty copy, which the scans then report as no number.
    explicit CNarrowCopy(wchar_t const* text) { WIDE_STRING_TO_ANSI_STRING(nullptr, Text, sizeof Text, text, 0); }
    char Text[100];
};
}

namespace
{
void CheckRadix(int radix)
{
    if (radix != 10)
    {
        RQWarning(false, "radix==10", __FILE__, __LINE__, "Assert!");
        RQDebugBreak();
    }
}
}

// Writes six decimals, so 0.5 gives "0.500000". The longest finite float takes 47 characters with
// its sign, so a size of 48 holds them all; a smaller one cuts the text.
char* FLOAT_TO_STRING(float value, char* buffer, int size)
{
    SPRINTF(buffer, size, "%f", static_cast<double>(value));
    return buffer;
}

// A size of 12 holds every int, the longest being "-2147483648".
char* INT_TO_STRING(int value, char* buffer, int size, int radix)
{
    CheckRadix(radix);
    SPRINTF(buffer, size, "%d", value);
    return buffer;
}

wchar_t* INT_TO_STRING(int value, wchar_t* buffer, int count, int radix)
{
    CheckRadix(radix);
    SPRINTF(buffer, count, L"%d", value);
    return buffer;
}

int STRING_TO_INT(char const* text)
{
    // The scan writes value only on success, so this 0 is what text without a number returns.
    int value = 0;
    ScanInt(text, value);
    return value;
}

float STRING_TO_FLOAT(char const* text)
{
    float value = 0.0f;
    ScanFloat(text, value);
    return value;
}

bool STRING_TO_INT(int& value, char const* text)
{
    return ScanInt(text, value);
}

bool STRING_TO_FLOAT(float& value, char const* text)
{
    return ScanFloat(text, value);
}

bool STRING_TO_INT(int& value, wchar_t const* text)
{
    // The temporary copy lives until the end of the full expression, and the scan keeps no pointer
    // into it.
    return ScanInt(CNarrowCopy(text).Text, value);
}

bool STRING_TO_FLOAT(float& value, wchar_t const* text)
{
    return ScanFloat(CNarrowCopy(text).Text, value);
}

int STRING_TO_INT(wchar_t const* text)
{
    int value = 0;
    STRING_TO_INT(value, text);
    return value;
}

float STRING_TO_FLOAT(wchar_t const* text)
{
    float value = 0.0f;
    STRING_TO_FLOAT(value, text);
    return value;
}
