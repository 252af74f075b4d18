// The simple collision world's nearest-hit ray cast over 1,000 and 10,000 elements spread over the default world
// (100000 units, cells of 5000) against casting the same ray at every element and keeping the nearest hit. The
// "allocs" counter is the number of heap blocks (malloc, calloc, realloc, and so operator new) a warm cast takes.

#include "framework/core/SharedObject.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/RayCastResult.h"
#include "framework/physics/Simple/PhysicsElement_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_Box_Simple.h"
#include "framework/physics/Simple/PhysicsWorld_Simple.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <random>
#include <vector>

// Every heap block of the program passes here.
namespace
{
std::atomic<size_t> HeapBlocks{0};
}
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* malloc(size_t size) noexcept
{
    HeapBlocks.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) noexcept
{
    HeapBlocks.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, size_t size) noexcept
{
    HeapBlocks.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}

namespace
{
struct CScene
{
    CSmartPointer<CPhysicsWorld_Simple> World{
        new CPhysicsWorld_Simple(CIndexedString(CString("bench"), CIndexedString::NoNumber))};
    std::vector<CSmartPointer<CPhysicsElementBase>> Elements;
    std::vector<C3DVector> RayStarts;

    explicit CScene(int count)
    {
        std::mt19937 random(42);
        std::uniform_real_distribution<float> position(-49000.0f, 49000.0f);
        std::uniform_real_distribution<float> size(20.0f, 400.0f);
        for (int i = 0; i < count; ++i)
        {
            CSmartPointer<CPhysicsElementBase> element(new CPhysicsElement_Simple);
            element->AddPrimitive(*new CPhysicsPrimitive_Box_Simple(
                C3DBox(C3DVector(0, 0, 0), C3DVector(size(random), size(random), 200.0f))));
            element->SetPosition(C3DVector(position(random), position(random), 0.0f));
            World->AddElement(*element);
            Elements.push_back(element);
        }
        for (int i = 0; i < 64; ++i)
            RayStarts.emplace_back(position(random), position(random), 100.0f);
    }
};

// A short ray: 1500 units, about a third of a cell.
C3DVector RayEnd(const C3DVector& start)
{
    return start + C3DVector(1200.0f, 900.0f, 0.0f);
}
} // namespace

static void WorldNearestHitCast(benchmark::State& state)
{
    size_t const beforeScene = HeapBlocks.load();
    CScene const scene(static_cast<int>(state.range(0)));
    // Shows the counter at work: building the scene takes blocks.
    state.counters["scene_blocks"] = static_cast<double>(HeapBlocks.load() - beforeScene);
    size_t ray = 0;
    CRayCastResult result;
    // Warm: the thread's pad exists.
    CPhysicsRay_Line3D first(scene.RayStarts[0], RayEnd(scene.RayStarts[0]));
    scene.World->RayCast(first, result);
    size_t const before = HeapBlocks.load();
    for (auto _ : state)
    {
        C3DVector const& start = scene.RayStarts[ray++ % scene.RayStarts.size()];
        CPhysicsRay_Line3D line(start, RayEnd(start));
        benchmark::DoNotOptimize(scene.World->RayCast(line, result));
    }
    state.counters["allocs"] = static_cast<double>(HeapBlocks.load() - before);
}
BENCHMARK(WorldNearestHitCast)->Arg(1000)->Arg(10000);

static void EveryElementNearestHitCast(benchmark::State& state)
{
    CScene const scene(static_cast<int>(state.range(0)));
    size_t ray = 0;
    for (auto _ : state)
    {
        C3DVector const& start = scene.RayStarts[ray++ % scene.RayStarts.size()];
        CPhysicsRay_Line3D line(start, RayEnd(start));
        CRayCastResult nearest;
        bool hit = false;
        for (auto const& element : scene.Elements)
        {
            CRayCastResult candidate;
            if (element->RayCast(line, candidate) && (!hit || candidate.HitTime < nearest.HitTime))
            {
                nearest = candidate;
                hit = true;
            }
        }
        benchmark::DoNotOptimize(hit);
        benchmark::DoNotOptimize(nearest.HitTime);
    }
}
BENCHMARK(EveryElementNearestHitCast)->Arg(1000)->Arg(10000);
