// Reading one long track of an ascii skeletal animation whose keys come in time order against the same keys in
// reverse order: the reader sorts a block of keys at once, so the reverse order costs about the same rather than a
// shift of the whole track per key.

#include "framework/core/ResourceObject.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader_AsciiSkeletalAnimation.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// A file of one sequence with one track of the given number of keys, written once per order.
std::string TrackFile(int keys, bool reverse)
{
    static std::string folder;
    if (folder.empty())
    {
        char pattern[] = "/tmp/animbench_XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "/tmp";
    }
    const std::string path = folder + (reverse ? "/reverse_" : "/forward_") + std::to_string(keys) + ".ana";
    std::string text = "skeleton 1\nbone 0 \"root\"\nsequence \"s\"\ntrack 0 " + std::to_string(keys) + "\n";
    for (int i = 0; i < keys; ++i)
    {
        const int at = reverse ? keys - 1 - i : i;
        text += "t " + std::to_string(at * 0.01) + "\ntrans 1 2 3\nrot 0 0 0 1\nscale 1 1 1\n";
    }
    if (FILE* out = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    return path;
}

void ReadTrack(benchmark::State& state, bool reverse)
{
    const int keys = static_cast<int>(state.range(0));
    const CFile file(TrackFile(keys, reverse).c_str());
    CFileReader_AsciiSkeletalAnimation reader;
    for (auto _ : state)
    {
        std::unique_ptr<CResourceObject> set(reader.ReadFile(file));
        benchmark::DoNotOptimize(set.get());
    }
    state.SetItemsProcessed(state.iterations() * keys);
}

void BM_AsciiAnimation_KeysInTimeOrder(benchmark::State& state)
{
    ReadTrack(state, false);
}

void BM_AsciiAnimation_KeysInReverseOrder(benchmark::State& state)
{
    ReadTrack(state, true);
}
} // namespace

BENCHMARK(BM_AsciiAnimation_KeysInTimeOrder)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AsciiAnimation_KeysInReverseOrder)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);
