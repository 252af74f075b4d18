// The table of every file held by a mounted .wad package, keyed by the file's normalised path.
#pragma once

#include "framework/io/File.h"

#include <map>
#include <vector>

// One packed file.
struct CPackagedFileData
{
    enum
    {
        Flag_Compressed = 1,  // the bytes are a zlib stream
        Flag_Scrambled = 2    // the zlib stream is XORed with the package key
    };

    const CFile* PackageFile = nullptr;  // the open package file that holds the bytes; not owned
    const CFile* MountedBy = nullptr;    // the package whose entry table named the file (an outer one may hold it)
    unsigned int Offset = 0;             // from the start of the package file
    unsigned int Size = 0;               // after unpacking
    unsigned int StoredSize = 0;         // bytes in the package
    unsigned int Flags = 0;

    bool IsCompressed() const { return (Flags & Flag_Compressed) != 0; }
};

class CPackageManager
{
public:
    static const char DecodeKey[];
    static const unsigned int DecodeKeyLength = 43;

    // Whether a name from a package stays inside the folder it is taken relative to: not absolute (no leading "/" or
    // "\\") and no ".." component.
    static bool StaysInside(const CString& name);

    ~CPackageManager();

    // Adds one record; the first registration of a path wins.
    void RegisterPackagedFile(const CFile& name, const CFile& package, unsigned int offset, unsigned int size,
                              unsigned int flags, unsigned int storedSize);
    const CPackagedFileData* GetFile(const CFile& file) const;
    // Takes the records the package named out of the table. They are kept aside, never freed while the program runs:
    // a file that looked one up before still reads through it.
    void UnregisterPackage(const CFile& package);
    void GetFilesWithExtension(std::vector<CFile>& out, const CString& extension) const;
    void ExtractFiles(const CFile& folder, const CString& extension) const;
    void DumpFileTable() const;

private:
    // Path bytes compared as signed 8-bit values, the shorter of two prefixes first.
    struct SPathLess
    {
        bool operator()(const CFile& a, const CFile& b) const;
    };

    std::map<CFile, CPackagedFileData, SPathLess> Files;
    std::multimap<CFile, CPackagedFileData, SPathLess> Unregistered;
};
