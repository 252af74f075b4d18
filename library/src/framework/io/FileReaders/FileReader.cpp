#include "framework/io/FileReaders/FileReader.h"

#include "framework/core/Class.h"
#include "framework/io/File.h"

#include <algorithm>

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
    if (!ListHas(ReadFormats, extension))
        ReadFormats.push_back(extension);
}

void CFileReader::AddSupportedWriteFormat(const CString& extension)
{
    if (!ListHas(WriteFormats, extension))
        WriteFormats.push_back(extension);
}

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
    return std::any_of(OutputClasses.begin(), OutputClasses.end(),
                       [&requiredClass](const CClass* output) { return output->IsA(requiredClass); });
}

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
        if (x != y || y == '\0')
            return false;
    }
    return true;
}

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
        if (source.Read(bytes.data(), size, 1) != 1)
            bytes.clear();
    }
    source.Close();
    return true;
}
