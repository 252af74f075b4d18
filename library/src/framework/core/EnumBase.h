#pragma once
// A holder of one enumeration value that can name its values, so that code working on any enumeration (the XML
// element's enumeration attributes, say) reads and writes it by name.

#include "framework/core/BaseString.h"

class EnumBase
{
public:
    explicit EnumBase(int value) : Value(value) {}
    virtual ~EnumBase() = default;

    // The name of a value, and the value of a name.
    virtual CString GetValueName(int value) const = 0;
    virtual int GetValueFromName(CString const& name) const = 0;
    virtual int GetMaxValue() const = 0;
    // The enumeration's own name (a script table of its values is named after it); empty when it has none.
    virtual CString GetEnumName() const { return CString(); }

    int Value;
};
