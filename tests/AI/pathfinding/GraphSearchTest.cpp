// Time-sliced searches: results per cycle, paths, cheaper routes before and after settling, a graph back into the
// source, restarts (also after the graph changed), the finished Dijkstra form, queue overflow, bad indices and the
// debug lines across a found path.

#include "framework/AI/pathfinding/GraphSearch.h"

#include "Platform/opengles/ClientRenderer.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/core/ResourceObject.h"
#include "framework/graphics/SceneGraph.h"
#include "support/AllocationCounter.h"
#include "support/GLTestContext.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A small graph built node by node; positions only matter to A*'s estimate.
class GraphSearchTest : public ::testing::Test
{
protected:
    unsigned int Node(float x, float y)
    {
        CNavigationGraphNode node;
        node.Position = C3DVector(x, y, 0);
        return Graph.AddNode(node);
    }
    void Edge(unsigned int from, unsigned int to, float cost) { Graph.AddEdge(CGraphEdge(from, to, cost)); }

    // Cycles to the end, recording every result.
    static std::vector<int> Run(CGraphSearch_DijkstraBase<CNavigationGraph>& search)
    {
        std::vector<int> results;
        for (int i = 0; i < 1000; ++i)
        {
            results.push_back(search.Cycle());
            if (results.back() != GraphSearch_Searching)
                break;
        }
        return results;
    }

    template <class SearchT>
    std::unique_ptr<SearchT> Start(int source, int target)
    {
        auto search = std::make_unique<SearchT>(Graph, source, target);
        search->Initialise();
        return search;
    }

    CNavigationGraph Graph;
};

using Searches = ::testing::Types<CNavigationSearch_Dijkstra, CNavigationSearch_AStar>;
template <class SearchT>
class EachGraphSearch : public GraphSearchTest
{
};
TYPED_TEST_SUITE(EachGraphSearch, Searches);
} // namespace

TYPED_TEST(EachGraphSearch, SourceAsTargetIsFoundAtTheFirstCycle)
{
    this->Node(0, 0);
    this->Node(10, 0);
    this->Edge(0, 1, 1);
    auto search = this->template Start<TypeParam>(0, 0);
    EXPECT_EQ(search->Cycle(), GraphSearch_TargetFound);
    EXPECT_EQ(search->GetPathToTarget(), std::list<int>{0});
}

TYPED_TEST(EachGraphSearch, AnUnreachableTargetSearchesUntilTheReachableNodesAreSettled)
{
    for (int i = 0; i < 4; ++i)
        this->Node(10.0f * i, 0);
    this->Edge(0, 1, 1);
    this->Edge(1, 2, 1);
    this->Edge(3, 0, 1);
    auto search = this->template Start<TypeParam>(0, 3);
    EXPECT_EQ(this->Run(*search), (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(search->GetPathToTarget(), std::list<int>{3});
}

TYPED_TEST(EachGraphSearch, ACheaperRouteWinsOnlyBeforeTheNodeIsSettled)
{
    // 0 -> 1 costs 10 directly and 2 through node 2; node 3 is settled at 3 before 4 -> 3 (total 5 - 4) is seen.
    this->Node(0, 0);  // 0
    this->Node(10, 0); // 1
    this->Node(5, 0);  // 2
    this->Node(0, 5);  // 3
    this->Node(0, 4);  // 4
    this->Edge(0, 1, 10);
    this->Edge(0, 2, 1);
    this->Edge(2, 1, 1);
    this->Edge(0, 3, 3);
    this->Edge(0, 4, 5);
    this->Edge(4, 3, -4);
    this->Edge(3, 1, 100);
    auto search = this->template Start<TypeParam>(0, 1);
    EXPECT_EQ(this->Run(*search).back(), GraphSearch_TargetFound);
    EXPECT_EQ(search->GetPathToTarget(), (std::list<int>{0, 2, 1}));
    EXPECT_EQ(search->GetCostToNode()[1], 2.0f);

    auto all = this->template Start<TypeParam>(0, -1);
    EXPECT_EQ(this->Run(*all).back(), GraphSearch_TargetNotFound);
    EXPECT_EQ(all->GetCostToNode()[3], 3.0f);
    EXPECT_EQ(all->GetShortestPathTree()[3].From, 0);
}

TYPED_TEST(EachGraphSearch, AnEdgeBackIntoTheSourceStillGivesAPathFromTheSource)
{
    this->Node(0, 0);
    this->Node(10, 0);
    this->Node(20, 0);
    this->Edge(0, 1, 1);
    this->Edge(1, 0, 1);
    this->Edge(1, 2, 5);
    auto search = this->template Start<TypeParam>(0, 2);
    EXPECT_EQ(this->Run(*search).back(), GraphSearch_TargetFound);
    EXPECT_EQ(search->GetPathToTarget(), (std::list<int>{0, 1, 2}));
}

TYPED_TEST(EachGraphSearch, RestartReusesTheSearchAndFollowsAChangedGraph)
{
    this->Node(0, 0);
    this->Node(10, 0);
    this->Edge(0, 1, 1);
    this->Edge(1, 0, 1);
    auto search = this->template Start<TypeParam>(0, 1);
    EXPECT_EQ(this->Run(*search).back(), GraphSearch_TargetFound);
    search->Restart(1, 0);
    EXPECT_EQ(this->Run(*search).back(), GraphSearch_TargetFound);
    EXPECT_EQ(search->GetPathToTarget(), (std::list<int>{1, 0}));

    // The graph grows: the restart sizes the arrays and the queue to it.
    this->Node(20, 0);
    this->Edge(1, 2, 1);
    search->Restart(0, 2);
    std::string log = CaptureStdoutOf([&] { EXPECT_EQ(this->Run(*search).back(), GraphSearch_TargetFound); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(search->GetPathToTarget(), (std::list<int>{0, 1, 2}));
}

// A planner restarts its search for every plan: once warm, a restart, its cycles and the path read into a kept list
// take no block.
TYPED_TEST(EachGraphSearch, AWarmRestartAndItsPathTakeNoBlock)
{
    for (int i = 0; i < 4; ++i)
        this->Node(10.0f * static_cast<float>(i), 0);
    for (unsigned int i = 0; i + 1 < 4; ++i)
    {
        this->Edge(i, i + 1, 1);
        this->Edge(i + 1, i, 1);
    }
    auto search = this->template Start<TypeParam>(0, 3);
    std::vector<int> path;
    size_t taken = 0;
    for (int round = 0; round < 4; ++round)
    {
        const int source = round % 2 ? 3 : 0;
        const size_t before = AllocationCounter::Count();
        search->Restart(source, 3 - source);
        int result = GraphSearch_Searching;
        for (int cycle = 0; cycle < 20 && result == GraphSearch_Searching; ++cycle)
            result = search->Cycle();
        search->GetPathToTarget(path);
        if (round > 0)
            taken += AllocationCounter::Count() - before;
        EXPECT_EQ(result, GraphSearch_TargetFound);
        EXPECT_EQ(path, source == 0 ? (std::vector<int>{0, 1, 2, 3}) : (std::vector<int>{3, 2, 1, 0}));
    }
    EXPECT_EQ(taken, 0u);
}

TYPED_TEST(EachGraphSearch, NodesOutsideTheGraphAreReportedAndSkipped)
{
    this->Node(0, 0);
    this->Node(10, 0);
    this->Edge(0, 1, 1);
    // Made without AddEdge's check, as a graph changed under the search would be.
    this->Graph.Edges[0].push_back(CGraphEdge(0, 7, 1));
    auto search = this->template Start<TypeParam>(0, 1);
    std::string log = CaptureStdoutOf([&] { EXPECT_EQ(this->Run(*search).back(), GraphSearch_TargetFound); });
    EXPECT_NE(log.find("node_index < GetNumNodes()"), std::string::npos);

    // A search on a grown graph reaches nodes beyond its arrays: skipped, not written.
    auto stale = this->template Start<TypeParam>(0, -1);
    this->Node(20, 0);
    this->Edge(1, 2, 1);
    CaptureStdoutOf([&] { EXPECT_EQ(this->Run(*stale).back(), GraphSearch_TargetNotFound); });
    EXPECT_EQ(stale->GetShortestPathTree().size(), 2u);
    EXPECT_TRUE(stale->GetPathToTarget().empty());

    // Source or target outside the graph: nothing is found, nothing read out of range.
    std::unique_ptr<TypeParam> bad;
    log = CaptureStdoutOf([&] { bad = this->template Start<TypeParam>(9, 1); });
    EXPECT_EQ(this->Run(*bad).back(), GraphSearch_TargetNotFound);
    EXPECT_NE(log.find("node_index < GetNumNodes()"), std::string::npos);
    auto far = this->template Start<TypeParam>(0, 9);
    EXPECT_EQ(this->Run(*far).back(), GraphSearch_TargetNotFound);
    EXPECT_EQ(far->GetPathToTarget(), std::list<int>{9});
}

// A live graph whose edge lists grow between cycles moves its edges: the search, naming them by place, reads only
// what the graph holds now.
TYPED_TEST(EachGraphSearch, EdgesMovedByAGraphChangedBetweenCyclesAreNeverReadFromWhereTheyWere)
{
    for (int i = 0; i < 4; ++i)
        this->Node(10.0f * i, 0);
    this->Edge(0, 1, 1);
    this->Edge(1, 2, 1);
    this->Edge(2, 3, 1);
    auto search = this->template Start<TypeParam>(0, 3);
    EXPECT_EQ(search->Cycle(), GraphSearch_Searching);
    EXPECT_EQ(search->Cycle(), GraphSearch_Searching);
    // Node 0's and node 1's lists grow well past what they held: their storage moves.
    for (int i = 0; i < 64; ++i)
    {
        this->Edge(0, 2, 50);
        this->Edge(1, 3, 50);
    }
    EXPECT_EQ(this->Run(*search).back(), GraphSearch_TargetFound);
    EXPECT_EQ(search->GetPathToTarget(), (std::list<int>{0, 1, 2, 3}));
    const CGraphEdge* into = search->GetTreeEdge(1);
    ASSERT_NE(into, nullptr);
    EXPECT_EQ(into, &this->Graph.GetEdges(0)[0]);
    this->Graph.Edges[0].clear();
    EXPECT_EQ(search->GetTreeEdge(1), nullptr) << "no longer in the graph";
    EXPECT_EQ(search->GetTreeEdge(0), nullptr) << "the source has no edge";
}

TEST_F(GraphSearchTest, TheFinishedDijkstraFormLeavesUnreachedNodesAtCostZero)
{
    Node(0, 0);
    Node(10, 0);
    Node(20, 0);
    Node(30, 0);
    Edge(0, 1, 2);
    Edge(1, 2, 3);
    Edge(3, 0, 1);
    CNavigationSearch_Dijkstra search(Graph, 0);
    EXPECT_EQ(search.GetCostToNode(), (std::vector<float>{0, 2, 5, 0}));
    EXPECT_FALSE(search.GetShortestPathTree()[3].IsSet());
    EXPECT_EQ(search.Cycle(), GraphSearch_TargetNotFound);
    EXPECT_TRUE(search.GetPathToTarget().empty());
}

TEST_F(GraphSearchTest, AStarKeysByCostPlusThePlanarManhattanEstimate)
{
    // Two routes of equal cost: the one whose nodes lie nearer the target (by x + y) is expanded first.
    Node(0, 0);      // 0 source
    Node(0, 100);    // 1 away from the target
    Node(50, 0);     // 2 toward the target
    Node(100, 0);    // 3 target
    Edge(0, 1, 1);
    Edge(0, 2, 1);
    Edge(1, 3, 1);
    Edge(2, 3, 1);
    CNavigationSearch_AStar search(Graph, 0, 3);
    search.Initialise();
    EXPECT_EQ(search.Cycle(), GraphSearch_Searching);
    EXPECT_EQ(search.GetEstimatedTotalCost()[1], 1.0f + 100.0f + 100.0f);
    EXPECT_EQ(search.GetEstimatedTotalCost()[2], 1.0f + 50.0f);
    EXPECT_EQ(search.Cycle(), GraphSearch_Searching);
    EXPECT_TRUE(search.GetShortestPathTree()[2].IsSet());
    EXPECT_FALSE(search.GetShortestPathTree()[1].IsSet());
    EXPECT_EQ(search.Cycle(), GraphSearch_TargetFound);
    EXPECT_EQ(search.GetPathToTarget(), (std::list<int>{0, 2, 3}));
}

TEST(IndexedPriorityQueue, PopsByKeyLeftOnTiesAndRefusesOverflow)
{
    std::vector<float> keys = {5, 1, 3, 1};
    CIndexedPriorityQueue queue(keys, 4);
    for (int node : {0, 1, 2, 3})
        queue.Insert(node);
    keys[0] = 0.5f;
    queue.ChangePriority(0);
    std::string log = CaptureStdoutOf([&] { queue.Insert(2); });
    EXPECT_NE(log.find("m_iSize+1 <= m_iMaxSize"), std::string::npos);
    EXPECT_EQ(queue.GetSize(), 4);
    std::vector<int> order;
    while (!queue.IsEmpty())
        order.push_back(queue.Pop());
    // 1 and 3 tie: the heap's shape, not a second key, decides.
    EXPECT_EQ(order, (std::vector<int>{0, 3, 1, 2}));
    EXPECT_EQ(queue.Pop(), -1);
}

namespace
{
class GraphSearchDebugRender : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        CClientRenderer::ReleaseClientRenderer();
        CClientRenderer::CreateClientRenderer();
        View.SetViewportRect(0, 0, 63, 63);
        CClientRenderer::SetClientView(&View);
        CClientRenderer::ResetRenderStats();
    }
    void TearDown() override
    {
        CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
        CClientRenderer::SetClientView(nullptr);
        CClientRenderer::ReleaseClientRenderer();
        CaptureStdoutOf([] {
            CSceneGraph::ReleaseDefaults();
            CResourceObject::ResourceManager.DeleteResources();
        });
    }

    // The default material looks for its shader below the working folder.
    CTempWorkingFolder Folder;
    CClientView View;
};
} // namespace

TEST_F(GraphSearchDebugRender, OneLineCrossesEachValidNodeOfThePathWithTheDefaultMaterial)
{
    CNavigationGraph graph;
    for (int i = 0; i < 3; ++i)
    {
        CNavigationGraphNode node;
        node.Position = C3DVector(100.0f * i, 0, 0);
        graph.AddNode(node);
        if (i > 0)
            graph.AddEdge(CGraphEdge(i - 1, i, 1));
    }
    CNavigationSearch_AStar search(graph, 0, 2);
    search.Initialise();
    while (search.Cycle() == GraphSearch_Searching)
    {
    }
    CaptureStdoutOf([&] { search.DebugRender(); });
    EXPECT_EQ(CClientRenderer::GetRenderStats()[0], 1u);
    EXPECT_EQ(CClientRenderer::GetRenderStats()[1], 3u);
    EXPECT_EQ(CClientRenderer::GetMaterial(), CSceneGraph::GetDefaultMaterial());

    graph.Nodes[1].Index = -1;
    CClientRenderer::ResetRenderStats();
    CaptureStdoutOf([&] { search.DebugRender(); });
    EXPECT_EQ(CClientRenderer::GetRenderStats()[1], 2u);

    // A target never reached is the whole path: one line across it.
    search.Restart(2, 0);
    while (search.Cycle() == GraphSearch_Searching)
    {
    }
    CClientRenderer::ResetRenderStats();
    CaptureStdoutOf([&] { search.DebugRender(); });
    EXPECT_EQ(CClientRenderer::GetRenderStats()[0], 1u);
    EXPECT_EQ(CClientRenderer::GetRenderStats()[1], 1u);
}
