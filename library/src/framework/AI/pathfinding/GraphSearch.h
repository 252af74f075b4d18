#pragma once
// Time-sliced searches over a navigation graph: every Cycle settles one node. Dijkstra orders nodes by the cost so far,
// A* by the cost so far plus a planar Manhattan estimate to the target. Per-node state lives in arrays sized once per
// search, so cycling allocates nothing. The search tree names its edges by place (the node an edge leaves and its
// index in that node's list), never by address: a live graph changed between cycles may move its edges.

#include "framework/AI/pathfinding/IndexedPriorityQueue.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/core/SharedObject.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <vector>

enum EGraphSearchResult
{
    GraphSearch_Searching = 1,
    GraphSearch_TargetNotFound = 2,
    GraphSearch_TargetFound = 3,
};

// Draws short lines across a found path, facing the current camera.
void DrawGraphSearchPath(const std::vector<C3DVector>& positions);

class CTargetCostHeuristic_Manhattan2D
{
public:
    template <class GraphT>
    static float Calculate(const GraphT& graph, int node, int target)
    {
        const C3DVector& a = graph.Nodes[static_cast<size_t>(target)].Position;
        const C3DVector& b = graph.Nodes[static_cast<size_t>(node)].Position;
        return std::fabs(a.X - b.X) + std::fabs(a.Y - b.Y);
    }
};

// An edge of a search tree: the node it leaves and its index in that node's edge list; unset for a node not reached.
struct CSearchTreeEdge
{
    int From = -1;
    int Index = -1;

    bool IsSet() const { return From >= 0; }
};

template <class GraphT>
class CGraphSearch_DijkstraBase
{
public:
    using Edge = typename std::decay<decltype(std::declval<GraphT>().Edges[0][0])>::type;

    CGraphSearch_DijkstraBase(const GraphT& graph, int source, int target)
        : ShortestPathTree(graph.GetNumNodes()), SearchFrontier(graph.GetNumNodes()),
          CostToNode(graph.GetNumNodes(), 0.0f), Graph(&graph), Source(source), Target(target)
    {
    }
    virtual void Initialise() {}
    virtual ~CGraphSearch_DijkstraBase() = default;
    virtual void Restart(int source, int target)
    {
        Source = source;
        Target = target;
        // The graph may have grown or shrunk since the arrays were sized.
        const size_t count = Graph ? Graph->GetNumNodes() : 0;
        ShortestPathTree.assign(count, CSearchTreeEdge());
        SearchFrontier.assign(count, CSearchTreeEdge());
        CostToNode.assign(count, 0.0f);
        Initialise();
    }
    virtual int Cycle() = 0;

    // Node indices from the source to the target; the target alone when it was never reached, none without a graph
    // or a target. Into the caller's list, replacing what it held, so a kept one takes no block.
    void GetPathToTarget(std::vector<int>& path) const
    {
        path.clear();
        if (!Graph || Target < 0)
            return;
        path.push_back(Target);
        int node = Target;
        // Bounded: every step follows a tree edge and a path visits a node at most once more than the source.
        for (size_t steps = 0; node != Source && steps <= ShortestPathTree.size(); ++steps)
        {
            if (static_cast<size_t>(node) >= ShortestPathTree.size() || !ShortestPathTree[node].IsSet())
                break;
            node = ShortestPathTree[node].From;
            path.push_back(node);
        }
        std::reverse(path.begin(), path.end());
    }
    std::list<int> GetPathToTarget() const
    {
        std::vector<int> path;
        GetPathToTarget(path);
        return std::list<int>(path.begin(), path.end());
    }

    void DebugRender() const
    {
        if (!Graph)
            return;
        std::vector<int> nodes;
        GetPathToTarget(nodes);
        std::vector<C3DVector> positions;
        for (int node : nodes)
            if (node >= 0 && static_cast<unsigned int>(node) < Graph->GetNumNodes() && Graph->Nodes[node].Index != -1)
                positions.push_back(Graph->Nodes[node].Position);
        DrawGraphSearchPath(positions);
    }

    const std::vector<float>& GetCostToNode() const { return CostToNode; }
    const std::vector<CSearchTreeEdge>& GetShortestPathTree() const { return ShortestPathTree; }
    // The graph's edge that took the search to the node, as the graph holds it now; null when there is none, or the
    // graph no longer has it there.
    const Edge* GetTreeEdge(int node) const
    {
        if (!Graph || node < 0 || static_cast<size_t>(node) >= ShortestPathTree.size())
            return nullptr;
        const CSearchTreeEdge& place = ShortestPathTree[static_cast<size_t>(node)];
        if (!place.IsSet())
            return nullptr;
        const std::vector<Edge>& edges = Graph->GetEdges(static_cast<unsigned int>(place.From));
        return static_cast<size_t>(place.Index) < edges.size() ? &edges[static_cast<size_t>(place.Index)] : nullptr;
    }
    int GetSource() const { return Source; }
    int GetTarget() const { return Target; }

protected:
    // Empties the queue (made once, then reused) over the graph's node count, keyed by the given array, and queues
    // the source.
    void StartQueue(const std::vector<float>& keys)
    {
        const int count = Graph ? static_cast<int>(Graph->GetNumNodes()) : 0;
        if (Queue)
            Queue->Reset(keys, count);
        else
            Queue = std::make_unique<CIndexedPriorityQueue>(keys, count);
        Queue->Insert(Source);
    }

    // One settled node; estimates (A*) when given.
    template <class HeuristicT>
    int CycleWith(std::vector<float>* estimates)
    {
        if (!Queue || Queue->IsEmpty() || !Graph)
            return GraphSearch_TargetNotFound;
        const int node = Queue->Pop();
        if (node < 0 || static_cast<size_t>(node) >= ShortestPathTree.size())
            return GraphSearch_Searching;
        ShortestPathTree[node] = SearchFrontier[node];
        if (node == Target)
            return GraphSearch_TargetFound;
        const bool targetKnown = Target >= 0 && static_cast<unsigned int>(Target) < Graph->GetNumNodes();
        const std::vector<Edge>& edges = Graph->GetEdges(static_cast<unsigned int>(node));
        for (size_t index = 0; index < edges.size(); ++index)
        {
            const Edge& edge = edges[index];
            const CSearchTreeEdge place{node, static_cast<int>(index)};
            const unsigned int to = edge.To;
            // A node the arrays do not cover (the graph changed under the search) is skipped.
            if (!Graph->CheckNodeIndex(to) || to >= CostToNode.size())
                continue;
            const float g = CostToNode[node] + edge.Cost;
            const float f = (estimates && targetKnown)
                                ? g + HeuristicT::Calculate(*Graph, static_cast<int>(to), Target)
                                : g;
            if (!SearchFrontier[to].IsSet())
            {
                CostToNode[to] = g;
                if (estimates)
                    (*estimates)[to] = f;
                Queue->Insert(static_cast<int>(to));
                SearchFrontier[to] = place;
            }
            else if (g < CostToNode[to] && !ShortestPathTree[to].IsSet())
            {
                CostToNode[to] = g;
                if (estimates)
                    (*estimates)[to] = f;
                Queue->ChangePriority(static_cast<int>(to));
                SearchFrontier[to] = place;
            }
        }
        return GraphSearch_Searching;
    }

    std::vector<CSearchTreeEdge> ShortestPathTree;
    std::vector<CSearchTreeEdge> SearchFrontier;
    std::vector<float> CostToNode;
    CWeakPointer<const GraphT> Graph;
    int Source;
    int Target;
    std::unique_ptr<CIndexedPriorityQueue> Queue;
};

template <class GraphT>
class CGraphSearch_Dijkstra : public CGraphSearch_DijkstraBase<GraphT>
{
public:
    using Base = CGraphSearch_DijkstraBase<GraphT>;

    CGraphSearch_Dijkstra(const GraphT& graph, int source, int target) : Base(graph, source, target) {}
    // A finished search from the source over everything reachable: unreached nodes keep cost 0.
    CGraphSearch_Dijkstra(const GraphT& graph, int source) : Base(graph, source, -1)
    {
        Initialise();
        // Each cycle settles one queued node, and a node is queued at most twice (the source) or once.
        const size_t bound = 2 * static_cast<size_t>(graph.GetNumNodes()) + 2;
        for (size_t i = 0; i < bound && Cycle() == GraphSearch_Searching; ++i)
        {
        }
    }

    void Initialise() override { this->StartQueue(this->CostToNode); }
    int Cycle() override { return this->template CycleWith<CTargetCostHeuristic_Manhattan2D>(nullptr); }
};

template <class GraphT, class HeuristicT>
class CGraphSearch_AStar : public CGraphSearch_DijkstraBase<GraphT>
{
public:
    using Base = CGraphSearch_DijkstraBase<GraphT>;

    CGraphSearch_AStar(const GraphT& graph, int source, int target)
        : Base(graph, source, target), EstimatedTotalCost(graph.GetNumNodes(), 0.0f)
    {
    }

    void Initialise() override { this->StartQueue(EstimatedTotalCost); }
    // Estimates are not cleared: every queued node gets a fresh one before it is queued.
    void Restart(int source, int target) override
    {
        EstimatedTotalCost.resize(this->Graph ? this->Graph->GetNumNodes() : 0, 0.0f);
        Base::Restart(source, target);
    }
    int Cycle() override { return this->template CycleWith<HeuristicT>(&EstimatedTotalCost); }

    const std::vector<float>& GetEstimatedTotalCost() const { return EstimatedTotalCost; }

private:
    std::vector<float> EstimatedTotalCost;
};

extern template class CGraphSearch_DijkstraBase<CNavigationGraph>;
extern template class CGraphSearch_Dijkstra<CNavigationGraph>;
extern template class CGraphSearch_AStar<CNavigationGraph, CTargetCostHeuristic_Manhattan2D>;

using CNavigationSearch_Dijkstra = CGraphSearch_Dijkstra<CNavigationGraph>;
using CNavigationSearch_AStar = CGraphSearch_AStar<CNavigationGraph, CTargetCostHeuristic_Manhattan2D>;
