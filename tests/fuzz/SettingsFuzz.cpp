// The settings file (a property tree), plain and encoded: read, written, read back and written again; the two writes
// must be the same bytes, or a value changed on its way through the file.

#include "fuzz/FuzzTargets.h"

#include "framework/core/PropertyTree.h"
#include "framework/io/File.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::string Contents(char const* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

int FuzzSettings(uint8_t const* data, size_t size)
{
    if (!FuzzWriteFile("fuzz/settings.xml", data, size))
        return 0;
    std::vector<CString> const all;
    for (bool encoded : {false, true})
    {
        CPropertyTree read;
        read.ReadFromFile(CFile("fuzz/settings.xml"), encoded);
        read.WriteToFile(CFile("fuzz/first.xml"), all, encoded);
        CPropertyTree again;
        again.ReadFromFile(CFile("fuzz/first.xml"), encoded);
        again.WriteToFile(CFile("fuzz/second.xml"), all, encoded);
        if (Contents("fuzz/first.xml") != Contents("fuzz/second.xml"))
        {
            std::fprintf(stderr, "settings: the second write differs from the first (encoded %d)\n", int(encoded));
            std::abort();
        }
    }
    return 0;
}
