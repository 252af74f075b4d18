#pragma once
// The engine's name type: an index into one process-wide table of interned texts plus an optional number, so that
// 'Car_3' is held as the text 'Car' and the number 3 and many numbered objects share one entry. Names copy, compare
// and order as two integers. Texts are interned once and never removed; each is kept at a stable address, so a
// reference from GetBaseString stays valid while other threads intern more.

#include "framework/core/BaseString.h"

class CIndexedString
{
public:
    // No number.
    static constexpr unsigned int NoNumber = 0xFFFFFFFFu;
    // Index -1, number -1.
    static const CIndexedString EmptyString;

    // The empty name.
    constexpr CIndexedString() noexcept : m_Index(-1), m_Number(NoNumber) {}
    // Interns the text as it stands (it is not split at an underscore); an empty text gives index -1.
    CIndexedString(CString const& text, unsigned int number);
    // Takes index and number as given, except that an index at or beyond the table's size becomes 0.
    CIndexedString(unsigned int index, unsigned int number);

    // The display text: '' for the empty name, the base text, or base + "_" + number.
    CString GetString() const;
    // The same text written into a string the caller keeps, reusing its memory.
    void GetString(CString& text) const;
    // The base text: CString::EmptyString for the empty name (or an index that names no entry).
    CString const& GetBaseString() const;
    // The base text's character at position, or 0 outside it.
    char operator[](int position) const;

    int GetIndex() const { return m_Index; }
    unsigned int GetNumber() const { return m_Number; }

    // The text's index, or -1 when it has not been interned.
    static int FindStringIndex(CString const& text);
    // Splits at the last underscore: the base before it and the number after it (atoi: 0 when no digits); without
    // an underscore the base is the whole text and the number -1.
    static void GetBaseAndNumber(CString const& text, CString& base, unsigned int& number);
    static int GetCapacity();
    // Makes room for at least capacity entries; never shrinks.
    static void SetCapacity(int capacity);

    bool operator==(CIndexedString const& other) const { return m_Index == other.m_Index && m_Number == other.m_Number; }
    bool operator!=(CIndexedString const& other) const { return !(*this == other); }
    // By index, then number, both unsigned: the empty name sorts last, a name without number after its numbered ones.
    bool operator<(CIndexedString const& other) const
    {
        unsigned int index = static_cast<unsigned int>(m_Index);
        unsigned int otherIndex = static_cast<unsigned int>(other.m_Index);
        return index != otherIndex ? index < otherIndex : m_Number < other.m_Number;
    }

private:
    int m_Index;
    unsigned int m_Number;
};
