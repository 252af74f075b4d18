// Pointer copies and per-query scratch memory against their standard peers: a smart-pointer copy registers in the
// object's listener list under its lock (std::shared_ptr bumps an atomic count), and a query's scratch allocation is
// a rounding and a store under the pad's lock (malloc and free otherwise).
#include "framework/core/SharedObject.h"
#include "framework/memory/MemScratchPad.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
struct Object : CSharedObject
{
    int Value = 0;
};

// Copies into a vector of a few owners at once, as containers of components and resources hold them.
void SmartPointerCopies(benchmark::State& state)
{
    CSmartPointer<Object> object = new Object;
    std::vector<CSmartPointer<Object>> owners;
    owners.reserve(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
    {
        for (int i = 0; i < state.range(0); ++i)
            owners.emplace_back(object);
        owners.clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SharedPtrCopies(benchmark::State& state)
{
    auto object = std::make_shared<Object>();
    std::vector<std::shared_ptr<Object>> owners;
    owners.reserve(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
    {
        for (int i = 0; i < state.range(0); ++i)
            owners.emplace_back(object);
        owners.clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One query: a marker, a handful of allocations, and the pop.
void ScratchPadQuery(benchmark::State& state)
{
    CMemScratchPad pad(CMemScratchPad::DefaultScratchPadSize);
    for (auto _ : state)
    {
        const unsigned int marker = pad.GetMarker();
        for (int i = 0; i < 8; ++i)
            benchmark::DoNotOptimize(pad.Allocate(64 + 16 * i));
        pad.PopFromMarker(marker);
    }
    state.SetItemsProcessed(state.iterations() * 8);
}

void MallocQuery(benchmark::State& state)
{
    void* blocks[8];
    for (auto _ : state)
    {
        for (int i = 0; i < 8; ++i)
            benchmark::DoNotOptimize(blocks[i] = std::malloc(64 + 16 * i));
        for (void* block : blocks)
            std::free(block);
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
} // namespace

BENCHMARK(SmartPointerCopies)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(SharedPtrCopies)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(ScratchPadQuery);
BENCHMARK(MallocQuery);
