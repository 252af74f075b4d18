// The .wad package: the bytes are mounted from a file on disk and again held in memory; every entry the table names is
// read whole and in pieces, and an entry that is itself a package is mounted and read the same way.
//
// The package table only grows (nothing is ever unmounted), so each input gets folders of its own: its entries can
// never meet another input's records. Its packages are closed afterwards, so that open files do not pile up.

#include "fuzz/FuzzTargets.h"

#include "framework/io/File.h"
#include "framework/io/GameComponent_FileIOManager.h"
#include "framework/io/PackageManager.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Bounds what one input may cost: entries looked at, bytes read from one entry, package depth.
unsigned int const MaxEntries = 64;
unsigned int const MaxRead = 1u << 20;
int const MaxDepth = 2;

unsigned int U32(std::vector<uint8_t> const& bytes, size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<unsigned int>(bytes[at + 3]) << 24);
}

// The names the entry table spells, as far as the bytes hold them; what the mount makes of them is its own business.
std::vector<CString> DeclaredNames(std::vector<uint8_t> const& bytes)
{
    std::vector<CString> names;
    if (bytes.size() < 12)
        return names;
    unsigned int const version = U32(bytes, 4);
    unsigned int const count = U32(bytes, 8);
    size_t at = version > 1 ? 20 : 12;
    for (unsigned int i = 0; i < count && names.size() < MaxEntries; ++i)
    {
        if (at + 4 > bytes.size())
            break;
        size_t const length = U32(bytes, at);
        at += 4;
        if (length > bytes.size() - at)
            break;
        names.push_back(CString(reinterpret_cast<char const*>(&bytes[at]), static_cast<unsigned int>(length)));
        at += length + 16;
    }
    return names;
}

std::vector<uint8_t> ReadEntry(CFile const& file)
{
    std::vector<uint8_t> whole;
    if (!file.Open(nullptr, CFile::OpenMode_ReadBinary))
        return whole;
    unsigned int size = file.GetFileSize();
    whole.resize(size < MaxRead ? size : MaxRead);
    whole.resize(file.Read(whole.data(), 1, static_cast<unsigned int>(whole.size())));

    // Again in uneven pieces, from the start and from the middle, and past the end.
    uint8_t piece[61];
    unsigned int const steps[] = {1, 7, 61};
    for (unsigned int step : steps)
    {
        file.Seek(0);
        for (unsigned int got = 0, total = 0; total < whole.size(); total += got)
            if ((got = file.Read(piece, 1, step)) == 0)
                break;
    }
    file.Seek(size / 2);
    file.Read(piece, 1, sizeof piece);
    file.Seek(static_cast<unsigned long long>(size) + 5);
    file.Read(piece, 1, sizeof piece);
    file.CacheInMemory();
    file.Close();
    return whole;
}

void ReadPackage(std::vector<uint8_t> const& bytes, int depth)
{
    CFile const here = CFile::GetWorkingDirectory();
    for (CString const& name : DeclaredNames(bytes))
    {
        CFile const entry(name);
        // Only what the mount registered under this input's folder: a name outside it could meet another input's
        // records, and a name that was refused would be read from the disk.
        if (!entry.IsInSubfolderOf(here) || !CFile::GetPackageManager()->GetFile(entry))
            continue;
        std::vector<uint8_t> const content = ReadEntry(entry);
        if (depth < MaxDepth && entry.GetFileNameExtension().compare(CString("wad"), true) == 0 &&
            CGameComponent_FileIOManager::RegisterPackageFile(entry, depth % 2 == 1))
            ReadPackage(content, depth + 1);
    }
}

class CInFolder
{
public:
    explicit CInFolder(std::string const& path)
    {
        std::filesystem::create_directories(path);
        Entered = chdir(path.c_str()) == 0;
    }
    ~CInFolder()
    {
        if (Entered && chdir("..") != 0)
            std::perror("chdir");
    }
    bool Entered = false;
};
} // namespace

int FuzzPackage(uint8_t const* data, size_t size)
{
    static unsigned int Round = 0;
    std::string const folder = "package" + std::to_string(Round++);
    std::vector<uint8_t> const bytes(data, data + size);
    size_t const mountedBefore = CGameComponent_FileIOManager::ActivePackageFiles.size();
    {
        CInFolder input(folder);
        for (bool inMemory : {false, true})
        {
            CInFolder mount(inMemory ? "memory" : "disk");
            if (!mount.Entered || !FuzzWriteFile("input.wad", data, size))
                continue;
            if (CGameComponent_FileIOManager::RegisterPackageFile(CFile(CString("input.wad")), inMemory))
                ReadPackage(bytes, 0);
        }
    }
    std::vector<CFile*>& mounted = CGameComponent_FileIOManager::ActivePackageFiles;
    for (size_t i = mountedBefore; i < mounted.size(); ++i)
        mounted[i]->Close();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
