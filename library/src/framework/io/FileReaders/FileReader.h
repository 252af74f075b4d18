#pragma once
// Base of every resource file reader: the extensions it reads and writes and the resource classes it produces. The
// resource manager picks a reader by the file's extension and owns the registered readers.

#include "framework/core/BaseString.h"

#include <cstddef>
#include <vector>

class CByteStream;
class CClass;
class CObjectBase;
class CFile;
class CResourceObject;
class CXmlElement;

class CFileReader
{
public:
    // The most cells of a grid read from a file (terrain points, heightmap and tile-map cells): 4096 x 4096, lowered
    // for fuzzing by ENGINE_FUZZ_MAX_GRID_CELLS.
#ifdef ENGINE_FUZZ_MAX_GRID_CELLS
    static constexpr unsigned long long MaxGridCells = ENGINE_FUZZ_MAX_GRID_CELLS;
#else
    static constexpr unsigned long long MaxGridCells = 4096ull * 4096ull;
#endif
    // The most cells of a grid that its file may leave out (they read as empty): 256 x 256. Beyond that a grid is
    // made only from cells the file holds, so a header alone cannot ask for much memory.
    static constexpr unsigned long long MaxCellsNotInFile = 65536;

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
    // The whole file in bytes and the stream set over them, just past the file's four-character tag. False when the
    // file cannot be opened or does not start with the tag.
    static bool ReadTaggedFile(const CFile& file, const char* tag, std::vector<unsigned char>& bytes,
                               CByteStream& stream);
    // Whether a grid of width x height cells, of which the file holds heldCells, may be made: at most MaxGridCells
    // cells and at most MaxCellsNotInFile of them missing from the file. A refusal is logged naming the file.
    static bool GridFitsItsFile(const CFile& file, unsigned long long width, unsigned long long height,
                                unsigned long long heldCells);
    // Makes the file's folders and writes the bytes with one write. False when the file cannot be opened or the
    // write falls short.
    static bool WriteWholeFile(const CFile& file, const void* data, size_t size);
    // The file's root element when it parses and its tag is "object"; else null, logging errorPrefix, the parser's
    // message and the path when the file is missing or does not parse. The caller owns the result.
    static CXmlElement* ReadObjectRoot(const CFile& file, const CString& errorPrefix);
    // The file's root element when it parses and its tag is tagName (case ignored); else null, silently. The caller
    // owns the result.
    static CXmlElement* ReadXmlRoot(const CFile& file, const char* tagName);
    // How one XML object format reports and orders its reading.
    struct SXmlResourceFormat
    {
        // A class of the wrong kind is reported as prefix + the file's name (no folders, no extension) + suffix on
        // the debug log; without a prefix it is dropped silently.
        const char* WrongClassPrefix;
        const char* WrongClassSuffix;
        // A file that is missing or does not parse logs this prefix, the parser's message and the path; silent when
        // null.
        const char* ParseErrorPrefix;
        // The resource is read before it is named (particle systems) rather than named first.
        bool NameAfterReading;
    };
    // The object as the format's resource class, by C++ derivation; null when it is not one.
    typedef CResourceObject* (*XmlResourceCast)(CObjectBase* object);
    typedef void (*XmlResourceReadFunction)(CResourceObject& resource, const CXmlElement& root);
    // A new object of the root's "class", created by name, when it is of the format's resource class; it is named
    // after the file and read from the root by read (the object's ReadFromXML when null). Else null, the object
    // deleted, with the format's messages. A file that is being read on this thread already (it names itself,
    // directly or not) gives null with a warning.
    static CResourceObject* ReadXmlResource(const CFile& file, const SXmlResourceFormat& format, XmlResourceCast cast,
                                            XmlResourceReadFunction read = nullptr);
    template <class Resource>
    static CResourceObject* ReadXmlResource(const CFile& file, const SXmlResourceFormat& format,
                                            XmlResourceReadFunction read = nullptr)
    {
        return ReadXmlResource(
            file, format, [](CObjectBase* object) -> CResourceObject* { return dynamic_cast<Resource*>(object); },
            read);
    }
    // The class the root's "class" names, creating nothing; null (reported by the class manager when the name is not
    // registered) when the file has no "object" root or the name is unknown.
    static CClass* PeekObjectClass(const CFile& file);
    // Writes the element as the file's whole text, making the file's folders first. Whether it was written.
    static bool WriteXmlFile(const CFile& file, const CXmlElement& root);
    // The object's own element "object", reduced against its template, as the file's text.
    static bool WriteXmlObject(const CFile& file, const CObjectBase& object);
    // An element "object" whose first attribute "class" names the resource's class, filled by its WriteToXML, as the
    // file's text.
    static bool WriteXmlClassObject(const CFile& file, const CResourceObject& resource);

private:
    std::vector<CString> ReadFormats;
    std::vector<CString> WriteFormats;
    std::vector<const CClass*> OutputClasses;
};
