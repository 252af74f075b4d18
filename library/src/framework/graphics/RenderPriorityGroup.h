#pragma once
// One named priority group of a scene graph. A name has an opaque and a non-opaque variant (one name has only the
// latter); the game description may change each variant's sort axis and world-space-sort flag.

#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"

enum ESortAxis
{
    eSortAxisX = 0,
    eSortAxisY = 1,
    eSortAxisZ = 2,
    eSortAxisNegX = 3,
    eSortAxisNegY = 4,
    eSortAxisNegZ = 5,
    eSortAxisDefault = 6
};

// The names of the sort axes: "x", "y", "z", "-x", "-y", "-z", "default".
class CEnumClass_ESortAxis
{
public:
    // Empty for a value outside the table.
    static CString GetString(ESortAxis value);
    // Matches the six axis names regardless of letter case; anything else, "default" included, is the default.
    static ESortAxis GetEnumFromString(const CString& text);
};

class CRenderPriorityGroup
{
public:
    CRenderPriorityGroup(const CIndexedString& name, bool opaque) : Name(name), Opaque(opaque) {}

    const CIndexedString& GetName() const { return Name; }
    bool IsOpaque() const { return Opaque; }

    ESortAxis SortAxis = eSortAxisDefault;
    bool WorldSpaceSort = false;

private:
    CIndexedString Name;
    bool Opaque;
};
