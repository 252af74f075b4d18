// wadpack: packs files into a .wad resource package.
//
//   wadpack [--mode stored|zlib|scrambled] [--prefix TEXT] OUTPUT.wad ROOT [PATH...]
//
// Every file below ROOT/PATH (ROOT itself when no PATH is given) is packed, in sorted order, under the name
// PREFIX + its path relative to ROOT with "/" separators. Run from the folder the game runs in, with ROOT the source
// tree, the names match what the engine looks up ("resources/hollowpinestorm/levels/a.xml"); a PREFIX of "~/" names
// files relative to the game folder instead.
#include "WadWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: wadpack [--mode stored|zlib|scrambled] [--prefix TEXT] OUTPUT.wad ROOT [PATH...]\n");
    return 2;
}

bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
}  // namespace

int main(int argc, char** argv)
{
    EWadEntryMode mode = EWadEntryMode::Compressed;
    std::string prefix;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        if ((arg == "--mode" || arg == "--prefix") && i + 1 < argc)
        {
            std::string value = argv[++i];
            if (arg == "--prefix")
                prefix = value;
            else if (value == "stored")
                mode = EWadEntryMode::Stored;
            else if (value == "zlib")
                mode = EWadEntryMode::Compressed;
            else if (value == "scrambled")
                mode = EWadEntryMode::CompressedScrambled;
            else
                return Usage();
        }
        else if (!arg.empty() && arg[0] == '-')
            return Usage();
        else
            positional.push_back(arg);
    }
    if (positional.size() < 2)
        return Usage();

    const fs::path output = positional[0];
    const fs::path root = positional[1];
    std::vector<fs::path> starts;
    for (size_t i = 2; i < positional.size(); ++i)
        starts.push_back(root / positional[i]);
    if (starts.empty())
        starts.push_back(root);

    std::error_code error;
    std::vector<fs::path> files;
    for (const fs::path& start : starts)
    {
        if (fs::is_regular_file(start, error))
            files.push_back(start);
        else if (fs::is_directory(start, error))
        {
            for (fs::recursive_directory_iterator it(start, error), end; !error && it != end; it.increment(error))
                if (it->is_regular_file(error))
                    files.push_back(it->path());
        }
        else
        {
            std::fprintf(stderr, "wadpack: %s: no such file or folder\n", start.string().c_str());
            return 1;
        }
        if (error)
        {
            std::fprintf(stderr, "wadpack: %s: %s\n", start.string().c_str(), error.message().c_str());
            return 1;
        }
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());

    CWadWriter writer;
    for (const fs::path& file : files)
    {
        std::vector<uint8_t> data;
        if (!ReadWholeFile(file, data))
        {
            std::fprintf(stderr, "wadpack: cannot read %s\n", file.string().c_str());
            return 1;
        }
        writer.Add(prefix + file.lexically_relative(root).generic_string(), data, mode);
    }

    try
    {
        if (!writer.WriteFile(output.string()))
        {
            std::fprintf(stderr, "wadpack: cannot write %s\n", output.string().c_str());
            return 1;
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "wadpack: %s\n", e.what());
        return 1;
    }
    std::printf("wadpack: %zu files into %s\n", writer.GetEntryCount(), output.string().c_str());
    return 0;
}
