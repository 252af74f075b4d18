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

// Entry i becomes the reference element i gives. The list grows once, before any look-up, so that no reference found
// by name is copied afterwards: a level may be read on the loader thread while the main thread runs the world that
// name look-ups search, and a copy would take hold of the object again outside the world's lock.
inline void ReadEntries(CEntries& entries, const std::vector<const CXmlElement*>& elements)
{
    if (entries.size() < elements.size())
        entries.resize(elements.size());
    for (size_t i = 0; i < elements.size(); ++i)
        CXmlUtil::ReadObjectReference(*elements[i], entries[i]);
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
