/*
 * Gives a deriving class a map of named properties that is deleted with it; the object cannot be
 * copied, and callers change the map directly through the reference from GetProperties.
 */
#pragma once
// Named properties of an object, each owned by the map.

#include "framework/core/IndexedString.h"
#include "framework/core/Property.h"

class CPropertyOwner
{
public:
    CPropertyOwner() = default;
    CPropertyOwner(const CPropertyOwner&) = delete;
    CPropertyOwner& operator=(const CPropertyOwner&) = delete;
    virtual ~CPropertyOwner() = default;

    CManagedPropertyMap<CIndexedString>& GetProperties() { return Properties; }
    const CManagedPropertyMap<CIndexedString>& GetProperties() const { return Properties; }

protected:
    CManagedPropertyMap<CIndexedString> Properties;
};
