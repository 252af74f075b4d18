#include "framework/graphics/RenderPriorityGroup.h"

#include <strings.h>

namespace
{
const char* const SortAxisNames[] = {"x", "y", "z", "-x", "-y", "-z", "default"};
} // namespace

CString CEnumClass_ESortAxis::GetString(ESortAxis value)
{
    const int index = static_cast<int>(value);
    return index >= 0 && index <= eSortAxisDefault ? CString(SortAxisNames[index]) : CString();
}

ESortAxis CEnumClass_ESortAxis::GetEnumFromString(const CString& text)
{
    for (int i = 0; i < eSortAxisDefault; ++i)
        if (strcasecmp(text.c_str(), SortAxisNames[i]) == 0)
            return static_cast<ESortAxis>(i);
    return eSortAxisDefault;
}
