#pragma once
// Widget XML names its materials and sounds in child elements with a "resource" attribute; these read and write them
// the same way for every widget class.

#include "framework/core/SharedObject.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/core/ResourceObject.h"

// The element's "resource" as a resource of that class (loaded when needed); an empty path gives none.
template <class T>
T* ReadUIResource(const CXmlElement& element, const CClass& record)
{
    const CString& path = element.getStringAttribute("resource", CString::EmptyString);
    return path.empty() ? nullptr
                        : dynamic_cast<T*>(CResourceObject::ResourceManager.GetResource(CFile(path), record, false));
}

template <class T>
void ReadUIResource(CSmartPointer<T>& field, const CXmlElement& element, const CClass& record)
{
    field = ReadUIResource<T>(element, record);
}

// A child element of that tag whose "resource" is the resource's file (the empty file for none).
inline void WriteUIResource(CXmlElement& element, const char* tag, const CResourceObject* resource)
{
    auto* child = new CXmlElement(CString(tag));
    child->setAttribute("resource", resource ? resource->GetFileSource() : CFile::NonExistant);
    element.addChildElement(child);
}
