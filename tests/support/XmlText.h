#pragma once
// The root element of an XML text, as a document read from a file gives it (no encryption).

#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"

#include <memory>
#include <string>

inline std::unique_ptr<CXmlElement> Parse(const char* text)
{
    CXmlDocument document{CString(text), CCryptoEncoder()};
    return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
}

inline std::unique_ptr<CXmlElement> Parse(const std::string& text)
{
    return Parse(text.c_str());
}
