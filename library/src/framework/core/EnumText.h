#pragma once
// The look-ups behind the enumeration classes' GetEnumFromString: a table of names, every name but the last compared
// ignoring ASCII case, and a text that matches none gives the last value.

#include "framework/core/BaseString.h"

template <typename E, unsigned int N>
E EnumFromNames(CString const (&names)[N], CString const& text)
{
    for (unsigned int i = 0; i + 1 < N; ++i)
        if (names[i].length() == text.length() && names[i].compare(text, true) == 0)
            return static_cast<E>(i);
    return static_cast<E>(N - 1);
}

// The position of the text in a table of names, compared without regard to ASCII case; -1 when none matches.
template <unsigned int N>
int FindNameIgnoringCase(const char* const (&names)[N], CString const& text)
{
    for (unsigned int i = 0; i < N; ++i)
        if (text.compare(CString(names[i]), true) == 0)
            return static_cast<int>(i);
    return -1;
}

// A wide text by the low 8 bits of each character, as the wide forms of those look-ups compare it.
inline CString NarrowLowBytes(CWString const& text)
{
    CString narrow;
    for (unsigned int i = 0; i < text.length(); ++i)
        narrow += static_cast<char>(text[i] & 0xFF);
    return narrow;
}

// In a source file: an enumeration class's two GetEnumFromString, by EnumFromNames over the CString array Names
// (names in value order).
#define IMPLEMENT_ENUM_FROM_STRING(Enum, Names)                                                                        \
    Enum CEnumClass_##Enum::GetEnumFromString(const CString& text) { return EnumFromNames<Enum>(Names, text); }        \
    Enum CEnumClass_##Enum::GetEnumFromString(const CWString& text) { return GetEnumFromString(NarrowLowBytes(text)); }

// The same with GetString, which gives the empty string for a value past the table.
#define IMPLEMENT_ENUM_CLASS_NAMES(Enum, Names)                                                                        \
    const CString& CEnumClass_##Enum::GetString(Enum value)                                                            \
    {                                                                                                                  \
        const unsigned int index = static_cast<unsigned int>(value);                                                   \
        return index < NumValues ? Names[index] : CString::EmptyString;                                                \
    }                                                                                                                  \
    IMPLEMENT_ENUM_FROM_STRING(Enum, Names)
