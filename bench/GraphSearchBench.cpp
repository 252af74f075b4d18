// The navigation searches against textbook searches on std::priority_queue (lazy deletion, the same heuristic), run to
// their end corner to corner over a 128 x 128 four-connected grid with a tenth of its cells walled off; the boundary
// tree's ray cast against a loop over all 4,096 boundary edges; and one path planner update (a slice of 100 cycles of
// its A* search over the same grid as path data) against 100 bare cycles of the same search, which it should stay
// within 1.1 times of. "allocs" counts the heap blocks the planner's warm slices take: none. Each pair runs in the
// same process.

#include "framework/AI/pathfinding/GraphSearch.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/components/ObjectComponent_PathPlanner.h"
#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "support/TempWorkingFolder.h"

#include "HeapBlockCounter.h"
#include "QuietStdout.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <utility>
#include <vector>

namespace
{
// Cell (x, y) is node y * Side + x, so the indices run from 0 to 16,383 and the far corner (127,
// 127) is the last one.
const int Side = 128;
const float Spacing = 10.0f;

// The search grid and its two end nodes. Nodes are all added before the first edge, because edges
// name their ends by index.
struct CGridGraph
{
    CNavigationGraph Graph;
    int Source = 0;
    int Target = Side * Side - 1;

    CGridGraph()
    {
        // The fixed seed gives the same walls on every run, so timings can be compared between
        // runs.
        std::mt19937 random(7);
        std::vector<bool> wall(Side * Side, false);
        // Draws may hit the same cell twice, so the 1,638 draws wall off at most that many cells.
        for (int i = 0; i < Side * Side / 10; ++i)
            wall[random() % (Side * Side)] = true;
        // A walled cell gets no edges, so a wall on either corner would leave no route at all.
        wall[Source] = wall[Target] = false;
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x)
            {
                // Walled cells get a node too. Skipping them would shift the later indices and
                // break the y * Side + x rule.
                CNavigationGraphNode node;
                node.Position = C3DVector(x * Spacing, y * Spacing, 0);
                Graph.AddNode(node);
            }
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x)
                for (const auto& step : steps)
                {
                    const int nx = x + step[0], ny = y + step[1];
                    // The range tests must come before the wall lookups: at x = 0 the step to the
                    // left gives nx = -1, which must not reach the vector.
                    if (nx < 0 || ny < 0 || nx >= Side || ny >= Side || wall[y * Side + x] || wall[ny * Side + nx])
                        continue;
                    // This adds one direction only; the way back is added when the loops reach the
                    // neighbour. The cost equals the distance between the two positions, so a
                    // Manhattan distance cannot exceed the cost of a route.
                    Graph.AddEdge(CGraphEdge(y * Side + x, ny * Side + nx, Spacing));
                }
    }
};

const CGridGraph& Grid()
{
    // Built on the first call and then shared read-only, so the searches compared here see the
    // same graph.
    static const CGridGraph grid;
    return grid;
}

float Estimate(const CNavigationGraph& graph, int node, int target, bool astar)
{
    // With a zero estimate the key is just the cost so far, which turns the A* search into
    // Dijkstra's.
    return astar ? CTargetCostHeuristic_Manhattan2D::Calculate(graph, node, target) : 0.0f;
}

// The textbook search: a binary heap of (key, node) pairs with stale entries skipped when popped.
float TextbookSearch(const CNavigationGraph& graph, int source, int target, bool astar)
{
    const size_t count = graph.GetNumNodes();
    std::vector<float> cost(count, std::numeric_limits<float>::infinity());
    std::vector<int> parent(count, -1);
    std::vector<bool> closed(count, false);
    using Entry = std::pair<float, int>;
    // std::greater puts the smallest key on top. Pairs with equal keys are ordered by node index.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    cost[source] = 0.0f;
    open.push({Estimate(graph, source, target, astar), source});
    while (!open.empty())
    {
        const int node = open.top().second;
        open.pop();
        // A node is pushed again for each cheaper route instead of having its key lowered in the
        // heap. The first pop closes it, and the entries left over are dropped here.
        if (closed[node])
            continue;
        closed[node] = true;
        // The search ends when the target is popped, not when it is first reached, since a cheaper
        // route to it may still be waiting in the queue.
        if (node == target)
            return cost[node];
        for (const CGraphEdge& edge : graph.GetEdges(node))
        {
            // For example, the source has cost 0, so a neighbour over an edge of 10 gets g = 10,
            // beats infinity and is pushed with the key 10 plus its estimate.
            const float g = cost[node] + edge.Cost;
            if (g < cost[edge.To])
            {
                cost[edge.To] = g;
                parent[edge.To] = node;
                open.push({g + Estimate(graph, edge.To, target, astar), static_cast<int>(edge.To)});
            }
        }
    }
    // The queue ran dry before the target was reached. Edge costs here are positive, so -1 cannot
    // be mistaken for a route's cost.
    return -1.0f;
}

template <class SearchT>
void RunSearch(benchmark::State& state)
{
    const CGridGraph& grid = Grid();
    for (auto _ : state)
    {
        // Construction and initialisation are timed on purpose: the textbook search also sets up
        // its arrays and queue in each call.
        SearchT search(grid.Graph, grid.Source, grid.Target);
        search.Initialise();
        int result = GraphSearch_Searching;
        while (result == GraphSearch_Searching)
            result = search.Cycle();
        benchmark::DoNotOptimize(result);
        // Reading the target's cost makes the result of the search count as used, so the work
        // cannot be optimised away.
        benchmark::DoNotOptimize(search.GetCostToNode()[grid.Target]);
    }
}

void BM_AStarCycles(benchmark::State& state)
{
    RunSearch<CNavigationSearch_AStar>(state);
}
void BM_AStarTextbook(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TextbookSearch(Grid().Graph, Grid().Source, Grid().Target, true));
}
void BM_DijkstraCycles(benchmark::State& state)
{
    RunSearch<CNavigationSearch_Dijkstra>(state);
}
void BM_DijkstraTextbook(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TextbookSearch(Grid().Graph, Grid().Source, Grid().Target, false));
}

// 4,096 short walls on a 64 x 64 lattice over 6400 x 6400, turned at random, and 512 casts of up to 300 units.
struct CWalls
{
    CResourceObject_PathData Data{CString("bench")};
    std::vector<std::pair<C3DVector, C3DVector>> Casts;

    CWalls()
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
        std::uniform_real_distribution<float> place(0.0f, 6400.0f);
        std::uniform_real_distribution<float> reach(50.0f, 300.0f);
        // The bounds are set before the edges are added, and the boundaries are finalised once
        // after the last edge. The benchmarks then only query the data.
        Data.Initialise(C3DBox(C3DVector(0, 0, 0), C3DVector(6400, 6400, 0)), 200);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                const float a = angle(random);
                const C3DVector centre(x * 100.0f + 50.0f, y * 100.0f + 50.0f, 0);
                // Half a wall is 20 units long, so a wall spans 40 and stays inside its own
                // 100-unit cell. The first one, centred on (50, 50), keeps between 30 and 70 on
                // both axes, so walls never touch.
                const C3DVector half(std::cos(a) * 20.0f, std::sin(a) * 20.0f, 0);
                // The third vector is the wall's direction turned by 90 degrees; it has a length
                // of 20, not 1.
                Data.AddBoundaryEdge(centre - half, centre + half, C3DVector(-half.Y, half.X, 0));
            }
        Data.FinaliseBoundaries();
        for (int i = 0; i < 512; ++i)
        {
            const C3DVector start(place(random), place(random), 0);
            const float a = angle(random), length = reach(random);
            // The end is not clamped, so a cast starting near the border can leave the 6400
            // square.
            Casts.push_back({start, start + C3DVector(std::cos(a) * length, std::sin(a) * length, 0)});
        }
    }
};

const CWalls& Walls()
{
    static const CWalls walls;
    return walls;
}

void BM_BoundaryTreeRayCast(benchmark::State& state)
{
    // Fetched before the loop so that building the walls is not timed.
    const CWalls& walls = Walls();
    for (auto _ : state)
    {
        int hits = 0;
        for (const auto& cast : walls.Casts)
            hits += walls.Data.BoundaryRayCast(cast.first, cast.second, 20.0f, true) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}

void BM_BoundaryLoopRayCast(benchmark::State& state)
{
    const CWalls& walls = Walls();
    for (auto _ : state)
    {
        int hits = 0;
        for (const auto& cast : walls.Casts)
        {
            float t = 1.0f;
            // Only whether something was hit is counted, so the loop stops at the first edge hit
            // in list order, which need not be the nearest. A cast that misses tests every edge.
            for (const CBoundaryEdge& edge : walls.Data.GetBoundaryEdges())
                if (edge.RayCast(cast.first, cast.second, 20.0f, t))
                {
                    ++hits;
                    break;
                }
        }
        benchmark::DoNotOptimize(hits);
    }
}
// The grid as path data, served by a pathing system to a planner on an object just before the source corner.
struct CPlannerOnGrid
{
    CPlannerOnGrid()
    {
        quiet.Silence();
        game = NewTestFramework();
        pathing = new CGameComponent_PathingSystem(CIndexedString(CString("Pathing"), CIndexedString::NoNumber));
        game->AddGameComponent(*pathing, CGameComponent::eScopeGame);
        data = new CResourceObject_PathData(CString("grid.pth"));
        // far is 1280 and the last node lies at 1270. The margin of 100 on each side also takes in
        // the mover at (-5, -5).
        const float far = Side * Spacing;
        data->Initialise(C3DBox(C3DVector(-100, -100, -100), C3DVector(far + 100, far + 100, 100)), 100.0f);
        const CNavigationGraph& graph = Grid().Graph;
        // Nodes are copied in index order, so the edges below can be copied unchanged and still
        // join the same cells.
        for (const CNavigationGraphNode& node : graph.Nodes)
            data->AddNode(node.Position);
        for (unsigned int from = 0; from < graph.GetNumNodes(); ++from)
            for (const CGraphEdge& edge : graph.GetEdges(from))
                data->AddEdge(edge);
        data->SetMaxEdgeLength(Spacing);
        data->FinaliseBoundaries();
        pathing->SetPathData(data.Get());
        owner = new CWorldObject(CIndexedString(CString("mover"), CIndexedString::NoNumber));
        // The nearest node is node 0, about 7.1 units away, against 15.8 for the next ones. It is
        // the bare search's source, and it is never walled.
        owner->SetPosition(C3DVector(-5, -5, 0));
        planner = new CObjectComponent_PathPlanner(CIndexedString(CString("planner"), CIndexedString::NoNumber));
        owner->AddObjectComponent(*planner, true);
        planner->ResetPlanner();
        quiet.Restore();
    }
    ~CPlannerOnGrid()
    {
        // The owner goes first, while the game still exists, and the reference to the path data is
        // dropped before the game is deleted. The folder and the output guard are declared first,
        // so they outlive all of this.
        quiet.Silence();
        delete owner;
        data = nullptr;
        delete game;
    }
    void Start() { planner->StartSearch(Grid().Graph.Nodes[static_cast<size_t>(Grid().Target)].Position); }

    CTempWorkingFolder folder;
    CQuietStdout quiet;
    CGameFramework* game = nullptr;
    CGameComponent_PathingSystem* pathing = nullptr;
    CSmartPointer<CResourceObject_PathData> data;
    CWorldObject* owner = nullptr;
    CObjectComponent_PathPlanner* planner = nullptr;
};

// One planner update: 100 cycles of the running search; a finished search starts again untimed.
void BM_PlannerSlice(benchmark::State& state)
{
    CPlannerOnGrid setup;
    CObjectComponent_PathPlanner& planner = *setup.planner;
    // The first search is started and updated once before counting, so what the planner allocates
    // on first use is not charged to the timed slices.
    setup.Start();
    planner.Update(0.0f);
    size_t blocks = 0;
    for (auto _ : state)
    {
        const size_t before = HeapBlocks;
        planner.Update(0.0f);
        // The difference is taken around the update alone, so blocks taken by restarting a search
        // are left out.
        blocks += HeapBlocks - before;
        if (planner.GetStatus() != CObjectComponent_PathPlanner::Status_Searching)
        {
            state.PauseTiming();
            setup.Start();
            state.ResumeTiming();
        }
    }
    // This is the total over all iterations, not an average, so even a single block shows.
    state.counters["allocs"] = static_cast<double>(blocks);
}

// The same search's 100 bare cycles.
void BM_PlannerSliceBareCycles(benchmark::State& state)
{
    const CGridGraph& grid = Grid();
    CNavigationSearch_AStar search(grid.Graph, grid.Source, grid.Target);
    search.Initialise();
    for (auto _ : state)
    {
        int result = GraphSearch_Searching;
        // The limit is the planner's own constant, which keeps both slices the same size. The
        // slice that finishes the search stops early.
        for (int i = 0; i < CObjectComponent_PathPlanner::DefaultCyclesPerFrame && result == GraphSearch_Searching; ++i)
            result = search.Cycle();
        benchmark::DoNotOptimize(result);
        if (result != GraphSearch_Searching)
        {
            state.PauseTiming();
            // The search object is reused, so its construction stays outside the measurement.
            search.Restart(grid.Source, grid.Target);
            state.ResumeTiming();
        }
    }
}
} // namespace

BENCHMARK(BM_PlannerSlice);
BENCHMARK(BM_PlannerSliceBareCycles);
BENCHMARK(BM_AStarCycles);
BENCHMARK(BM_AStarTextbook);
BENCHMARK(BM_DijkstraCycles);
BENCHMARK(BM_DijkstraTextbook);
BENCHMARK(BM_BoundaryTreeRayCast);
BENCHMARK(BM_BoundaryLoopRayCast);
