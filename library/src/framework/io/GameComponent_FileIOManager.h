// The file IO manager game component. Mounting packages is static, so that the default package can be mounted before
// any game component exists.
#pragma once

#include "framework/io/File.h"

#include <vector>

class CGameComponent_FileIOManager
{
public:
    // The mounted package files, in mounting order; the package table's records point at them.
    static std::vector<CFile*> ActivePackageFiles;

    // Mounts one .wad package; holdInMemory reads the whole package into memory. True when it was mounted.
    static bool RegisterPackageFile(const CFile& package, bool holdInMemory);
    static bool IsPackageRegistered(const CFile& package);
};
