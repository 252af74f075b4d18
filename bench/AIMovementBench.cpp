// One frame of 256 walkers, each with its own planner, a planned path across a crowd and biped avoidance (goto and
// steering modifiers): one go-to goal update each. The avoidance modifiers find their neighbours in the avoidance
// world's grid; the peer hands them a plain list of every mover to scan instead. The grid's frame should take at most
// half the scan's. The crowd is packed 120 apart (it fits in one of the grid's 1000-wide cells, and 65 walkers are
// detouring) or spread 400 apart (over 4 x 4 cells, out of each other's reach). Positions and targets hold still, so
// no goal replans; "allocs" counts the heap blocks the timed, warm frames take: none. All run in the same process.
// "gridBoxes" is the number of boxes of the avoidance world's grid, and "inReach" the mean number of movers within a
// walker's neighbour query (its speed plus their bounding radii), which a query of a one-box grid still finds by
// testing every mover in that box.

#include "framework/AI/goals/AIAvoidance.h"
#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/AI/goals/AIGotoModifier_BipedAvoidance.h"
#include "framework/AI/goals/AISteeringModifier_BipedAvoidance.h"
#include "framework/AI/pathfinding/DynamicAvoidanceWorld.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_DynamicAvoidanceObstacle.h"
#include "framework/components/ObjectComponent_PathPlanner.h"
#include "framework/core/World.h"
#include "framework/datastructures/ObjectGridPartition.h"
#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "support/TempWorkingFolder.h"

#include "HeapBlockCounter.h"
#include "QuietStdout.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace
{
constexpr int Side = 16;
constexpr int Walkers = Side * Side;
constexpr int NodesPerSide = 15;
constexpr float Frame = 1.0f / 30.0f;

CIndexedString Named(const char* text)
{
    return CIndexedString(CString(text), CIndexedString::NoNumber);
}

// The steering modifier's neighbours from the same plain list.
class CListSteering : public CAISteeringModifier_BipedAvoidance
{
public:
    explicit CListSteering(const std::vector<CWorldObjectBase*>& movers)
        : CAISteeringModifier_BipedAvoidance(Named("steer")), Movers(movers)
    {
    }

protected:
    void GetConvergingObstacles(const CDynamicAvoidanceWorld&, const CWorldObjectBase& object,
                                std::vector<CWorldObjectBase*>& obstacles) override
    {
        CAIGotoModifier_BipedAvoidance::GetConvergingObstacles(Movers, object, obstacles);
    }

private:
    const std::vector<CWorldObjectBase*>& Movers;
};

// A lattice of 16 x 16 walkers "spacing" apart under a 15 x 15 four-connected node grid of the same span, each bound
// for its mirror image through the centre at its own speed, so that they meet in the middle.
struct CCrowd
{
    CCrowd(bool scan, float spacing)
    {
        const float nodeSpacing = spacing * (Side - 1) / (NodesPerSide - 1);
        quiet.Silence();
        game = NewTestFramework();
        world = new CWorld;
        game->SetCurrentWorld(world);
        pathing = new CGameComponent_PathingSystem(Named("Pathing"));
        game->AddGameComponent(*pathing, CGameComponent::eScopeGame);
        data = new CResourceObject_PathData(CString("crowd.pth"));
        const float half = (NodesPerSide - 1) * nodeSpacing * 0.5f;
        data->Initialise(C3DBox(C3DVector(-half - 500, -half - 500, -100), C3DVector(half + 500, half + 500, 100)),
                         500.0f);
        for (int y = 0; y < NodesPerSide; ++y)
            for (int x = 0; x < NodesPerSide; ++x)
                data->AddNode(C3DVector(x * nodeSpacing - half, y * nodeSpacing - half, 0));
        for (int y = 0; y < NodesPerSide; ++y)
            for (int x = 0; x < NodesPerSide; ++x)
            {
                const unsigned int at = static_cast<unsigned int>(y * NodesPerSide + x);
                if (x + 1 < NodesPerSide)
                {
                    data->AddEdge(CGraphEdge(at, at + 1, nodeSpacing));
                    data->AddEdge(CGraphEdge(at + 1, at, nodeSpacing));
                }
                if (y + 1 < NodesPerSide)
                {
                    data->AddEdge(CGraphEdge(at, at + NodesPerSide, nodeSpacing));
                    data->AddEdge(CGraphEdge(at + NodesPerSide, at, nodeSpacing));
                }
            }
        data->SetMaxEdgeLength(nodeSpacing);
        data->SetEntityRadius(5.0f);
        data->FinaliseBoundaries();
        pathing->SetPathData(data.Get());

        const float offset = (Side - 1) * spacing * 0.5f;
        for (int i = 0; i < Walkers; ++i)
        {
            auto* object = new CWorldObject(Named("walker"));
            const C3DVector at((i % Side) * spacing - offset, (i / Side) * spacing - offset, 0);
            object->SetPosition(at);
            world->AddObject(*object, true);
            auto* physics = new CObjectComponent_BipedPhysics(Named("physics"));
            object->AddObjectComponent(*physics, true);
            bodies.push_back(physics);
            // The measured velocity the avoidance reads: toward the target, 60 to 150 per second.
            physics->SetCurrentVelocity((-at - at).GetUnitOrZero() * (60.0f + static_cast<float>(i % 7) * 15.0f));
            auto* planner = new CObjectComponent_PathPlanner(Named("planner"));
            object->AddObjectComponent(*planner, true);
            auto* brain = new CObjectComponent_AIBrain(Named("brain"));
            auto* gotoModifier = new CAIGotoModifier_BipedAvoidance(Named("goto"));
            if (scan)
                gotoModifier->SetMoverList(&movers);
            brain->GotoModifier = gotoModifier;
            brain->SteeringModifier =
                scan ? new CListSteering(movers) : new CAISteeringModifier_BipedAvoidance(Named("steer"));
            object->AddObjectComponent(*brain, true);
            object->AddObjectComponent(*new CObjectComponent_DynamicAvoidanceObstacle(Named("obstacle")), true);
            object->CalculateBounds();
            auto* goal = new CAIGoal_GotoPosition(Named("goto"), -at);
            goal->SetOwner(brain);
            brain->SetGoal(goal);
            movers.push_back(object);
            brains.push_back(brain);
            goals.push_back(goal);
            planners.push_back(planner);
        }
        // The avoidance world is made once the objects are in, over the world's bounds, as the world's activation
        // does.
        world->CalculateBounds();
        game->OnWorldPostActivate(*world);
        CDynamicAvoidanceWorld* avoidance = pathing->GetDynamicAvoidanceWorld(*world);
        for (size_t i = 0; i < movers.size(); ++i)
        {
            if (avoidance)
                avoidance->AddObject(*movers[i]);
            brains[i]->OnActivate();
            brains[i]->OnBeginPlay();
            goals[i]->OnActivate();
        }
        // Plan every path and take it over (bounded).
        for (int frame = 0; frame < 500 && !AllReady(); ++frame)
            for (size_t i = 0; i < goals.size(); ++i)
            {
                planners[i]->Update(Frame);
                goals[i]->Update(Frame);
            }
        quiet.Restore();
    }
    ~CCrowd()
    {
        quiet.Silence();
        // The world and its objects die with the framework.
        data = nullptr;
        delete game;
    }
    bool AllReady() const
    {
        for (const CAIGoal_GotoPosition* goal : goals)
            if (!goal->IsPathReady())
                return false;
        return true;
    }
    void RunFrame()
    {
        for (CAIGoal_GotoPosition* goal : goals)
            benchmark::DoNotOptimize(goal->Update(Frame));
        // The avoidance pushes the goals queued, which the walkers' physics step (not measured here) would take.
        for (CObjectComponent_BipedPhysics* body : bodies)
            body->ClearInstantaneousForces();
    }

    CTempWorkingFolder folder;
    CQuietStdout quiet;
    CGameFramework* game = nullptr;
    CWorld* world = nullptr;
    CGameComponent_PathingSystem* pathing = nullptr;
    CSmartPointer<CResourceObject_PathData> data;
    std::vector<CWorldObjectBase*> movers;
    std::vector<CObjectComponent_AIBrain*> brains;
    std::vector<CAIGoal_GotoPosition*> goals;
    std::vector<CObjectComponent_BipedPhysics*> bodies;
    std::vector<CObjectComponent_PathPlanner*> planners;
};

void RunFrames(benchmark::State& state, bool scan)
{
    CCrowd crowd(scan, static_cast<float>(state.range(0)));
    if (!crowd.AllReady())
    {
        state.SkipWithError("not every walker has a path");
        return;
    }
    // Warm: the scratch lists have grown to their size.
    for (int i = 0; i < 10; ++i)
        crowd.RunFrame();
    const size_t before = HeapBlocks;
    for (auto _ : state)
        crowd.RunFrame();
    state.counters["allocs"] = static_cast<double>(HeapBlocks - before);
    size_t detours = 0;
    for (CObjectComponent_AIBrain* brain : crowd.brains)
        if (static_cast<CAIGotoModifier_BipedAvoidance*>(brain->GotoModifier.Get())->GetAvoidanceTimer() > 0.0f)
            ++detours;
    state.counters["detouring"] = static_cast<double>(detours);

    const CDynamicAvoidanceWorld* avoidance = crowd.pathing->GetDynamicAvoidanceWorld(*crowd.world);
    const CObjectGridPartition2D<CWorldObjectBase>* grid = avoidance ? avoidance->GetGrid() : nullptr;
    state.counters["gridBoxes"] = grid ? static_cast<double>(grid->NumBoxesX * grid->NumBoxesY) : 0.0;
    std::vector<CWorldObjectBase*> found;
    size_t inReach = 0;
    for (CWorldObjectBase* mover : crowd.movers)
    {
        AIAvoidance::ObjectsInRadius(crowd.movers, mover->GetPosition(),
                                     AIAvoidance::MeasuredVelocity(*mover).GetMagnitude(), found);
        inReach += found.size();
    }
    state.counters["inReach"] = static_cast<double>(inReach) / static_cast<double>(crowd.movers.size());
}
} // namespace

static void GotoFrameAvoidanceWorld(benchmark::State& state)
{
    RunFrames(state, false);
}
// 120 apart: the crowd fits in a few of the avoidance world's 1000-wide cells; 400 apart it spreads over many.
BENCHMARK(GotoFrameAvoidanceWorld)->Arg(120)->Arg(400)->Unit(benchmark::kMicrosecond);

static void GotoFrameScanEveryMover(benchmark::State& state)
{
    RunFrames(state, true);
}
BENCHMARK(GotoFrameScanEveryMover)->Arg(120)->Arg(400)->Unit(benchmark::kMicrosecond);
