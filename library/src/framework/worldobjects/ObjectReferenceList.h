#pragma once
// Reading and writing the ordered reference lists of groups and paths: one element per reference, by level id or by
// name, read into a running position so that later entries a template gave stay where they are.

#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

#include <vector>

namespace ObjectReferenceList
{
using CEntries = std::vector<CSerializableSmartPointer<CWorldObjectBase>>;

// Entry index becomes the reference the element gives (growing the list to reach it).
inline void ReadEntry(CEntries& entries, size_t index, const CXmlElement& element)
{
    if (entries.size() <= index)
        entries.resize(index + 1);
    entries[index] = CXmlUtil::ReadObjectReference<CWorldObjectBase>(element);
}

// One new element per entry whose object exists; empty entries are left out.
inline void WriteEntries(const CEntries& entries, CXmlElement& parent, const char* tag)
{
    for (const CSerializableSmartPointer<CWorldObjectBase>& entry : entries)
    {
        if (!entry.Get())
            continue;
        CXmlElement* element = new CXmlElement(CString(tag));
        parent.addChildElement(element);
        CXmlUtil::WriteObjectReference(*element, entry.Get(), false, CString());
    }
}
} // namespace ObjectReferenceList
