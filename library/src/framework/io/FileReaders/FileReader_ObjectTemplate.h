#pragma once
// Object template files (.obx): an XML root "object" whose "class" names the prototype's class; the rest is the
// prototype's own serialisation.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_ObjectTemplate;
class CXmlElement;

class CFileReader_ObjectTemplate : public CFileReader
{
public:
    CFileReader_ObjectTemplate();

    // A template holding a prototype of any registered class, or null.
    CResourceObject* ReadFile(const CFile& file) const override;

    // Writes the prototype's element, reduced against its own template; false when the file cannot be written or the
    // template has no prototype.
    static bool WriteFile(const CFile& file, const CResourceObject_ObjectTemplate& objectTemplate);
    // The class a file would produce, creating nothing; null when it has none.
    static CClass* PeekTemplateClass(const CFile& file);

    // The file's root element when it is an "object" (any letter case); the caller owns it. With logErrors a file
    // that cannot be read or parsed logs "XML TEMPLATE ERR: ".
    static CXmlElement* ReadObjectRoot(const CFile& file, bool logErrors);
};
