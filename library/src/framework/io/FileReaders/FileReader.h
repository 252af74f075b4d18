#pragma once
// Base of every resource file reader: the extensions it reads and writes and the resource classes it produces. The
// resource manager picks a reader by the file's extension and owns the registered readers.

#include "framework/core/BaseString.h"

#include <cstddef>
#include <vector>

class CClass;
class CFile;
class CResourceObject;
class CXmlElement;

class CFileReader
{
public:
    CFileReader() = default;
    virtual ~CFileReader() = default;

    CFileReader(const CFileReader&) = delete;
    CFileReader& operator=(const CFileReader&) = delete;

    // A new, unregistered resource owned by the caller, or null.
    virtual CResourceObject* ReadFile(const CFile& file) const = 0;
    // Writes nothing; only the mesh readers write through here.
    virtual bool WriteFile(CResourceObject* resource, const CFile& file) const;

    // An extension equal to one listed already (ASCII case ignored) is not added again.
    void AddSupportedReadFormat(const CString& extension);
    void AddSupportedWriteFormat(const CString& extension);
    // The same record is not added twice.
    void AddOutputClass(const CClass& outputClass);

    bool CanReadFormat(const CString& extension) const;
    bool CanWriteFormat(const CString& extension) const;
    // True when an output class is the class or descends from it by registered parents.
    bool CanOutputClass(const CClass& requiredClass) const;

    const std::vector<CString>& GetReadFormats() const { return ReadFormats; }
    const std::vector<CString>& GetWriteFormats() const { return WriteFormats; }
    const std::vector<const CClass*>& GetOutputClasses() const { return OutputClasses; }

    // Same length and equal after folding ASCII letters; no other byte is folded.
    static bool SameExtension(const CString& a, const CString& b);
    // The whole file in one read. False when it cannot be opened; when not every byte arrives the bytes stay empty.
    static bool ReadWholeFile(const CFile& file, std::vector<unsigned char>& bytes);
    // Makes the file's folders and writes the bytes with one write. False when the file cannot be opened or the
    // write falls short.
    static bool WriteWholeFile(const CFile& file, const void* data, size_t size);
    // The file's root element when it parses and its tag is "object"; else null, logging errorPrefix, the parser's
    // message and the path when the file is missing or does not parse. The caller owns the result.
    static CXmlElement* ReadObjectRoot(const CFile& file, const CString& errorPrefix);
    // A new resource of the root's "class" when that class is the required one or descends from it, named after the
    // file and read from the root by read (the object's ReadFromXML when null); else null with a warning. A file
    // that is being read on this thread already (it names itself, directly or not) gives null with a warning.
    typedef void (*XmlResourceReadFunction)(CResourceObject& resource, const CXmlElement& root);
    static CResourceObject* ReadXmlResource(const CFile& file, const CClass& requiredClass,
                                            XmlResourceReadFunction read = nullptr);
    // Writes the element as the file's whole text, making the file's folders first. Whether it was written.
    static bool WriteXmlFile(const CFile& file, const CXmlElement& root);

private:
    std::vector<CString> ReadFormats;
    std::vector<CString> WriteFormats;
    std::vector<const CClass*> OutputClasses;
};
