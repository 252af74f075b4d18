#include "fuzz/FuzzTargets.h"

#include <filesystem>
#include <fstream>

bool FuzzWriteFile(char const* relative, uint8_t const* data, size_t size)
{
    std::filesystem::path const path(relative);
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(size));
    return out.good();
}
