#pragma once
// The engine's one text type. The text is always NUL-terminated and its length stored, so length queries never count.
// Characters compare and classify as signed values (bytes 128-255 are negative), which is not what std::string or
// strcmp do, so comparison is our own.
//
// A string that has never held text owns no memory: its constructor is constexpr, which makes EmptyString and
// StandardDelimiters constant-initialised, so any file's static initialiser may use them whatever the link order.
//
// Short texts live inside the object (most names and values are short, and a heap block per name dominated the
// readers). The capacity callers see keeps the heap rules (exact copies, growth by half again) wherever the text lives.

#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// [SECTION] CBaseString
// [SECTION] Free operators
// [SECTION] Tokenising and small helpers

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] CBaseString
// ---------------------------------------------------------------------------------------------------------------------

namespace BaseStringDetail
{
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "FirstDifference reads the lowest byte as the first");

// Position of the first differing byte of two texts, or count when their first count bytes are equal. Ordered maps
// compare keys that share long prefixes (paths, names): 16 bytes at a time (the last block overlapping its
// predecessor, so no read passes count) and a short text as two overlapping halves keep the branches few and well
// predicted.
inline unsigned int FirstDifference(char const* a, char const* b, unsigned int count)
{
#if defined(__SSE2__)
    if (count >= 16)
    {
        for (unsigned int i = 0;; i += 16)
        {
            if (i + 16 > count)
                i = count - 16;
            const __m128i va = _mm_loadu_si128(reinterpret_cast<__m128i const*>(a + i));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<__m128i const*>(b + i));
            const unsigned int equal = static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpeq_epi8(va, vb)));
            if (equal != 0xFFFFu)
                return i + static_cast<unsigned int>(__builtin_ctz(~equal));
            if (i + 16 == count)
                return count;
        }
    }
#else
    if (count >= 16)
    {
        for (unsigned int i = 0;; i += 8)
        {
            if (i + 8 > count)
                i = count - 8;
            unsigned long long wa, wb;
            __builtin_memcpy(&wa, a + i, 8);
            __builtin_memcpy(&wb, b + i, 8);
            if (wa != wb)
                return i + static_cast<unsigned int>(__builtin_ctzll(wa ^ wb) / 8);
            if (i + 8 == count)
                return count;
        }
    }
#endif
    // Below 16 (and at least 4) bytes: two overlapping halves of 8 or 4 bytes.
    if (count >= 8)
    {
        unsigned long long wa, wb, va, vb;
        __builtin_memcpy(&wa, a, 8);
        __builtin_memcpy(&wb, b, 8);
        if (wa != wb)
            return static_cast<unsigned int>(__builtin_ctzll(wa ^ wb) / 8);
        __builtin_memcpy(&va, a + count - 8, 8);
        __builtin_memcpy(&vb, b + count - 8, 8);
        return va != vb ? count - 8 + static_cast<unsigned int>(__builtin_ctzll(va ^ vb) / 8) : count;
    }
    if (count >= 4)
    {
        unsigned int wa, wb, va, vb;
        __builtin_memcpy(&wa, a, 4);
        __builtin_memcpy(&wb, b, 4);
        __builtin_memcpy(&va, a + count - 4, 4);
        __builtin_memcpy(&vb, b + count - 4, 4);
        const unsigned long long both =
            static_cast<unsigned long long>(wa ^ wb) | (static_cast<unsigned long long>(va ^ vb) << 32);
        if (both == 0)
            return count;
        const unsigned int k = static_cast<unsigned int>(__builtin_ctzll(both) / 8);
        return k < 4 ? k : count - 4 + (k - 4);
    }
    unsigned int i = 0;
    while (i < count && a[i] == b[i])
        ++i;
    return i;
}
} // namespace BaseStringDetail

// C is the character type, O the other character type the constructors accept (narrowed to, or widened from, C).
template <typename C, typename O>
class CBaseString
{
public:
    // As a count: up to the end.
    static constexpr unsigned int npos = 0xFFFFFFFFu;
    static const CBaseString EmptyString;
    // " ": the default delimiters of TokeniseQuoted.
    static const CBaseString StandardDelimiters;

    constexpr CBaseString() noexcept : m_Data(nullptr), m_Length(0), m_Capacity(0) {}
    // Null gives the empty string.
    CBaseString(C const* text);
    // Exactly count characters, NULs included.
    CBaseString(C const* text, unsigned int count) : CBaseString()
    {
        // Readers make short texts by the thousand: those are copied here without a call.
        if (text && count < InlineSize)
        {
            __builtin_memcpy(m_Inline, text, count * sizeof(C));
            m_Inline[count] = C(0);
            m_Length = count;
            m_Capacity = count + 1;
            return;
        }
        Assign(text ? text : Terminator(), text ? count : 0);
    }
    // One character per character of the other type (narrowing keeps the low 8 bits); null gives the empty string.
    CBaseString(O const* text);
    explicit CBaseString(C character);
    // Decimal text; values above 2147483647 print with a minus sign (the signed conversion).
    explicit CBaseString(int value);
    explicit CBaseString(unsigned int value);
    CBaseString(CBaseString const& other) : CBaseString()
    {
        if (other.m_Length < InlineSize)
        {
            // The NUL comes along; copies are exact, so the capacity is the length and the NUL.
            __builtin_memcpy(m_Inline, other.c_str(), (other.m_Length + 1) * sizeof(C));
            m_Length = other.m_Length;
            m_Capacity = other.m_Length + 1;
            return;
        }
        Assign(other.c_str(), other.m_Length);
    }
    CBaseString(CBaseString&& other) noexcept : CBaseString() { TakeFrom(other); }
    // Fields are left as they are: a static string destroyed at exit still reads as itself.
    ~CBaseString()
    {
        if (IsHeap())
            delete[] m_Data;
    }

    CBaseString& operator=(CBaseString const& other);
    CBaseString& operator=(CBaseString&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            TakeFrom(other);
        }
        return *this;
    }
    // Null counts as an empty text.
    CBaseString& operator=(C const* text);
    // Exactly count characters, NULs included, written in place (readers fill fields this way).
    void assign(C const* text, unsigned int count) { Assign(text ? text : Terminator(), text ? count : 0); }
    // Exactly count characters appended, in the room there is when it suffices (expanders write into kept strings).
    void append(C const* text, unsigned int count)
    {
        if (text)
            Append(text, count);
    }

    CBaseString& operator+=(CBaseString const& other);
    CBaseString& operator+=(C const* text);
    CBaseString& operator+=(C character)
    {
        // The tokenisers and readers append a character at a time: write into spare room without a call. Growing
        // inside the object is only bookkeeping (the capacity still follows the heap rule), also done here.
        if (m_Length + 1 >= m_Capacity)
        {
            unsigned int grown = m_Capacity + m_Capacity / 2;
            unsigned int wanted = grown > m_Length + 2 ? grown : m_Length + 2;
            if (wanted > InlineSize || !(IsInline() || (m_Capacity == 0 && m_Length == 0)))
            {
                Append(&character, 1);
                return *this;
            }
            m_Capacity = wanted;
        }
        C* data = Data();
        data[m_Length++] = character;
        data[m_Length] = C(0);
        return *this;
    }
    CBaseString operator+(CBaseString const& other) const;
    CBaseString operator+(C const* text) const;

    // Characters from position up to position + count or the end; empty when position is at or past the end.
    CBaseString substr(unsigned int position, unsigned int count = npos) const;
    // ASCII letters only; every other byte unchanged.
    CBaseString to_lower() const;
    CBaseString to_upper() const;
    // Blank is space and 9-13.
    CBaseString remove_preceding_whitespace() const;
    CBaseString remove_surrounding_whitespace() const;

    // Difference of the first differing pair as signed values (this minus other), else of the lengths. With
    // ignoreCase, 'a'-'z' map to 'A'-'Z' on both sides first.
    int compare(CBaseString const& other, bool ignoreCase) const;
    // Same length and same characters; null equals the empty string.
    bool operator==(C const* text) const;
    bool operator!=(C const* text) const { return !(*this == text); }
    bool operator==(CBaseString const& other) const;
    bool operator!=(CBaseString const& other) const { return !(*this == other); }
    // The order of compare without case: used by every ordered container keyed by strings, so byte texts are
    // ordered here inline, without a call per tree level.
    bool operator<(CBaseString const& other) const
    {
        if constexpr (sizeof(C) == 1)
        {
            const unsigned int common = m_Length < other.m_Length ? m_Length : other.m_Length;
            // Texts both inside their objects (most keys) have all InlineSize bytes readable: whole blocks, the bytes
            // past the shorter text masked off, and no set-up that depends on the length.
            if (IsInline() && other.IsInline())
                return InlineLess(other, common);
            C const* mine = c_str();
            C const* theirs = other.c_str();
            const unsigned int i = BaseStringDetail::FirstDifference(mine, theirs, common);
            return i < common ? static_cast<signed char>(mine[i]) < static_cast<signed char>(theirs[i])
                              : m_Length < other.m_Length;
        }
        else
            return compare(other, false) < 0;
    }

    // Formats into 512 characters: longer output is cut to its first 511.
    static CBaseString Printf(C const* format, ...);

    C const* c_str() const { return IsInline() ? m_Inline : m_Data ? m_Data : Terminator(); }
    unsigned int length() const { return m_Length; }
    bool empty() const { return m_Length == 0; }
    // Characters in the array, the NUL included.
    unsigned int capacity() const { return m_Capacity; }
    // Makes room for count characters without reallocating.
    void reserve(unsigned int count);
    // The character at position; the NUL (0) at or past the end.
    C operator[](unsigned int position) const { return position < m_Length ? c_str()[position] : C(0); }

private:
    // Wraps a static text without owning it: the first change copies it.
    struct Borrow {};
    constexpr CBaseString(Borrow, C const* text, unsigned int length) noexcept
        : m_Data(const_cast<C*>(text)), m_Length(length), m_Capacity(0)
    {
    }

    // Characters held inside the object, the NUL included.
    static constexpr unsigned int InlineSize = sizeof(C) == 1 ? 24 : 16;

    // The text lives inside while the capacity fits there; 0 means borrowed or null, above InlineSize a heap array.
    bool IsInline() const { return m_Capacity - 1u < InlineSize; }
    bool IsHeap() const { return m_Capacity > InlineSize; }
    // The array written to; only valid with a capacity.
    C* Data() { return IsInline() ? m_Inline : m_Data; }
    // Characters the array really holds: a short text may use the whole inside buffer.
    unsigned int Room() const { return IsInline() ? InlineSize : m_Capacity; }
    void TakeFrom(CBaseString& other) noexcept
    {
        if (other.IsInline())
            __builtin_memcpy(m_Inline, other.m_Inline, sizeof(m_Inline));
        else
            m_Data = other.m_Data;
        m_Length = other.m_Length;
        m_Capacity = other.m_Capacity;
        other.m_Data = nullptr;
        other.m_Length = 0;
        other.m_Capacity = 0;
    }

    // The order of operator< for two texts inside their objects: all InlineSize bytes are readable, so the first
    // difference comes from at most two whole-block compares, the bytes past the shorter text masked off.
    bool InlineLess(CBaseString const& other, unsigned int common) const
    {
        static_assert(sizeof(C) > 1 || InlineSize == 24, "two blocks of 16 overlapping by 8 cover the inside buffer");
        if constexpr (sizeof(C) > 1)
            return compare(other, false) < 0;
        unsigned int at = 0;
#if defined(__SSE2__)
        const auto differing = [&](unsigned int from) {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<__m128i const*>(m_Inline + from));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<__m128i const*>(other.m_Inline + from));
            return ~static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpeq_epi8(va, vb)));
        };
#else
        const auto differing = [&](unsigned int from) {
            unsigned int bits = 0;
            for (unsigned int i = 0; i < 16; ++i)
                bits |= (m_Inline[from + i] != other.m_Inline[from + i] ? 1u : 0u) << i;
            return bits;
        };
#endif
        // Bit i set: byte at + i differs, for the bytes before common only.
        unsigned int bits = differing(0) & (common >= 16 ? 0xFFFFu : (1u << common) - 1);
        if (bits == 0 && common > 16)
        {
            at = 8;
            bits = differing(8) & ((1u << (common - 8)) - 1);
        }
        if (bits == 0)
            return m_Length < other.m_Length;
        const unsigned int i = at + static_cast<unsigned int>(__builtin_ctz(bits));
        return static_cast<signed char>(m_Inline[i]) < static_cast<signed char>(other.m_Inline[i]);
    }

    static constexpr C const* Terminator() noexcept { return s_Terminator; }
    static constexpr C s_Terminator[1] = {C(0)};
    static constexpr C s_Space[2] = {C(' '), C(0)};

    void Assign(C const* text, unsigned int count);
    void Append(C const* text, unsigned int count);
    // Makes room for size characters (NUL included), growing by half again when it must.
    void Reserve(unsigned int size);
    void Release() noexcept
    {
        if (IsHeap())
            delete[] m_Data;
        m_Data = nullptr;
        m_Capacity = 0;
    }

    union
    {
        C* m_Data;
        C m_Inline[InlineSize];
    };
    unsigned int m_Length;
    // As the heap rules give it; 0 while m_Data is borrowed or null.
    unsigned int m_Capacity;
};

template <typename C, typename O>
const CBaseString<C, O> CBaseString<C, O>::EmptyString;
template <typename C, typename O>
const CBaseString<C, O> CBaseString<C, O>::StandardDelimiters(Borrow{}, s_Space, 1);

extern template class CBaseString<char, wchar_t>;
extern template class CBaseString<wchar_t, char>;

typedef CBaseString<char, wchar_t> CString;
typedef CBaseString<wchar_t, char> CWString;

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Free operators
// ---------------------------------------------------------------------------------------------------------------------

CString operator+(char const* text, CString const& string);
CWString operator+(wchar_t const* text, CWString const& string);

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Tokenising and small helpers
// ---------------------------------------------------------------------------------------------------------------------

// Splits text at any character of delimiters and at control characters (below 32 as a signed byte, so 128-255 too),
// which are dropped. A double quote that starts a token keeps the quoted run as one token; a quote inside a token is
// an ordinary character. With keepEmpty, every delimiter that begins the text or follows another delimiter yields an
// empty token. Returns the number of tokens; the list holds exactly them after at least one, and is left as it was
// when there are none.
int TokeniseQuoted(CString const& text, std::vector<CString>& tokens,
                   CString const& delimiters = CString::StandardDelimiters, bool keepEmpty = false);

// The tokens of TokeniseQuoted one at a time, read in place: nothing is copied. The text and the delimiters must
// outlive the reader.
class CQuotedTokens
{
public:
    CQuotedTokens(CString const& text, CString const& delimiters, bool keepEmpty);
    // The next token's first character and length; false after the last.
    bool Next(char const*& begin, unsigned int& length);

private:
    bool Ends(char c) const;

    char const* Text;
    unsigned int Length;
    unsigned int Position = 0;
    char const* Delimiters;
    unsigned int DelimiterCount;
    bool KeepEmpty;
};

// Byte order swaps for big-endian data.
unsigned int SWP32(unsigned int value);
int SWP32(int value);
unsigned short SWP16(unsigned short value);
short SWP16(short value);

// A new[] copy of the text with its NUL; null gives null. Free with delete[].
char* CopyAnsiString(char const* text);
