// The engine string against std::string on the work it does most: building texts a character at a time (the
// tokenisers and readers) and finding keys in ordered maps (every name and path lookup); and interning names.
#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
template <typename S>
void AppendCharacters(benchmark::State& state)
{
    for (auto _ : state)
    {
        S text;
        for (int i = 0; i < state.range(0); ++i)
            text += static_cast<char>('a' + i % 26);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Keys of three lengths: short enough to sit inside both string objects, inside CString only, and inside neither.
const char* const KeyPrefixes[] = {"o/i_", "objects/level/item_", "resources/objects/level/items/item_"};

// The same order for these keys (no bytes above 127) through plain memcmp, deciding on its result first: as slow with
// std::string keys as with CString ones, so what costs is how the comparison branches, not where the key's
// characters live.
struct CMemcmpLess
{
    template <typename S>
    bool operator()(const S& a, const S& b) const
    {
        const size_t common = a.length() < b.length() ? a.length() : b.length();
        const int order = std::memcmp(a.c_str(), b.c_str(), common);
        return order != 0 ? order < 0 : a.length() < b.length();
    }
};

template <typename S, typename Less = std::less<S>>
void OrderedMapLookup(benchmark::State& state)
{
    std::map<S, int, Less> map;
    std::vector<S> keys;
    for (int i = 0; i < 1000; ++i)
    {
        std::string key = KeyPrefixes[state.range(0)] + std::to_string(i * 7919 % 1000);
        keys.emplace_back(key.c_str());
        map.emplace(S(key.c_str()), i);
    }
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.find(keys[next]));
        next = (next + 1) % keys.size();
    }
}

void InternExistingName(benchmark::State& state)
{
    CString text("BenchCar");
    CIndexedString(text, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(CIndexedString(text, 3));
}
}

BENCHMARK_TEMPLATE(AppendCharacters, CString)->Arg(16)->Arg(1024);
BENCHMARK_TEMPLATE(AppendCharacters, std::string)->Arg(16)->Arg(1024);
BENCHMARK_TEMPLATE(OrderedMapLookup, CString)->DenseRange(0, 2);
BENCHMARK_TEMPLATE(OrderedMapLookup, CString, CMemcmpLess)->DenseRange(0, 2);
BENCHMARK_TEMPLATE(OrderedMapLookup, std::string)->DenseRange(0, 2);
BENCHMARK_TEMPLATE(OrderedMapLookup, std::string, CMemcmpLess)->DenseRange(0, 2);
BENCHMARK(InternExistingName);
