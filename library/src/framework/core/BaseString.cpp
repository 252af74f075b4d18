/*
 * Implements the out-of-line half of a text class for byte and wide characters, then a quote-aware
 * tokeniser, byte-order swaps and a C-string copy. Constructors, assignments and appends here
 * reach the storage through Assign, Append or Reserve, which keep the length, the capacity and the
 * closing NUL in step. The capacity alone tells where the text lives, so it may change only
 * together with the array. Trimming, case changes, substr and operator+ build a new string and
 * leave the original alone. TokeniseQuoted drives a CQuotedTokens reader, which keeps a position
 * and points into the caller's text.
 */
#include "framework/core/BaseString.h"

#include "Platform/Platform_Blackberry/PlatformString.h"
#include "framework/math/MathDefines.h"

#include <climits>
#include <cstdint>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <stdexcept>

// [SECTION] Character helpers
// [SECTION] Storage
// [SECTION] Construction and assignment
// [SECTION] Appending, pieces and comparison
// [SECTION] Tokenising and small helpers

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Character helpers
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
// Characters compare as signed values: a byte above 127 is negative.
long long SignedValue(char c) { return static_cast<signed char>(c); }
long long SignedValue(wchar_t c) { return static_cast<long long>(c); }

// The unnamed pointer is never read: its type picks the overload for the wanted character type.
// Narrowing 0x20AC gives 0xAC.
char ConvertCharacter(wchar_t c, char*) { return static_cast<char>(static_cast<unsigned>(c) & 0xFFu); }
// The byte is sign-extended, so one above 127 stays negative when widened, and narrowing it again
// gives the same byte.
wchar_t ConvertCharacter(char c, wchar_t*) { return static_cast<wchar_t>(static_cast<signed char>(c)); }

template <typename C>
unsigned int TextLength(C const* text)
{
    if (!text)
        return 0;
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    // Keeps length + 1, the size with the NUL, within an unsigned int.
    if (length >= UINT_MAX)
        throw std::length_error("CBaseString: text too long");
    return static_cast<unsigned int>(length);
}

template <typename C>
bool IsBlank(C c)
{
    return c == C(' ') || (c >= C(9) && c <= C(13));
}

template <typename C>
C UpperCase(C c)
{
    return (c >= C('a') && c <= C('z')) ? C(c - 32) : c;
}

using BaseStringDetail::FirstDifference;

// Wide texts go character by character.
unsigned int FirstDifference(wchar_t const*, wchar_t const*, unsigned int)
{
    // Zero claims no equal prefix, so compare starts its own loop at the first character.
    return 0;
}

}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Storage
// ---------------------------------------------------------------------------------------------------------------------

template <typename C, typename O>
void CBaseString<C, O>::Reserve(unsigned int size)
{
    if (size <= m_Capacity)
        return;
    // Growth by half again (or to what is needed); a borrowed or empty text gets exactly what is needed.
    unsigned long long grown = m_Capacity + m_Capacity / 2ull;
    // A capacity of 24 asked for 25 becomes 36; a capacity of 0 asked for 25 becomes 25. The sum
    // is 64-bit, so a huge capacity cannot wrap before the limit below.
    unsigned long long capacity = grown > size ? grown : size;
    if (capacity > UINT_MAX)
        capacity = UINT_MAX;
    if (capacity <= InlineSize)
    {
        // Still short: a borrowed text moves inside; an inside one only gains capacity.
        if (!IsInline())
        {
            // m_Data and m_Inline share storage in a union, so the pointer is read out before the
            // copy overwrites it.
            C const* borrowed = m_Data;
            if (borrowed)
                std::memmove(m_Inline, borrowed, m_Length * sizeof(C));
        }
        m_Inline[m_Length] = 0;
        m_Capacity = static_cast<unsigned int>(capacity);
        return;
    }
    // Allocated before anything changes: if new throws, the string still holds its old text.
    C* data = new C[capacity];
    C const* old = m_Capacity ? Data() : m_Data;
    if (old)
        std::memcpy(data, old, m_Length * sizeof(C));
    data[m_Length] = 0;
    // Only after the copy, since Release frees the old heap array or overwrites the start of the
    // inside buffer. It leaves m_Length alone, which still fits the new array.
    Release();
    m_Data = data;
    m_Capacity = static_cast<unsigned int>(capacity);
}

template <typename C, typename O>
void CBaseString<C, O>::reserve(unsigned int count)
{
    // The count + 1 below must not wrap to a small number. Reserve never shrinks, so a count under
    // the present capacity changes nothing.
    if (count >= UINT_MAX - 1)
        throw std::length_error("CBaseString: text too long");
    Reserve(count + 1);
}

template <typename C, typename O>
void CBaseString<C, O>::Assign(C const* text, unsigned int count)
{
    // Here count + 1 would wrap to 0 and pass for a text that fits.
    if (count == UINT_MAX)
        throw std::length_error("CBaseString: text too long");
    if (count + 1 > m_Capacity)
    {
        // Exactly what is needed, as copies are exact. A larger capacity would have held the text, so the text is
        // not in our own array (a borrowed one is static).
        if (count + 1 <= InlineSize)
        {
            // Needing more than the capacity but no more than InlineSize means the capacity is
            // below InlineSize, so there is no heap array to free. With a count of 0 the text may
            // be null, hence the test.
            if (count)
                std::memmove(m_Inline, text, count * sizeof(C));
            m_Capacity = count + 1;
            m_Length = count;
            m_Inline[count] = 0;
            return;
        }
        // The new array is filled before the old one goes, so a failed allocation leaves the
        // string unchanged. The count is at least InlineSize here, so the copy needs no test for
        // zero.
        C* data = new C[count + 1];
        std::memcpy(data, text, count * sizeof(C));
        Release();
        m_Data = data;
        m_Capacity = count + 1;
        m_Length = count;
        m_Data[count] = 0;
        return;
    }
    // The text fits, so the capacity is at least 1 and stays as it is. The source may be part of
    // this very string, such as its own tail, which is why the copy is a memmove and the NUL is
    // written last.
    C* data = Data();
    if (count)
        std::memmove(data, text, count * sizeof(C));
    m_Length = count;
    data[count] = 0;
}

template <typename C, typename O>
void CBaseString<C, O>::Append(C const* text, unsigned int count)
{
    // Returning here also leaves a string without memory as it is.
    if (count == 0)
        return;
    // Guarantees that m_Length + count + 1 does not wrap.
    if (count >= UINT_MAX - m_Length)
        throw std::length_error("CBaseString: text too long");
    // The text may lie in our own array (appending a string to itself): find it again after growing.
    std::less<C const*> before;
    C const* own = m_Capacity ? Data() : nullptr;
    // std::less orders pointers into unrelated arrays, which a plain < does not promise. For "abc"
    // appended to itself the offset is 0: Reserve(7) may move the text, and the source is then
    // taken from the new array.
    bool inside = own && !before(text, own) && before(text, own + Room());
    size_t offset = inside ? static_cast<size_t>(text - own) : 0;
    Reserve(m_Length + count + 1);
    C* data = Data();
    if (inside)
        text = data + offset;
    // The count was fixed beforehand, so overwriting the old NUL cannot make a self-append run on.
    std::memmove(data + m_Length, text, count * sizeof(C));
    m_Length += count;
    data[m_Length] = 0;
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Construction and assignment
// ---------------------------------------------------------------------------------------------------------------------

template <typename C, typename O>
CBaseString<C, O>::CBaseString(C const* text) : CBaseString()
{
    // Null arrives as a count of 0, so Assign never reads the pointer; the result is an empty
    // string with a capacity of 1.
    Assign(text, TextLength(text));
}

template <typename C, typename O>
CBaseString<C, O>::CBaseString(O const* text) : CBaseString()
{
    unsigned int length = TextLength(text);
    // Even an empty text gets a capacity of 1 this way, which Data() needs to be valid.
    Reserve(length + 1);
    C* data = Data();
    for (unsigned int i = 0; i < length; ++i)
        data[i] = ConvertCharacter(text[i], static_cast<C*>(nullptr));
    m_Length = length;
    data[length] = 0;
}

template <typename C, typename O>
CBaseString<C, O>::CBaseString(C character) : CBaseString()
{
    // The count is given, so a NUL character makes a string of length 1, not an empty one.
    Assign(&character, 1);
}

template <typename C, typename O>
CBaseString<C, O>::CBaseString(int value) : CBaseString()
{
    C buffer[50];
    INT_TO_STRING(value, buffer, 50, 10);
    Assign(buffer, TextLength(buffer));
}

// For example, 4294967295 becomes "-1".
template <typename C, typename O>
CBaseString<C, O>::CBaseString(unsigned int value) : CBaseString(static_cast<int>(value))
{
}

template <typename C, typename O>
CBaseString<C, O>& CBaseString<C, O>::operator=(CBaseString const& other)
{
    if (this != &other)
        Assign(other.c_str(), other.m_Length);
    return *this;
}

template <typename C, typename O>
CBaseString<C, O>& CBaseString<C, O>::operator=(C const* text)
{
    // The text may point into this string: its length is measured before Assign changes anything.
    Assign(text, TextLength(text));
    return *this;
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Appending, pieces and comparison
// ---------------------------------------------------------------------------------------------------------------------

template <typename C, typename O>
CBaseString<C, O>& CBaseString<C, O>::operator+=(CBaseString const& other)
{
    // The length goes by value, so a string can be appended to itself.
    Append(other.c_str(), other.m_Length);
    return *this;
}

template <typename C, typename O>
CBaseString<C, O>& CBaseString<C, O>::operator+=(C const* text)
{
    Append(text, TextLength(text));
    return *this;
}

template <typename C, typename O>
CBaseString<C, O> CBaseString<C, O>::operator+(CBaseString const& other) const
{
    CBaseString result(*this);
    result += other;
    return result;
}

template <typename C, typename O>
CBaseString<C, O> CBaseString<C, O>::operator+(C const* text) const
{
    CBaseString result(*this);
    result += text;
    return result;
}

template <typename C, typename O>
CBaseString<C, O> CBaseString<C, O>::substr(unsigned int position, unsigned int count) const
{
    // This test keeps the subtraction below from wrapping. position + count is never formed, so
    // npos works as a count: "texture" from 3 has 4 characters available and gives "ture".
    if (position >= m_Length)
        return CBaseString();
    unsigned int available = m_Length - position;
    return CBaseString(c_str() + position, count < available ? count : available);
}

template <typename C, typename O>
CBaseString<C, O> CBaseString<C, O>::to_lower() const
{
    CBaseString result(*this);
    // A copy has a capacity of at least 1 even when empty, so Data() is valid here.
    C* data = result.Data();
    for (unsigned int i = 0; i < result.m_Length; ++i)
    {
        if (data[i] >= C('A') && data[i] <= C('Z'))
            data[i] = C(data[i] + 32);
    }
    return result;
}

template <typename C, typename O>
CBaseString<C, O> CBaseString<C, O>::to_upper() const
{
    CBaseString result(*this);
    C* data = result.Data();
    for (unsigned int i = 0; i < result.m_Length; ++i)
        data[i] = UpperCase(data[i]);
    return result;
}

template <typename C, typename O>
CBaseString<C, O> CBaseString<C, O>::remove_preceding_whitespace() const
{
    C const* data = c_str();
    unsigned int first = 0;
    while (first < m_Length && IsBlank(data[first]))
        ++first;
    return first < m_Length ? CBaseString(data + first, m_Length - first) : EmptyString;
}

template <typename C, typename O>
CBaseString<C, O> CBaseString<C, O>::remove_surrounding_whitespace() const
{
    C const* data = c_str();
    unsigned int first = 0;
    while (first < m_Length && IsBlank(data[first]))
        ++first;
    if (first == m_Length)
        return EmptyString;
    unsigned int end = m_Length;
    // No lower bound is needed: the character at first is not blank, so the loop stops there at
    // the latest. In "  ab " first is 2 and end becomes 4.
    while (IsBlank(data[end - 1]))
        --end;
    return CBaseString(data + first, end - first);
}

// Ignoring case, "Abc" against "abd" gives 'C' - 'D' = -1, and "ab" against "abcd" gives the
// length difference -2. Byte 0xE9 against 'a' gives -23 - 97 = -120, so it sorts before the
// letters.
template <typename C, typename O>
int CBaseString<C, O>::compare(CBaseString const& other, bool ignoreCase) const
{
    unsigned int common = m_Length < other.m_Length ? m_Length : other.m_Length;
    C const* mine = c_str();
    C const* theirs = other.c_str();
    // Bytes compared exactly skip to their first difference; the loop below then settles it.
    unsigned int i = !ignoreCase ? FirstDifference(mine, theirs, common) : 0;
    for (; i < common; ++i)
    {
        C a = mine[i];
        C b = theirs[i];
        if (ignoreCase)
        {
            a = UpperCase(a);
            b = UpperCase(b);
        }
        if (a != b)
            return ClampToInt(SignedValue(a) - SignedValue(b));
    }
    // Subtracted as long long, because unsigned lengths would wrap when the other text is longer.
    return ClampToInt(static_cast<long long>(m_Length) - static_cast<long long>(other.m_Length));
}

template <typename C, typename O>
bool CBaseString<C, O>::operator==(C const* text) const
{
    if (!text)
        return m_Length == 0;
    C const* mine = c_str();
    for (unsigned int i = 0; i < m_Length; ++i)
    {
        // The text's NUL ends it even where our own text holds a NUL.
        if (text[i] == 0 || text[i] != mine[i])
            return false;
    }
    // Everything before this position matched without meeting a NUL, so the read stays within the
    // text. "ab" against "abc" finds 'c' here and is unequal.
    return text[m_Length] == 0;
}

template <typename C, typename O>
bool CBaseString<C, O>::operator==(CBaseString const& other) const
{
    return m_Length == other.m_Length &&
           (m_Length == 0 || std::memcmp(c_str(), other.c_str(), m_Length * sizeof(C)) == 0);
}

// The arguments are variadic, so pass a string's c_str(), not the object. The result is built from
// a pointer and so ends at the first NUL in the buffer.
template <typename C, typename O>
CBaseString<C, O> CBaseString<C, O>::Printf(C const* format, ...)
{
    C buffer[512];
    va_list args;
    va_start(args, format);
    VSPRINTF(buffer, 512, format, args);
    va_end(args);
    return CBaseString(buffer);
}

// The member bodies are only in this file and the header declares these two instantiations extern,
// so another character pair would compile but not link.
template class CBaseString<char, wchar_t>;
template class CBaseString<wchar_t, char>;

// Lets a plain text stand on the left, where the member operator needs a string; null counts as
// empty.
CString operator+(char const* text, CString const& string)
{
    CString result(text);
    result += string;
    return result;
}

CWString operator+(wchar_t const* text, CWString const& string)
{
    CWString result(text);
    result += string;
    return result;
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Tokenising and small helpers
// ---------------------------------------------------------------------------------------------------------------------

CQuotedTokens::CQuotedTokens(CString const& text, CString const& delimiters, bool keepEmpty)
    : Text(text.c_str()), Length(text.length()), Delimiters(delimiters.c_str()), DelimiterCount(delimiters.length()),
      KeepEmpty(keepEmpty)
{
}

bool CQuotedTokens::Ends(char c) const
{
    // Tabs and line ends therefore separate tokens even when the delimiters do not list them.
    if (static_cast<signed char>(c) < 32)
        return true;
    for (unsigned int i = 0; i < DelimiterCount; ++i)
    {
        if (Delimiters[i] == c)
            return true;
    }
    return false;
}

bool CQuotedTokens::Next(char const*& begin, unsigned int& length)
{
    // Every token ends on the character after it (consumed with it) or at the end of the text, so each call starts
    // between tokens.
    while (Position < Length)
    {
        const char c = Text[Position];
        if (Ends(c))
        {
            // Moving on first guarantees progress whether the delimiter is skipped or reported.
            // With KeepEmpty and a comma, "a,,b" gives "a", "" and "b", as the first comma went
            // with "a"; "a," gives only "a".
            ++Position;
            if (!KeepEmpty)
                continue;
            begin = Text + Position - 1;
            length = 0;
            return true;
        }
        // A quoted run holds delimiters too; it ends at the closing quote or a control character.
        const bool quoted = c == '"';
        unsigned int end = quoted ? Position + 1 : Position;
        begin = Text + end;
        while (end < Length && !(quoted ? Text[end] == '"' || static_cast<signed char>(Text[end]) < 32 : Ends(Text[end])))
            ++end;
        // The quotes are left out of the token. A pair of quotes with nothing between gives a
        // token of length 0 even without KeepEmpty.
        length = end - static_cast<unsigned int>(begin - Text);
        // Steps over the closing quote or delimiter. In a "b c" d, split at spaces, the quoted
        // token covers 3 to 5 and the next call starts at 7, after the quote at 6.
        Position = end < Length ? end + 1 : end;
        return true;
    }
    return false;
}

int TokeniseQuoted(CString const& text, std::vector<CString>& tokens, CString const& delimiters, bool keepEmpty)
{
    CQuotedTokens reader(text, delimiters, keepEmpty);
    int count = 0;
    char const* begin = nullptr;
    unsigned int length = 0;
    while (reader.Next(begin, length))
    {
        // The first token cuts an old list down to one entry, and later ones add one each. The
        // reader still points into the text and delimiters, so neither may be an element of this
        // list.
        tokens.resize(static_cast<size_t>(count) + 1);
        tokens[count] = CString(begin, length);
        ++count;
    }
    return count;
}

// 0x11223344 becomes 0x44332211.
unsigned int SWP32(unsigned int value)
{
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

// Swapped as unsigned, because shifting a negative int right would bring in copies of its sign
// bit.
int SWP32(int value)
{
    return static_cast<int>(SWP32(static_cast<unsigned int>(value)));
}

// The shifts work on an int, so 0x1234 gives 0x123412 and the cast drops the upper part, leaving
// 0x3412.
unsigned short SWP16(unsigned short value)
{
    return static_cast<unsigned short>((value >> 8) | (value << 8));
}

short SWP16(short value)
{
    return static_cast<short>(SWP16(static_cast<unsigned short>(value)));
}

char* CopyAnsiString(char const* text)
{
    if (!text)
        return nullptr;
    // The extra 1 is the NUL, which the memcpy brings along.
    size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}
