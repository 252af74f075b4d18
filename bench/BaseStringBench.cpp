// The engine string against std::string on the work it does most: building texts a character at a time (the
// tokenisers and readers) and finding keys in ordered maps (every name and path lookup); and interning names.
#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"

#include <benchmark/benchmark.h>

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

template <typename S>
void OrderedMapLookup(benchmark::State& state)
{
    std::map<S, int> map;
    std::vector<S> keys;
    for (int i = 0; i < 1000; ++i)
    {
        std::string key = "objects/level/item_" + std::to_string(i * 7919 % 1000);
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
BENCHMARK_TEMPLATE(OrderedMapLookup, CString);
BENCHMARK_TEMPLATE(OrderedMapLookup, std::string);
BENCHMARK(InternExistingName);
