// Finding and reading files in a mounted package against the same files on disk read with plain C streams.
#include "framework/io/File.h"
#include "framework/io/GameComponent_FileIOManager.h"

#include "WadWriter.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Each set holds 2000 files of 16 KiB, about 31 MiB.
const int FileCount = 2000;
const size_t FileSize = 16 * 1024;

// The path is relative, so it depends on the working folder the fixture has switched to.
std::string Name(const char* kind, int i) { return std::string("resources/") + kind + "/f" + std::to_string(i) + ".bin"; }

// One package with every file stored and compressed, and the same files on disk, in a temporary working folder.
struct SFixture
{
    SFixture()
    {
        // mkdtemp writes the folder's final name over the X characters, so it needs a string it
        // can change.
        std::string pattern = (std::filesystem::temp_directory_path() / "packagebench_XXXXXX").string();
        Root = mkdtemp(pattern.data());
        // This must come before any file is written, since the names are relative.
        if (chdir(Root.c_str()) != 0)
            std::abort();
        std::vector<uint8_t> content(FileSize);
        // Of every 251 bytes, 128 are letters from a to q in a repeating pattern and 123 come from
        // i * 31 cut to a byte, so the data is neither trivial nor hopeless to compress. Byte 0 is
        // 'a'; byte 128 is 3968 % 256 = 128.
        for (size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<uint8_t>(i % 251 < 128 ? 'a' + i % 17 : i * 31);
        CWadWriter writer;
        for (int i = 0; i < FileCount; ++i)
        {
            writer.Add(Name("stored", i), content, EWadEntryMode::Stored);
            writer.Add(Name("packed", i), content, EWadEntryMode::CompressedScrambled);
            const std::string disk = Name("disk", i);
            std::filesystem::create_directories(std::filesystem::path(disk).parent_path());
            FILE* out = std::fopen(disk.c_str(), "wb");
            std::fwrite(content.data(), 1, content.size(), out);
            std::fclose(out);
        }
        writer.WriteFile("bench.wad");
        // The package is registered only after it has been written in full.
        if (!CGameComponent_FileIOManager::RegisterPackageFile(CFile("bench.wad"), false))
            std::abort();
    }
    ~SFixture()
    {
        std::error_code ignored;
        // The error code overload reports a failure without throwing, which a destructor must not
        // do.
        std::filesystem::remove_all(Root, ignored);
    }
    std::string Root;
};

SFixture& Fixture()
{
    // Built on the first call and shared by all benchmarks here, so the files are written once; it
    // is removed at program exit.
    static SFixture fixture;
    return fixture;
}

void ReadWhole(benchmark::State& state, const char* kind)
{
    // Makes sure the working folder and the package are in place before any file is opened.
    Fixture();
    std::vector<CFile> files;
    // The file objects are made up front, so building names is not timed.
    for (int i = 0; i < FileCount; ++i)
        files.emplace_back(CString(Name(kind, i).c_str()));
    std::vector<unsigned char> buffer(FileSize);
    int i = 0;
    for (auto _ : state)
    {
        // Cycling through the whole set means a file comes round again only after the other 1,999
        // have been read.
        const CFile& file = files[i++ % FileCount];
        file.Open(nullptr, CFile::OpenMode_ReadBinary);
        benchmark::DoNotOptimize(file.Read(buffer.data(), 1, static_cast<unsigned int>(FileSize)));
        file.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FileSize));
}
}  // namespace

static void BM_Exists_PackagedFile(benchmark::State& state)
{
    Fixture();
    const CFile file(CString(Name("stored", FileCount / 2).c_str()));
    for (auto _ : state)
        benchmark::DoNotOptimize(file.Exists());
}
BENCHMARK(BM_Exists_PackagedFile);

static void BM_Exists_DiskFileStat(benchmark::State& state)
{
    Fixture();
    // The absolute path names the same file without relying on the working folder.
    const std::string path = Fixture().Root + "/" + Name("disk", FileCount / 2);
    struct stat info;
    for (auto _ : state)
        benchmark::DoNotOptimize(stat(path.c_str(), &info));
}
BENCHMARK(BM_Exists_DiskFileStat);

// The kind must match a folder name used by the fixture, as it becomes part of the path.
static void BM_Read_StoredEntry(benchmark::State& state) { ReadWhole(state, "stored"); }
BENCHMARK(BM_Read_StoredEntry);

static void BM_Read_CompressedScrambledEntry(benchmark::State& state) { ReadWhole(state, "packed"); }
BENCHMARK(BM_Read_CompressedScrambledEntry);

// The disk set is never added to the package, so this measures CFile on an ordinary file.
static void BM_Read_DiskFileThroughCFile(benchmark::State& state) { ReadWhole(state, "disk"); }
BENCHMARK(BM_Read_DiskFileThroughCFile);

static void BM_Read_DiskFilePlainStdio(benchmark::State& state)
{
    Fixture();
    std::vector<std::string> paths;
    // Paths are built before the loop, like the file objects in ReadWhole.
    for (int i = 0; i < FileCount; ++i)
        paths.push_back(Fixture().Root + "/" + Name("disk", i));
    std::vector<unsigned char> buffer(FileSize);
    int i = 0;
    for (auto _ : state)
    {
        FILE* file = std::fopen(paths[i++ % FileCount].c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, FileSize, file));
        std::fclose(file);
    }
    // Counted as in ReadWhole, so the bytes per second compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FileSize));
}
BENCHMARK(BM_Read_DiskFilePlainStdio);
