// One physics update of 100 and of 1,000 simple movers that fall onto a rolling heightmap floor and slide over it
// among crates, at the same density of bodies: the time per mover should not grow with the crowd. The peer runs the
// same movers in a collision world that hands every sweep all of its elements, the pair search the grid avoids.
// "allocs" counts the heap blocks (malloc, calloc, realloc, and so operator new) the updating thread takes in the
// timed, warm updates; the framework's own threads are not counted.

#include "components/SlidingMoversScene.h"
#include "support/TempWorkingFolder.h"

#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/game/GameFramework.h"
#include "framework/physics/Simple/PhysicsWorld_Simple.h"

#include "HeapBlockCounter.h"
#include "QuietStdout.h"

#include <benchmark/benchmark.h>

#include <cstddef>

namespace
{
// Every radius query answers with every element of the world.
class CEveryElementWorld : public CPhysicsWorld_Simple
{
public:
    CEveryElementWorld()
        : CPhysicsWorld_Simple(CIndexedString(CString("every"), CIndexedString::NoNumber), CSlidingMoversScene::Extent)
    {
    }
    unsigned int GetElementsInRadius(const C3DVector&, float,
                                     CSpatialSearchResults<CPhysicsElementBase>& results) const override
    {
        return GetAllElements(results);
    }
};

void RunUpdates(benchmark::State& state, bool everyElement)
{
    CTempWorkingFolder folder;
    CQuietStdout quiet;
    quiet.Silence();
    CGameFramework* game = NewTestFramework();
    CGameComponent* found = nullptr;
    game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem);
    auto* system = static_cast<CGameComponent_PhysicsSystem*>(found);
    system->WorldSize = CSlidingMoversScene::Extent;
    auto* world = new CWorld;
    game->ActivateWorld(world);
    if (everyElement)
        system->AddWorld(*new CEveryElementWorld, *world);
    quiet.Restore();
    const int movers = static_cast<int>(state.range(0));
    {
        CSlidingMoversScene scene(*world, *system, movers);
        // Two whole circles, so the timing starts from bodies already sliding. A body meeting more touches at once
        // than ever before is not rare in a long run; what keeps the count at 0 is the room bodies and their weak
        // listener lists take up front, not this warm-up.
        for (int i = 0; i < 260; ++i)
            scene.Step(1.0f / 30.0f);
        const size_t before = HeapBlocks;
        for (auto _ : state)
            scene.Step(1.0f / 30.0f);
        state.counters["allocs"] = static_cast<double>(HeapBlocks - before);
        state.counters["per_mover"] = benchmark::Counter(static_cast<double>(state.iterations()) * movers,
                                                         benchmark::Counter::kIsRate |
                                                             benchmark::Counter::kInvert);
    }
    quiet.Silence();
    delete game;
}
} // namespace

static void MoversUpdate(benchmark::State& state)
{
    RunUpdates(state, false);
}
BENCHMARK(MoversUpdate)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

static void MoversUpdateEveryElement(benchmark::State& state)
{
    RunUpdates(state, true);
}
BENCHMARK(MoversUpdateEveryElement)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
