/*
 * Keeps the path-to-record table that tells a reader which open package file holds a packed file's
 * bytes, and at what offset. Mounting fills the table one record at a time, lookups hand out
 * pointers into it, and unmounting moves records to a second table so that those pointers stay
 * valid. Extraction and listing walk the live table only. Extraction writes matching files to a
 * folder on disk, skipping names that would leave it and files that already exist there.
 */
#include "framework/io/PackageManager.h"

#include "framework/core/LogOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace
{
// The text after the first "." of the file name, compared ignoring ASCII case.
bool HasExtension(const CFile& file, const CString& extension)
{
    const CString own = file.GetFileNameExtension();
    return own.length() == extension.length() && own.compare(extension, true) == 0;
}
}  // namespace

bool CPackageManager::StaysInside(const CString& relative)
{
    // The loop runs one step past the last character so that the final component is tested too: in
    // "a/.." the check happens at i = 4 with start = 2. Only a component of exactly two dots is
    // refused, so "..." and "a..b" pass.
    const char* text = relative.c_str();
    const unsigned int length = relative.length();
    if (length == 0 || text[0] == '/' || text[0] == '\\')
        return false;
    unsigned int start = 0;
    for (unsigned int i = 0; i <= length; ++i)
    {
        if (i < length && text[i] != '/' && text[i] != '\\')
            continue;
        if (i - start == 2 && text[start] == '.' && text[start + 1] == '.')
            return false;
        start = i + 1;
    }
    return true;
}

// DecodeKeyLength in the header must equal the number of characters here, without the terminator.
const char CPackageManager::DecodeKey[] = "Tw8qLm2Zr6Xc1Vb9Nd4Hs7Kf0Gy3Jp5Ue8Wa2Ri6Qo!";

bool CPackageManager::SPathLess::operator()(const CFile& a, const CFile& b) const
{
    return a.GetFullPathName().compare(b.GetFullPathName(), false) < 0;
}

CPackageManager::~CPackageManager() = default;

void CPackageManager::RegisterPackagedFile(const CFile& name, const CFile& package, unsigned int offset,
                                           unsigned int size, unsigned int flags, unsigned int storedSize)
{
    CPackagedFileData record;
    // Both pointers refer to the caller's object, so it must outlive the record, even after
    // unregistering.
    record.PackageFile = &package;
    record.MountedBy = &package;
    record.Offset = offset;
    record.Size = size;
    // A stored size of 0 means the caller gave none, and the unpacked size stands in for it.
    record.StoredSize = storedSize ? storedSize : size;
    record.Flags = flags;

    // A package stored inside another one is read straight from the outer package file. A compressed one is held in
    // memory by its own package object instead (see RegisterPackageFile), so its records stay with it.
    const CPackagedFileData* outer = GetFile(package);
    if (outer && !outer->IsCompressed())
    {
        // The outer record was itself resolved this way, so one step is enough at any nesting
        // depth. If the outer package's data starts at 1000, an inner offset of 40 becomes 1040.
        // The outer file must already be registered.
        record.PackageFile = outer->PackageFile;
        record.Offset = outer->Offset + offset;
    }
    Files.emplace(name, record);
}

const CPackagedFileData* CPackageManager::GetFile(const CFile& file) const
{
    auto it = Files.find(file);
    return it == Files.end() ? nullptr : &it->second;
}

void CPackageManager::UnregisterPackage(const CFile& package)
{
    for (auto it = Files.begin(); it != Files.end();)
    {
        // Taken before the extraction, because the extracted node no longer leads on through
        // Files.
        auto next = std::next(it);
        // Matching is by address, so the same CFile object used for registering must be passed.
        // Extraction moves the node without copying the record, and the multimap accepts a path
        // that was unregistered before.
        if (it->second.MountedBy == &package)
            Unregistered.insert(Files.extract(it));
        it = next;
    }
}

void CPackageManager::GetFilesWithExtension(std::vector<CFile>& out, const CString& extension) const
{
    for (const auto& entry : Files)
    {
        // Logs each entry, matching or not; matches are appended to whatever out already holds.
        CLogOutput::OutputString(entry.first.GetFullPathName() + " " + entry.first.GetFileNameExtension() + "\n");
        if (HasExtension(entry.first, extension))
            out.push_back(entry.first);
    }
}

void CPackageManager::ExtractFiles(const CFile& folder, const CString& extension) const
{
    folder.ValidatePath();
    if (!folder.InternalExists())
        return;
    CString folderPath = folder.GetFullPathName();
    // Without the slash, "data" and "a.png" would join to "dataa.png".
    if (folderPath.length() == 0 || folderPath.c_str()[folderPath.length() - 1] != '/')
        folderPath += '/';

    for (const auto& entry : Files)
    {
        if (!HasExtension(entry.first, extension))
            continue;
        const CString relative = entry.first.GetRelativePathName(false);
        if (!StaysInside(relative))
        {
            CLogOutput::Printf("ERROR: packed file %s would be extracted outside %s, skipped\n", relative.c_str(),
                               folderPath.c_str());
            continue;
        }
        CFile target(folderPath + relative);
        target.ValidatePath();
        // An existing file is kept whatever its content.
        if (target.InternalExists())
            continue;

        CFile packed(entry.first);
        if (!packed.Open(nullptr, CString("rb")))
            continue;
        const unsigned int size = packed.GetFileSize();
        std::vector<unsigned char> content(size);
        const bool complete = packed.Read(content.data(), 1, size) == size;
        packed.Close();
        if (!complete)
        {
            CLogOutput::Printf("ERROR: could not read packed file %s\n", entry.first.GetFullPathName().c_str());
            continue;
        }

        CLogOutput::OutputString(CString("Extracting file: ") + relative + "\n");
        FILE* out = nullptr;
        if (!target.Open(&out, CString("wb")) || out == nullptr)
        {
            CLogOutput::Printf("ERROR: could not create %s: %s\n", target.GetFullPathName().c_str(),
                               std::strerror(errno));
            target.Close();
            continue;
        }
        // A full disk shows as a short write or at the flush. A partial file would count as extracted at the next
        // start and never be written again, so it is removed.
        const bool written = std::fwrite(content.data(), 1, content.size(), out) == content.size();
        const bool flushed = std::fflush(out) == 0;
        // Saved now because closing and logging may change errno before the message is built.
        const int error = errno;
        target.Close();
        if (!written || !flushed)
        {
            CLogOutput::Printf("ERROR: could not write %s: %s, removed\n", target.GetFullPathName().c_str(),
                               std::strerror(error));
            target.Delete();
        }
    }
}

void CPackageManager::DumpFileTable() const
{
    CLogOutput::OutputString(CString("CPackageManager File Lookup Table\n============================\n"));
    // Prints the offset within the file that holds the bytes, then the unpacked size, in path
    // order.
    for (const auto& entry : Files)
        CLogOutput::OutputString(entry.first.GetFullPathName() +
                                 CString::Printf(" %u %u\n", entry.second.Offset, entry.second.Size));
}
