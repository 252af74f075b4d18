// The grid partition's box, radius and ray queries against brute force over every element, on the world's default
// grid (20 x 20 boxes of 1000) with elements spread over it.

#include "framework/core/SharedObject.h"
#include "framework/datastructures/ObjectGridPartition.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/physics/Simple/PhysicsElement_Simple.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/RayCastResult.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace
{
// An element that is nothing but its bounds: the ray is tested against the box alone, which keeps
// the cost per element small beside the cost of finding it.
class CBenchElement : public CPhysicsElement_Simple
{
public:
    explicit CBenchElement(C3DBox const& bounds) { WorldBounds = bounds; }
    bool RayCast(CPhysicsRayBase& ray, CRayCastResult& result) const override
    {
        C3DVector normal;
        float time;
        // On a miss the result is left untouched; time and normal are read only after a hit.
        if (!WorldBounds.LineIntersection(ray.WorldStart, ray.WorldEnd, C3DVector(), time, normal))
            return false;
        result.HitTime = time;
        result.HitNormal = normal;
        return true;
    }
};

using CGrid = CObjectGridPartition2D<CPhysicsElementBase>;
using CResults = CSpatialSearchResults<CPhysicsElementBase>;

// A populated grid. Handles and Elements run in parallel, and since Grid is declared first it is
// destroyed after both.
struct CScene
{
    CGrid Grid{C2DVector(-10000, -10000), 20000.0f, 20000.0f, 1000.0f};
    std::vector<CSmartPointer<CBenchElement>> Elements;
    std::vector<std::unique_ptr<CSpatialPartionerHandle<CPhysicsElementBase>>> Handles;

    explicit CScene(int count)
    {
        // The fixed seed gives the grid query and its brute-force peer the same elements for the
        // same count.
        std::mt19937 random(42);
        // The largest minimum, 9800, plus the largest size, 100, gives 9900, so every element lies
        // inside the grid, which ends at 10000.
        std::uniform_real_distribution<float> position(-9900.0f, 9800.0f);
        std::uniform_real_distribution<float> size(5.0f, 100.0f);
        for (int i = 0; i < count; ++i)
        {
            C3DVector const min(position(random), position(random), 0.0f);
            C3DVector const extent(size(random), size(random), 10.0f);
            Elements.emplace_back(new CBenchElement(C3DBox(min, min + extent)));
            Handles.emplace_back(Grid.AddElement(*Elements.back()));
        }
    }
    ~CScene()
    {
        // This runs before any member is destroyed, so the grid, the elements and the handles are
        // all still alive when each element is taken out.
        for (auto& handle : Handles)
            Grid.RemoveElement(*handle);
    }
};

// The box overlaps three columns (from -2000 to 1000) and two rows (from -1000 to 1000), so 6 of
// the 400 grid boxes.
C3DBox const QueryBox(C3DVector(-1200, -800, 0), C3DVector(300, 900, 10));
C3DVector const Centre(500, -300, 0);
// The circle spans -400 to 1400 in X and -1200 to 600 in Y, so the square around it overlaps 3 x 3
// grid boxes.
float const Radius = 900.0f;
// A ray of the given length from a fixed start, heading up and to the right.
C3DVector const RayStart(-6000, -5500, 5);
C3DVector RayEnd(benchmark::State const& state)
{
    float const length = static_cast<float>(state.range(1));
    // (0.8, 0.6) has length 1, so the argument is the true length: 1500 ends at (-4800, -4600) and
    // 13000 at (4400, 2300), both inside the grid. Z stays at 5, halfway up the elements.
    return RayStart + C3DVector(0.8f, 0.6f, 0.0f) * length;
}
} // namespace

// Runs one grid query per iteration over a fresh pad.
template <typename Query> void RunGridQuery(benchmark::State& state, Query query)
{
    CScene const scene(static_cast<int>(state.range(0)));
    CMemScratchPad pad(1 << 20);
    for (auto _ : state)
    {
        // The results are built over the pad, so it is reset before they are made, and they go out
        // of scope before the next reset. Without it, iterations would pile up in the 1 MiB.
        pad.Reset();
        CResults results(pad);
        benchmark::DoNotOptimize(query(scene.Grid, results));
    }
}

// Tests every element's bounds.
template <typename Keep> void RunBruteForce(benchmark::State& state, Keep keep)
{
    CScene const scene(static_cast<int>(state.range(0)));
    std::vector<CPhysicsElementBase*> found;
    for (auto _ : state)
    {
        // Clearing keeps the capacity, so after the first iteration the vector need not grow
        // again.
        found.clear();
        for (auto const& element : scene.Elements)
            if (keep(element->GetBounds()))
                found.push_back(element.Get());
        benchmark::DoNotOptimize(found.data());
    }
}

static void GridBoxQuery(benchmark::State& state)
{
    RunGridQuery(state, [](CGrid const& grid, CResults& results) { return grid.GetElementsInBox(QueryBox, results); });
}
BENCHMARK(GridBoxQuery)->Arg(1000)->Arg(10000);

static void GridBoxQueryBruteForce(benchmark::State& state)
{
    RunBruteForce(state, [](C3DBox const& b) {
        // Only X and Y are compared, and touching counts as overlap: an element whose Min.X is
        // exactly 300 is kept.
        return !(QueryBox.Max.X < b.Min.X) && !(QueryBox.Min.X > b.Max.X) && !(QueryBox.Max.Y < b.Min.Y) &&
               !(QueryBox.Min.Y > b.Max.Y);
    });
}
BENCHMARK(GridBoxQueryBruteForce)->Arg(1000)->Arg(10000);

static void GridRadiusQuery(benchmark::State& state)
{
    RunGridQuery(state, [](CGrid const& grid, CResults& results) {
        return grid.GetElementsInRadius(Centre, Radius, results);
    });
}
BENCHMARK(GridRadiusQuery)->Arg(1000)->Arg(10000);

static void GridRadiusQueryBruteForce(benchmark::State& state)
{
    RunBruteForce(state, [](C3DBox const& b) {
        // The element is treated as a circle, and squares are compared to avoid a root. With a
        // bounding radius of 50, reach is 950: an offset of (900, 300) gives 900,000 against
        // 902,500 and is kept, while (950, 0) only touches and is dropped.
        float const reach = Radius + b.GetBoundingRadius();
        float const dx = b.Centre.X - Centre.X, dy = b.Centre.Y - Centre.Y;
        return reach * reach > dx * dx + dy * dy;
    });
}
BENCHMARK(GridRadiusQueryBruteForce)->Arg(1000)->Arg(10000);

static void GridRayCast(benchmark::State& state)
{
    C3DVector const end = RayEnd(state);
    // Capturing end by reference is fine because the query runs only inside this call.
    RunGridQuery(state, [&end](CGrid const& grid, CResults& results) { return grid.RayCast(RayStart, end, results); });
}
// Elements, ray length: a short ray stays in a few boxes, a long diagonal one visits a quarter of the grid.
BENCHMARK(GridRayCast)->Args({1000, 1500})->Args({10000, 1500})->Args({1000, 13000})->Args({10000, 13000});

static void GridRayCastBruteForce(benchmark::State& state)
{
    CScene const scene(static_cast<int>(state.range(0)));
    CPhysicsRay_Line3D ray(RayStart, RayEnd(state));
    std::vector<std::pair<float, CPhysicsElementBase*>> hits;
    for (auto _ : state)
    {
        hits.clear();
        for (auto const& element : scene.Elements)
        {
            // A new result for each element, so nothing carries over from an earlier hit.
            CRayCastResult result;
            if (element->RayCast(ray, result))
                hits.emplace_back(result.HitTime, element.Get());
        }
        // Earliest hit first; hits at equal times keep the order of the elements.
        std::stable_sort(hits.begin(), hits.end(),
                         [](auto const& a, auto const& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(GridRayCastBruteForce)->Args({1000, 1500})->Args({10000, 1500})->Args({1000, 13000})->Args({10000, 13000});
