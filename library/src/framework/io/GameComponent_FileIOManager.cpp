#include "framework/io/GameComponent_FileIOManager.h"

#include "framework/core/LogOutput.h"
#include "framework/io/PackageManager.h"

#include <memory>

namespace
{
void ReportWadError(const CFile& package, const CString& reason)
{
    CLogOutput::OutputString(CString("WAD ERROR(") + package.GetFullPathName() + "): " + reason + "\n");
}

struct SPendingEntry
{
    CString Text;  // the name as the package spells it
    CFile Name;
    unsigned int Offset;
    unsigned int Size;
    unsigned int StoredSize;
    unsigned int Flags;
};

bool ReadU32(const CFile& package, unsigned int& value)
{
    unsigned char bytes[4];
    if (package.Read(bytes, 1, 4) != 4)
        return false;
    value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<unsigned int>(bytes[3]) << 24);
    return true;
}

// Reads the header and the whole entry table. Nothing is registered here, so a refused package leaves no records.
bool ReadEntryTable(const CFile& package, std::vector<SPendingEntry>& entries)
{
    const unsigned long long packageSize = package.GetFileSize();
    unsigned int magic = 0, version = 0, count = 0;
    if (!ReadU32(package, magic) || !ReadU32(package, version) || !ReadU32(package, count))
    {
        ReportWadError(package, "error reading wad file");
        return false;
    }
    if (version > 1)
    {
        unsigned int totalSize = 0, checkWord = 0;
        if (!ReadU32(package, totalSize))
        {
            ReportWadError(package, "error reading wad file");
            return false;
        }
        if (totalSize != packageSize)
        {
            ReportWadError(package, "file size does not match expected value");
            return false;
        }
        if (!ReadU32(package, checkWord))
        {
            ReportWadError(package, "error reading wad file");
            return false;
        }
        if (checkWord != 0)
        {
            ReportWadError(package, "checksum does not match expected value");
            return false;
        }
    }

    for (unsigned int i = 0; i < count; ++i)
    {
        // Every record takes at least 20 bytes, so a count the file cannot hold fails here, before any allocation.
        const unsigned long long position = package.GetPosition();
        unsigned int nameLength = 0;
        if (position + 20 > packageSize || !ReadU32(package, nameLength) ||
            static_cast<unsigned long long>(nameLength) + 16 > packageSize - package.GetPosition())
        {
            ReportWadError(package, "error reading wad file");
            return false;
        }
        std::unique_ptr<char[]> name(new char[nameLength + 1ull]);
        SPendingEntry entry{CString(), CFile(), 0, 0, 0, 0};
        if (package.Read(name.get(), 1, nameLength) != nameLength || !ReadU32(package, entry.Offset) ||
            !ReadU32(package, entry.Size) || !ReadU32(package, entry.StoredSize) || !ReadU32(package, entry.Flags))
        {
            ReportWadError(package, "error reading wad file");
            return false;
        }
        name[nameLength] = 0;
        entry.Text = CString(name.get(), nameLength);
        entry.Name = CFile(entry.Text);
        entries.push_back(entry);
    }

    // Only once the whole table has been read: an entry whose bytes lie outside the package is left out on its own,
    // the rest still mount. Only the bytes a read touches count: the stream of a compressed entry, the content of a
    // stored one.
    std::vector<SPendingEntry> sound;
    for (const SPendingEntry& entry : entries)
    {
        const unsigned int storedSize = entry.StoredSize ? entry.StoredSize : entry.Size;
        const unsigned long long extent = (entry.Flags & CPackagedFileData::Flag_Compressed) ? storedSize : entry.Size;
        if (entry.Text.length() == 0)
            ReportWadError(package, "entry without a name");
        else if (entry.Offset + extent > packageSize)
            ReportWadError(package, CString("entry ") + entry.Text + " lies outside the package");
        // Deflate packs at most 1032 bytes into one, so a larger unpacked size is a lie that would only make the
        // reader allocate for it.
        else if ((entry.Flags & CPackagedFileData::Flag_Compressed) &&
                 entry.Size > static_cast<unsigned long long>(storedSize) * 1032)
            ReportWadError(package, CString("entry ") + entry.Text + " is larger than its packed data can hold");
        else
            sound.push_back(entry);
    }
    entries.swap(sound);
    return true;
}
}  // namespace

std::vector<CFile*> CGameComponent_FileIOManager::ActivePackageFiles;

namespace
{
// Packages still mounted when the program ends (no file IO manager was made, or it did not release them) are closed
// here. Built after the list, so it runs before the list is destroyed.
struct SPackageFileReleaser
{
    ~SPackageFileReleaser()
    {
        for (CFile* package : CGameComponent_FileIOManager::ActivePackageFiles)
        {
            package->Close();
            delete package;
        }
        CGameComponent_FileIOManager::ActivePackageFiles.clear();
    }
} PackageFileReleaser;
}  // namespace

bool CGameComponent_FileIOManager::RegisterPackageFile(const CFile& file, bool holdInMemory)
{
    CFile* package = new CFile(file);
    if (!package->Open(nullptr, CFile::OpenMode_ReadBinary))
    {
        delete package;
        return false;
    }
    // A package packed compressed inside another one can only be read from its unpacked copy.
    const CPackagedFileData* outer = package->GetPackagedData();
    if (holdInMemory || (outer && outer->IsCompressed()))
    {
        if (!package->CacheInMemory())
        {
            ReportWadError(*package, "error reading wad file");
            package->Close();
            delete package;
            return false;
        }
    }

    std::vector<SPendingEntry> entries;
    if (!ReadEntryTable(*package, entries))
    {
        package->Close();
        delete package;
        return false;
    }
    for (const SPendingEntry& entry : entries)
        CFile::GetPackageManager()->RegisterPackagedFile(entry.Name, *package, entry.Offset, entry.Size, entry.Flags,
                                                         entry.StoredSize);
    ActivePackageFiles.push_back(package);
    package->Seek(0);
    return true;
}

bool CGameComponent_FileIOManager::IsPackageRegistered(const CFile& file)
{
    const CString& path = file.GetFullPathName();
    for (const CFile* package : ActivePackageFiles)
    {
        const CString& other = package->GetFullPathName();
        if (other.length() == path.length() && other.compare(path, true) == 0)
            return true;
    }
    return false;
}
