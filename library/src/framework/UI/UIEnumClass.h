#pragma once
// The name tables of the UI's enumerations (CEnumClass_<Enum>): names compare without regard to letter case over
// their whole length; a name that matches none of the others reads as the last value.

#include "framework/core/EnumText.h"

// In a header, after the enumeration.
#define DECLARE_UI_ENUM_CLASS(Enum, Count)                                                                             \
    class CEnumClass_##Enum                                                                                            \
    {                                                                                                                  \
    public:                                                                                                            \
        static const unsigned int NumValues = Count;                                                                   \
        static const CString& GetString(Enum value);                                                                   \
        static Enum GetEnumFromString(const CString& text);                                                            \
        static Enum GetEnumFromString(const CWString& text);                                                           \
    };

// In a source file, with a CString array of the names in value order.
#define IMPLEMENT_UI_ENUM_CLASS(Enum, Names) IMPLEMENT_ENUM_CLASS_NAMES(Enum, Names)
