// Path planner: which node tests choose the start and destination nodes, the search boxes, failure reports to the
// listeners (also one that deletes the planner), direct mode, the per-update cycle and cast budgets, path smoothing,
// and a search object that follows the path data to a new graph.

#include "framework/components/ObjectComponent_PathPlanner.h"

#include "AI/pathfinding/PathDataSupport.h"
#include "components/ComponentWorldSupport.h"
#include "framework/AI/pathfinding/PathingEventListener.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "support/VectorNear.h"

#include <string>
#include <vector>

namespace
{
class CRejectingNodeTest : public CPathNodeTestBase
{
public:
    CRejectingNodeTest() : CPathNodeTestBase(CIndexedString("Reject", CIndexedString::NoNumber)) {}
    bool Test(const C3DVector&, float& score) const override
    {
        score = 0.0f;
        ++Asked;
        return false;
    }
    mutable int Asked = 0;
};

struct CFailure
{
    CObjectComponent_PathPlanner* Planner;
    C3DVector Start;
    C3DVector Destination;
    bool NoStart;
    bool NoDestination;
    bool Last;
};

class CFailureRecorder : public CObjectBase, public CPathingEventListener
{
public:
    CFailureRecorder() : CObjectBase(CIndexedString("Recorder", CIndexedString::NoNumber)) {}
    void OnPathingFailed(CObjectComponent_PathPlanner* planner, const C3DVector& start, const C3DVector& goal,
                         bool noStart, bool noGoal, bool last) override
    {
        Calls.push_back({planner, start, goal, noStart, noGoal, last});
        if (DeletePlanner)
            delete planner;
    }
    std::vector<CFailure> Calls;
    bool DeletePlanner = false;
};

class PathPlannerTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Pathing = new CGameComponent_PathingSystem(CIndexedString("any", CIndexedString::NoNumber));
        Game->AddGameComponent(*Pathing, CGameComponent::eScopeGame);
        Owner = NewObject("mover");
        Planner = Attach(*Owner, new CObjectComponent_PathPlanner(CIndexedString("planner", CIndexedString::NoNumber)));
    }

    // Around an owner at the origin facing +x: A is nearest but behind a wall facing the owner, B is behind the
    // owner in plain sight, C ahead in plain sight and farthest.
    CResourceObject_PathData* ThreeChoices()
    {
        A = Build.Node(0, 60);
        B = Build.Node(-150, 0);
        C = Build.Node(250, 0);
        Build.Link(A, B);
        Build.Link(B, C);
        Build.Wall(-50, 30, 50, 30, 0, -1);
        // Hides A from the far side too.
        Build.Wall(-50, 100, 50, 100, 0, -1);
        return Build.Done();
    }
    // Nodes every 10 units along x from 0, linked in a line, between two walls parallel to it.
    CResourceObject_PathData* Corridor(unsigned int count)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            Build.Node(10.0f * static_cast<float>(i), 0);
            if (i > 0)
                Build.Link(i - 1, i);
        }
        const float end = 10.0f * static_cast<float>(count);
        Build.Wall(-10, 20, end, 20, 0, -1);
        Build.Wall(-10, -20, end, -20, 0, 1);
        return Build.Done();
    }
    void Use(CResourceObject_PathData* data)
    {
        Pathing->SetPathData(data);
        Planner->ResetPlanner();
    }
    int StartNodeWith(int rejectingTests)
    {
        CObjectComponent_PathPlanner::CNodeTests tests;
        for (int i = 0; i < rejectingTests; ++i)
            tests.emplace_back(new CRejectingNodeTest);
        Planner->SetChooseNodeModifiers(tests, {});
        Planner->StartSearch(C3DVector(250, 10, 0));
        return Planner->GetStatus() == CObjectComponent_PathPlanner::Status_Searching ? Planner->GetSearch()->GetSource()
                                                                                     : -1;
    }

    CGameComponent_PathingSystem* Pathing = nullptr;
    CWorldObject* Owner = nullptr;
    CObjectComponent_PathPlanner* Planner = nullptr;
    CPathDataBuilder Build{100.0f};
    unsigned int A = 0, B = 0, C = 0;
};
} // namespace

TEST_F(PathPlannerTest, StartNodeFallsBackFromStartToDistanceToDistanceNoLOSAfterTheUserTests)
{
    Use(ThreeChoices());
    struct
    {
        int userTests;
        int expected;
    } cases[] = {{0, static_cast<int>(C)}, {1, static_cast<int>(B)}, {2, static_cast<int>(A)}, {3, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.userTests);
        EXPECT_EQ(StartNodeWith(c.userTests), c.expected);
    }
    EXPECT_EQ(Planner->GetStatus(), CObjectComponent_PathPlanner::Status_Failed);
    // The user tests stay the user's: the fallbacks were temporary.
    EXPECT_EQ(Planner->GetStartNodeTests().size(), 3u);
}

TEST_F(PathPlannerTest, DestinationNodeComesFromDestAloneAndFailureIsToldOncePerLiveListener)
{
    Use(ThreeChoices());
    CFailureRecorder listener;
    auto* gone = new CFailureRecorder;
    Planner->RegisterPathingEventListener(listener);
    Planner->RegisterPathingEventListener(*gone);
    Planner->RegisterPathingEventListener(listener);
    delete gone;

    // Only A lies within reach of this destination, behind a wall from it: Dest refuses it, nothing else is tried.
    const C3DVector destination(0, 350, 0);
    Planner->StartSearch(destination);
    EXPECT_EQ(Planner->GetStatus(), CObjectComponent_PathPlanner::Status_Failed);
    ASSERT_EQ(listener.Calls.size(), 1u);
    const CFailure& call = listener.Calls[0];
    EXPECT_EQ(call.Planner, Planner);
    ExpectNear(call.Start, C3DVector(0, 0, 0));
    ExpectNear(call.Destination, destination);
    EXPECT_FALSE(call.NoStart);
    EXPECT_TRUE(call.NoDestination);
    EXPECT_FALSE(call.Last);

    Planner->UnregisterPathingEventListener(listener);
    Planner->StartSearch(destination);
    EXPECT_EQ(listener.Calls.size(), 1u);
}

TEST_F(PathPlannerTest, NodeSearchBoxesReachThreeMaximumEdgeLengthsFromThePoint)
{
    Use(ThreeChoices());
    // C stands at x = 250 and the maximum edge length is 100.
    struct
    {
        float x;
        int status;
    } cases[] = {{540.0f, CObjectComponent_PathPlanner::Status_Searching},
                 {560.0f, CObjectComponent_PathPlanner::Status_Failed}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        Planner->StartSearch(C3DVector(c.x, 0, 0));
        EXPECT_EQ(Planner->GetStatus(), c.status);
    }
    // The start box likewise: from 360 units beside every node there is no start node.
    Owner->SetPosition(C3DVector(0, -360, 0));
    Planner->StartSearch(C3DVector(250, 0, 0));
    EXPECT_EQ(Planner->GetStatus(), CObjectComponent_PathPlanner::Status_Failed);
}

TEST_F(PathPlannerTest, AListenerThatDeletesThePlannerEndsTheReport)
{
    Use(ThreeChoices());
    CFailureRecorder deleting;
    deleting.DeletePlanner = true;
    CFailureRecorder after;
    Planner->RegisterPathingEventListener(deleting);
    Planner->RegisterPathingEventListener(after);
    CWeakPointer<CObjectComponent_PathPlanner> planner(Planner);
    Planner->StartSearch(C3DVector(0, 350, 0));
    EXPECT_EQ(planner.Get(), nullptr);
    EXPECT_EQ(deleting.Calls.size(), 1u);
    EXPECT_TRUE(after.Calls.empty());
}

TEST_F(PathPlannerTest, DirectModeFindsTheDestinationAtOnceAndSmoothingFinishesWithoutASearch)
{
    Planner->SearchMode = CObjectComponent_PathPlanner::SearchMode_Direct;
    const C3DVector destination(7, 8, 9);
    Planner->StartSearch(destination);
    EXPECT_EQ(Planner->GetStatus(), CObjectComponent_PathPlanner::Status_Found);
    std::vector<C3DVector> path;
    ASSERT_TRUE(Planner->GetPath(path));
    ASSERT_EQ(path.size(), 1u);
    ExpectNear(path[0], destination);
    // Appended, not replaced.
    ASSERT_TRUE(Planner->GetPath(path));
    EXPECT_EQ(path.size(), 2u);

    Planner->StartSmoothing({destination});
    Planner->Update(0.1f);
    EXPECT_EQ(Planner->GetSmoothingState(), CObjectComponent_PathPlanner::Smoothing_Done);
    EXPECT_EQ(Planner->GetSearch(), nullptr);
}

TEST_F(PathPlannerTest, WithoutAPathOrPathDataNothingStartsAndNoPathIsGiven)
{
    std::vector<C3DVector> path{C3DVector(1, 1, 1)};
    Planner->StartSearch(C3DVector(10, 0, 0));
    EXPECT_EQ(Planner->GetStatus(), CObjectComponent_PathPlanner::Status_Idle);
    EXPECT_FALSE(Planner->GetPath(path));
    EXPECT_EQ(path.size(), 1u);
    ExpectNear(Planner->GetDestination(), C3DVector(10, 0, 0));
}

TEST_F(PathPlannerTest, AnUpdateRunsAtMostItsCyclesAndTheFoundPathRunsAlongTheCorridor)
{
    Use(Corridor(250));
    Owner->SetPosition(C3DVector(-5, 0, 0));
    Planner->StartSearch(C3DVector(2490, 0, 0));
    ASSERT_EQ(Planner->GetStatus(), CObjectComponent_PathPlanner::Status_Searching);
    auto settled = [&] {
        size_t count = 0;
        for (const auto& edge : Planner->GetSearch()->GetShortestPathTree())
            count += edge.IsSet();
        return count;
    };
    // One node settles per cycle; the source settles without an edge.
    Planner->Update(0.1f);
    EXPECT_EQ(Planner->GetStatus(), CObjectComponent_PathPlanner::Status_Searching);
    EXPECT_EQ(settled(), 99u);
    Planner->Update(0.1f);
    EXPECT_EQ(settled(), 199u);
    Planner->Update(0.1f);
    EXPECT_EQ(Planner->GetStatus(), CObjectComponent_PathPlanner::Status_Found);

    std::vector<C3DVector> path;
    ASSERT_TRUE(Planner->GetPath(path));
    ASSERT_EQ(path.size(), 250u);
    ExpectNear(path.front(), C3DVector(0, 0, 0));
    ExpectNear(path.back(), C3DVector(2490, 0, 0));

    // Two casts per update, each dropping a point the anchor sees past, until only the ends remain.
    Planner->StartSmoothing(path);
    Planner->Update(0.1f);
    std::vector<C3DVector> smoothed;
    Planner->GetSmoothedPath(smoothed);
    EXPECT_EQ(smoothed.size(), 248u);
    for (int i = 0; i < 1000 && Planner->GetSmoothingState() != CObjectComponent_PathPlanner::Smoothing_Done; ++i)
        Planner->Update(0.1f);
    Planner->GetSmoothedPath(smoothed);
    ASSERT_EQ(smoothed.size(), 2u);
    ExpectNear(smoothed[0], C3DVector(0, 0, 0));
    ExpectNear(smoothed[1], C3DVector(2490, 0, 0));
}

TEST_F(PathPlannerTest, SmoothingKeepsTheCornerAWallHidesAndNeverShortensTwoPoints)
{
    Build.Node(0, 0);
    // A wall across the diagonal of the corner, facing either way.
    Build.Wall(40, 60, 60, 40, -1, -1);
    Use(Build.Done());
    struct
    {
        std::vector<C3DVector> path;
        size_t kept;
    } cases[] = {
        {{C3DVector(0, 0, 0), C3DVector(100, 0, 0), C3DVector(100, 100, 0)}, 3u},
        {{C3DVector(100, 100, 0), C3DVector(100, 0, 0), C3DVector(0, 0, 0)}, 3u},
        {{C3DVector(0, 0, 0), C3DVector(100, 100, 0)}, 2u},
        {{C3DVector(0, 0, 0), C3DVector(0, -50, 0), C3DVector(0, -100, 0)}, 2u},
    };
    for (auto& c : cases)
    {
        Planner->StartSmoothing(c.path);
        for (int i = 0; i < 10; ++i)
            Planner->OptimisePath(c.path, 2);
        EXPECT_EQ(c.path.size(), c.kept);
    }
    std::vector<C3DVector> three{C3DVector(0, 0, 0), C3DVector(0, -50, 0), C3DVector(0, -100, 0)};
    EXPECT_TRUE(Planner->OptimisePath(three, 0));
    EXPECT_EQ(three.size(), 3u);
}

TEST_F(PathPlannerTest, ASearchFollowsThePathDataToItsNewGraph)
{
    CPathDataBuilder small(100.0f);
    small.Node(10, 0);
    small.Node(100, 0);
    small.Link(0, 1);
    Use(small.Done());
    Planner->StartSearch(C3DVector(100, 0, 0));
    for (int i = 0; i < 3; ++i)
        Planner->Update(0.1f);
    ASSERT_EQ(Planner->GetStatus(), CObjectComponent_PathPlanner::Status_Found);

    // The new graph's nodes have indices the old one lacks; the search must run over the new one.
    Use(Corridor(20));
    Planner->StartSearch(C3DVector(190, 0, 0));
    for (int i = 0; i < 3; ++i)
        Planner->Update(0.1f);
    ASSERT_EQ(Planner->GetStatus(), CObjectComponent_PathPlanner::Status_Found);
    std::vector<C3DVector> path;
    ASSERT_TRUE(Planner->GetPath(path));
    ASSERT_EQ(path.size(), 19u);
    ExpectNear(path.back(), C3DVector(190, 0, 0));
}

TEST_F(PathPlannerTest, AReachSearchOnAPlannerHoldingAnAStarSearchReplacesItWithDijkstra)
{
    Use(Corridor(20));
    Owner->SetPosition(C3DVector(-5, 0, 0));
    Planner->StartSearch(C3DVector(190, 0, 0));
    ASSERT_NE(dynamic_cast<const CNavigationSearch_AStar*>(Planner->GetSearch()), nullptr);
    const CObjectComponent_PathPlanner::CSearch* first = Planner->GetSearch();
    // A second A* search reuses the object.
    Planner->StartSearch(C3DVector(100, 0, 0));
    EXPECT_EQ(Planner->GetSearch(), first);

    Planner->SearchMode = CObjectComponent_PathPlanner::SearchMode_Dijkstra;
    Planner->StartSearch(C3DVector(190, 0, 0));
    ASSERT_NE(dynamic_cast<const CNavigationSearch_Dijkstra*>(Planner->GetSearch()), nullptr);
    for (int i = 0; i < 3; ++i)
        Planner->Update(0.1f);
    // Every reachable node settled; there is no target to find.
    EXPECT_EQ(Planner->GetStatus(), CObjectComponent_PathPlanner::Status_Failed);
    EXPECT_FLOAT_EQ(Planner->GetSearch()->GetCostToNode()[19], 190.0f);
}
