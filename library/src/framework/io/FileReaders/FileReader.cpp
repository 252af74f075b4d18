/*
 * Keeps the lists of extensions and classes a reader handles, and gives readers shared helpers for
 * moving whole files and XML objects between disk and memory. Tagged and XML reading both start at
 * ReadWholeFile. XML then passes through a root element check, and ReadXmlResource turns the root
 * into an object of the class it names. The XML writers build such a root and hand it to
 * WriteXmlFile. Functions that return a root element or a resource give its ownership to the
 * caller.
 */
#include "framework/io/FileReaders/FileReader.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/Class.h"
#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceObject.h"
#include "framework/io/ByteStream.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/File.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{
bool ListHas(const std::vector<CString>& list, const CString& extension)
{
    return std::any_of(list.begin(), list.end(),
                       [&extension](const CString& listed) { return CFileReader::SameExtension(listed, extension); });
}
} // namespace

bool CFileReader::WriteFile(CResourceObject* /*resource*/, const CFile& /*file*/) const
{
    return false;
}

void CFileReader::AddSupportedReadFormat(const CString& extension)
{
    // The match ignores ASCII case, so adding "TGA" after "tga" leaves a single entry.
    if (!ListHas(ReadFormats, extension))
        ReadFormats.push_back(extension);
}

void CFileReader::AddSupportedWriteFormat(const CString& extension)
{
    if (!ListHas(WriteFormats, extension))
        WriteFormats.push_back(extension);
}

// Classes are compared and kept by address, so outputClass must outlive this reader.
void CFileReader::AddOutputClass(const CClass& outputClass)
{
    if (std::find(OutputClasses.begin(), OutputClasses.end(), &outputClass) == OutputClasses.end())
        OutputClasses.push_back(&outputClass);
}

bool CFileReader::CanReadFormat(const CString& extension) const
{
    return ListHas(ReadFormats, extension);
}

bool CFileReader::CanWriteFormat(const CString& extension) const
{
    return ListHas(WriteFormats, extension);
}

bool CFileReader::CanOutputClass(const CClass& requiredClass) const
{
    // The question goes to the output class, not to the required one: a reader that makes a
    // derived class serves a request for its base, but not the other way round.
    return std::any_of(OutputClasses.begin(), OutputClasses.end(),
                       [&requiredClass](const CClass* output) { return output->IsA(requiredClass); });
}

// Folds only a to z, whatever the locale: "Png" equals "pNG", while accented letters must match
// exactly. Two empty extensions are equal.
bool CFileReader::SameExtension(const CString& a, const CString& b)
{
    if (a.length() != b.length())
        return false;
    for (unsigned int i = 0; i < a.length(); ++i)
    {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        // A NUL inside the text makes the two differ, even when both have it at the same place.
        if (x != y || y == '\0')
            return false;
    }
    return true;
}

// True means that the file could be opened. An empty file and a failed read both give true with no
// bytes, so a caller that needs content has to look at the size.
bool CFileReader::ReadWholeFile(const CFile& file, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    // A copy of our own: the reading state lives in the CFile, and callers on other threads hold theirs.
    CFile source(file);
    if (!source.Open(nullptr, CFile::OpenMode_ReadBinary))
        return false;
    const unsigned int size = source.GetFileSize();
    if (size > 0)
    {
        bytes.resize(size);
        // Asked for as one item of the full size, so a partial read does not count as 1 and its
        // bytes are dropped.
        if (source.Read(bytes.data(), size, 1) != 1)
            bytes.clear();
    }
    source.Close();
    return true;
}

bool CFileReader::ReadTaggedFile(const CFile& file, const char* tag, std::vector<unsigned char>& bytes,
                                 CByteStream& stream)
{
    if (!ReadWholeFile(file, bytes))
        return false;
    stream.SetRawData(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
    // The tag is taken through the stream, so after a match the caller goes on reading behind it.
    // On a mismatch bytes and stream stay filled.
    CString magic;
    stream.ReadString(magic, false, 4);
    return magic == tag;
}

bool CFileReader::GridFitsItsFile(const CFile& file, unsigned long long width, unsigned long long height,
                                  unsigned long long heldCells)
{
    const unsigned long long cells = width * height; // both sides are 32-bit at most
    // The subtraction is unsigned and would wrap if the file held more than the grid needs. 16
    // cells with 10 held lack 6; with 20 held they lack 0.
    const unsigned long long missing = cells > heldCells ? cells - heldCells : 0;
    if (cells <= MaxGridCells && missing <= MaxCellsNotInFile)
        return true;
    CLogOutput::Printf("WARNING: '%s' claims a grid of %llu x %llu cells and holds %llu of them: not read\n",
                       file.GetFullPathName().c_str(), width, height, heldCells < cells ? heldCells : cells);
    return false;
}

bool CFileReader::WriteWholeFile(const CFile& file, const void* data, size_t size)
{
    file.ValidatePath();
    CFile target(file);
    FILE* handle = nullptr;
    if (!target.Open(&handle, CFile::OpenMode_WriteBinary) || !handle)
    {
        target.Close();
        return false;
    }
    // fwrite returns 0 for a size of 0, so empty data counts as written without calling it.
    const bool written = size == 0 || std::fwrite(data, size, 1, handle) == 1;
    target.Close();
    return written;
}

namespace
{
// The file's root element, or null with the reason in error.
CXmlElement* ParseXmlFile(const CFile& file, CString& error)
{
    std::vector<unsigned char> bytes;
    // Stands as the reason only when the file cannot be opened; otherwise the parser's message
    // replaces it.
    error = "Non-existent file";
    if (!CFileReader::ReadWholeFile(file, bytes))
        return nullptr;
    const CString text(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
    CXmlDocument document(text, CCryptoEncoder());
    CXmlElement* root = document.getDocumentElement(false);
    error = document.getLastParseError();
    return root;
}
} // namespace

// Null covers a file that cannot be opened, one that does not parse and a root with another tag
// alike.
CXmlElement* CFileReader::ReadXmlRoot(const CFile& file, const char* tagName)
{
    CString error;
    CXmlElement* root = ParseXmlFile(file, error);
    if (root && !root->hasTagName(tagName))
    {
        delete root;
        return nullptr;
    }
    return root;
}

// Only a missing or unparsable file is logged, and only with a prefix given; a root other than
// "object" gives null silently.
CXmlElement* CFileReader::ReadObjectRoot(const CFile& file, const CString& errorPrefix)
{
    CString error;
    CXmlElement* root = ParseXmlFile(file, error);
    if (!root)
    {
        if (!errorPrefix.empty())
            CLogOutput::OutputString(errorPrefix + error + " : " + file.GetRelativePathName(false) + "\n");
        return nullptr;
    }
    if (!root->hasTagName("object"))
    {
        delete root;
        return nullptr;
    }
    return root;
}

bool CFileReader::WriteXmlFile(const CFile& file, const CXmlElement& root)
{
    file.ValidatePath();
    // A missing file is created empty first, so a place that cannot be written fails here, before
    // the tree is written.
    if (!file.Exists())
    {
        CFile create(file);
        const bool created = create.Open(nullptr, CFile::OpenMode_Write);
        create.Close();
        if (!created)
            return false;
    }
    return root.writeToFile(file, CString(), CCryptoEncoder(), "UTF-8");
}

CResourceObject* CFileReader::ReadXmlResource(const CFile& file, const SXmlResourceFormat& format, XmlResourceCast cast,
                                              XmlResourceReadFunction read)
{
    // Files being read on this thread, outermost first.
    static thread_local std::vector<CString> reading;
    const CString& path = file.GetFullPathName();
    for (const CString& open : reading)
    {
        if (open.length() == path.length() && open.compare(path, true) == 0)
        {
            CLogOutput::OutputString(CString("WARNING: ") + file.GetRelativePathName(false) +
                                     " refers to itself while it is read\n");
            return nullptr;
        }
    }
    std::unique_ptr<CXmlElement> root(
        ReadObjectRoot(file, format.ParseErrorPrefix ? CString(format.ParseErrorPrefix) : CString()));
    if (!root)
        return nullptr;
    CObjectBase* object =
        CClass::GetClassManager()->CreateClassFromName(root->getStringAttribute("class", CString::EmptyString));
    if (!object)
        return nullptr;
    CResourceObject* resource = cast(object);
    if (!resource)
    {
        // The object is still owned here, so it is deleted once the cast has refused it.
        if (format.WrongClassPrefix)
            CPlatformServices::OutputDebugLog(CString(format.WrongClassPrefix) + file.GetFileName() +
                                              format.WrongClassSuffix);
        delete object;
        return nullptr;
    }
    // Named first, the resource has its name while it reads; named afterwards, the file's name
    // replaces one set by the content.
    if (!format.NameAfterReading)
        SetResourceName(resource, CResourceObject::GetResourceNameForFile(file));
    // The early returns all lie above this push, so none of them leaves a path behind in the list.
    reading.push_back(path);
    if (read)
        read(*resource, *root);
    else
        resource->ReadFromXML(*root);
    reading.pop_back();
    if (format.NameAfterReading)
        SetResourceName(resource, CResourceObject::GetResourceNameForFile(file));
    return resource;
}

// Parses the whole file but creates no object. The empty prefix keeps a parse failure out of the
// log.
CClass* CFileReader::PeekObjectClass(const CFile& file)
{
    std::unique_ptr<CXmlElement> root(ReadObjectRoot(file, CString()));
    if (!root)
        return nullptr;
    return CClass::GetClassManager()->GetClassFromName(root->getStringAttribute("class", CString::EmptyString));
}

bool CFileReader::WriteXmlObject(const CFile& file, const CObjectBase& object)
{
    std::unique_ptr<CXmlElement> element(object.CreateObjectXMLElement("object", false));
    // Without an element the file is not touched, since WriteXmlFile is then not called.
    return element && WriteXmlFile(file, *element);
}

bool CFileReader::WriteXmlClassObject(const CFile& file, const CResourceObject& resource)
{
    CXmlElement root(CString("object"));
    // ReadXmlResource looks up this attribute to choose the class to create, so it must hold the
    // class name.
    root.setAttribute("class", resource.GetClass().GetName());
    resource.WriteToXML(root, false);
    return WriteXmlFile(file, root);
}
