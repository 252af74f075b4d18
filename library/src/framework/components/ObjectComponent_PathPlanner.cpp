/*
 * Finds a route through the pathing system's navigation graph in small steps spread over frames.
 * StartSearch picks the nodes nearest to the owner and the destination with a list of node tests,
 * and BeginSearch starts or reuses a search. Update then cycles it until Status leaves
 * Status_Searching, after which GetPath gives the points. StartSmoothing hands points back to be
 * shortened by later updates, which cast rays against the boundary. Direct mode skips the graph
 * and answers with the destination alone.
 */
#include "framework/components/ObjectComponent_PathPlanner.h"

#include "framework/AI/pathfinding/PathNodeTestDest.h"
#include "framework/AI/pathfinding/PathNodeTestStart.h"
#include "framework/AI/pathfinding/PathNodeTest_Distance.h"
#include "framework/AI/pathfinding/PathNodeTest_DistanceNoLOS.h"
#include "framework/AI/pathfinding/PathingEventListener.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/math/Box.h"
#include "framework/math/Quaternion.h"

// The class record is built by the central registration unit.

namespace
{
// The reach goes out on both sides of the centre. With a factor of 2 and a longest edge of 50,
// say, it would be 100 and the box 200 wide.
C3DBox SearchBox(const C3DVector& centre, float maxEdgeLength)
{
    const float reach = CObjectComponent_PathPlanner::SearchBoxEdgeLengths * maxEdgeLength;
    const C3DVector extent(reach, reach, reach);
    return C3DBox(centre - extent, centre + extent);
}

// Copies the addresses without taking ownership, so the smart pointers in tests must outlive the
// use of raw. Null entries are copied too and count towards the size.
void RawTests(const CObjectComponent_PathPlanner::CNodeTests& tests, std::vector<CPathNodeTestBase*>& raw)
{
    raw.clear();
    for (const CSmartPointer<CPathNodeTestBase>& test : tests)
        raw.push_back(test.Get());
}

void InitTests(const std::vector<CPathNodeTestBase*>& tests, float radius, CResourceObject_PathData& pathData,
               const C3DVector& position, const C3DVector& direction)
{
    for (CPathNodeTestBase* test : tests)
        if (test)
            test->Init(radius, &pathData, position, direction);
}
} // namespace

CObjectComponent_PathPlanner::CObjectComponent_PathPlanner(const CIndexedString& name) : CObjectComponentBase(name)
{
    ResetPlanner();
}

CObjectComponent_PathPlanner::~CObjectComponent_PathPlanner() = default;

// An existing search object is kept for BeginSearch to reuse; with Status idle, Update does not
// cycle it.
void CObjectComponent_PathPlanner::ResetPlanner()
{
    PathingSystem = CGameFramework::StaticGetGameComponent<CGameComponent_PathingSystem>(
        Class_CGameComponent_PathingSystem);
    Status = Status_Idle;
    SmoothingState = Smoothing_Idle;
}

void CObjectComponent_PathPlanner::SetChooseNodeModifiers(const CNodeTests& startTests,
                                                          const CNodeTests& destinationTests)
{
    StartNodeTests = startTests;
    DestinationNodeTests = destinationTests;
}

void CObjectComponent_PathPlanner::SetChooseNodeModifiers(CPathNodeTestBase* a, CPathNodeTestBase* b,
                                                          CPathNodeTestBase* c, CPathNodeTestBase* d)
{
    SingleNodeTests[0] = a;
    SingleNodeTests[1] = b;
    SingleNodeTests[2] = c;
    SingleNodeTests[3] = d;
}

CResourceObject_PathData* CObjectComponent_PathPlanner::CurrentPathData() const
{
    CGameComponent_PathingSystem* system = PathingSystem.Get();
    return system ? system->GetPathData() : nullptr;
}

float CObjectComponent_PathPlanner::RadiusFor(const CResourceObject_PathData& pathData) const
{
    // A negative EntityRadius selects the radius of the path data; zero counts as a real radius.
    // So -1 gives the path data's value and 0 gives 0.
    return EntityRadius >= 0.0f ? EntityRadius : pathData.GetEntityRadius();
}

void CObjectComponent_PathPlanner::StartSearch(const C3DVector& destination)
{
    // Stored before the checks below. With no owner, an unknown mode or no path data the call ends
    // with Status as it was.
    Destination = destination;
    SmoothingState = Smoothing_Idle;
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    const C3DVector start = owner->GetPosition();
    // No search is needed, so the result is there at once and GetPath returns Destination as its
    // single point.
    if (SearchMode == SearchMode_Direct)
    {
        Status = Status_Found;
        return;
    }
    if (SearchMode != SearchMode_AStar && SearchMode != SearchMode_Dijkstra)
        return;
    CResourceObject_PathData* pathData = CurrentPathData();
    if (!pathData)
        return;

    const float radius = RadiusFor(*pathData);
    // The owner's local X axis turned into world space serves as the facing direction for the
    // tests.
    const C3DVector direction = owner->GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f));

    // Fallbacks fill the list up to three tests: one user test still gets Distance and DistanceNoLOS after it.
    // The names are interned once.
    static const CIndexedString startName("PathPlannerStart", CIndexedString::NoNumber);
    static const CIndexedString distanceName("PathPlannerDistance", CIndexedString::NoNumber);
    static const CIndexedString anyName("PathPlannerDistanceNoLOS", CIndexedString::NoNumber);
    CPathNodeTestStart startTest(startName);
    CPathNodeTest_Distance distanceTest(distanceName);
    CPathNodeTest_DistanceNoLOS anyTest(anyName);
    // Left holding the fallbacks' addresses until the next search: never read after this call.
    std::vector<CPathNodeTestBase*>& startTests = StartTestsInUse;
    // The steps below must stay in this order, since each counts on the push before it. No user
    // tests give Start, Distance, DistanceNoLOS; two user tests get DistanceNoLOS as a third;
    // three or more are used as they are.
    RawTests(StartNodeTests, startTests);
    if (startTests.empty())
        startTests.push_back(&startTest);
    if (startTests.size() == 1)
        startTests.push_back(&distanceTest);
    if (startTests.size() == 2)
        startTests.push_back(&anyTest);
    // The tests are initialised for this search once the list is complete, fallbacks included, and
    // before the node query uses them.
    InitTests(startTests, radius, *pathData, start, direction);
    float distanceSquared = 0.0f;
    const int startNode = pathData->GetClosestNodeIndexToPosition(
        start, SearchBox(start, pathData->GetMaxEdgeLength()), distanceSquared, startTests);

    // Here -1 as the destination asks for every reachable node, so no destination node is looked
    // for. A missing start node sets the status without telling the listeners.
    if (SearchMode == SearchMode_Dijkstra)
    {
        if (startNode == -1)
        {
            Status = Status_Failed;
            return;
        }
        BeginSearch(*pathData, startNode, -1);
        return;
    }

    static const CIndexedString destinationName("PathPlannerDest", CIndexedString::NoNumber);
    CPathNodeTestDest destinationTest(destinationName);
    // The destination gets one fallback, and just when the user list is empty; a single user test
    // stays alone, unlike on the start side.
    std::vector<CPathNodeTestBase*>& destinationTests = DestinationTestsInUse;
    RawTests(DestinationNodeTests, destinationTests);
    if (destinationTests.empty())
        destinationTests.push_back(&destinationTest);
    InitTests(destinationTests, radius, *pathData, destination, direction);
    const int destinationNode = pathData->GetClosestNodeIndexToPosition(
        destination, SearchBox(destination, pathData->GetMaxEdgeLength()), distanceSquared, destinationTests);

    if (startNode == -1 || destinationNode == -1)
    {
        // Set first, so that a listener sees the failure and may start a new search. Nothing of
        // this planner is touched after the listeners have been told, as one of them may have
        // deleted it.
        Status = Status_Failed;
        TellListenersOfFailure(start, startNode == -1, destinationNode == -1);
        return;
    }
    BeginSearch(*pathData, startNode, destinationNode);
}

void CObjectComponent_PathPlanner::BeginSearch(CResourceObject_PathData& pathData, int startNode, int destinationNode)
{
    const CNavigationGraph& graph = pathData.GetGraph();
    // A search bound to another graph (the path data changed) would read this graph's node indices in its own
    // arrays; an A* search asked for every reachable node would estimate towards a node that does not exist.
    const bool sameGraph = Search && SearchGraph.Get() == &graph;
    // In A* mode a search on the same graph is reused whatever its type. In Dijkstra mode an A*
    // search is replaced.
    const bool usable = sameGraph && (SearchMode == SearchMode_AStar || !dynamic_cast<CNavigationSearch_AStar*>(Search.get()));
    if (usable)
        Search->Restart(startNode, destinationNode);
    else
    {
        Search.reset();
        if (SearchMode == SearchMode_AStar)
            Search = std::make_unique<CNavigationSearch_AStar>(graph, startNode, destinationNode);
        else
            Search = std::make_unique<CNavigationSearch_Dijkstra>(graph, startNode, destinationNode);
        SearchGraph = &graph;
        // A new search needs this before its first cycle; a reused one was set up by Restart.
        Search->Initialise();
    }
    Status = Status_Searching;
}

void CObjectComponent_PathPlanner::TellListenersOfFailure(const C3DVector& start, bool noStart, bool noDestination)
{
    // A listener may unregister others, or delete this planner, while it is told.
    const std::vector<CWeakPointer<CObjectBase>> listeners = PathingListeners;
    CWeakPointer<CObjectComponent_PathPlanner> self(this);
    // A listener may start another search and so overwrite Destination, while the listeners after
    // it must still get the one that failed.
    const C3DVector destination = Destination;
    for (const CWeakPointer<CObjectBase>& entry : listeners)
    {
        if (!self.Get())
            return;
        CObjectBase* object = entry.Get();
        if (!object || !IsPathingEventListener(*object))
            continue;
        if (auto* listener = dynamic_cast<CPathingEventListener*>(object))
            listener->OnPathingFailed(this, start, destination, noStart, noDestination, false);
    }
}

void CObjectComponent_PathPlanner::Update(float)
{
    // Without a search there is nothing to cycle. A direct path is a single point, so its
    // smoothing counts as done at once.
    if (!Search)
    {
        if (SearchMode == SearchMode_Direct)
            SmoothingState = Smoothing_Done;
        return;
    }
    if (SmoothingState == Smoothing_Running)
    {
        // True means that the step budget was used up, so smoothing goes on at the next update.
        // Smoothing returns early either way, so no search is cycled in the same update.
        if (!OptimisePath(SmoothedPath, SmoothingStepsPerUpdate))
            SmoothingState = Smoothing_Done;
        return;
    }
    if (Status != Status_Searching)
        return;
    // Bounds the work of one frame. A search that is still running afterwards continues at the
    // next update, and one that finds or fails to find its target leaves the loop early.
    for (int i = 0; i < CyclesPerFrame; ++i)
    {
        Status = Search->Cycle();
        if (Status != Status_Searching)
            break;
    }
}

// The points are added to the end of the caller's list, which is not cleared here.
bool CObjectComponent_PathPlanner::GetPath(std::vector<C3DVector>& points)
{
    if (Status != Status_Found)
        return false;
    if (SearchMode == SearchMode_Direct)
    {
        points.push_back(Destination);
        return true;
    }
    const CNavigationGraph* graph = SearchGraph.Get();
    if ((SearchMode != SearchMode_AStar && SearchMode != SearchMode_Dijkstra) || !Search || !graph)
        return false;
    Search->GetPathToTarget(PathNodes);
    // Indices outside the graph are skipped, so the result can hold fewer points than PathNodes
    // has entries.
    for (int node : PathNodes)
        if (node >= 0 && static_cast<unsigned int>(node) < graph->GetNumNodes())
            points.push_back(graph->Nodes[static_cast<size_t>(node)].Position);
    // Optimising the new path has to begin at its first point and not where an earlier path left
    // off.
    SmoothingIndex = 0;
    return true;
}

void CObjectComponent_PathPlanner::StartSmoothing(const std::vector<C3DVector>& points)
{
    SmoothedPath = points;
    SmoothingIndex = 0;
    SmoothingState = Smoothing_Running;
}

// One point cannot be shortened, so OptimisePath returns false for it and the next update that
// gets there marks the smoothing as done.
void CObjectComponent_PathPlanner::StartSmoothing(const C3DVector& point)
{
    SmoothedPath.assign(1, point);
    SmoothingIndex = 0;
    SmoothingState = Smoothing_Running;
}

// Drops points that can be bypassed in a straight line. With points A, B, C, D it casts from A to
// C. If the way is clear, B is erased and A is tested against D; if it is blocked, B stays and
// becomes the anchor for a cast to D. When nothing is in the way, two steps leave A and D.
bool CObjectComponent_PathPlanner::OptimisePath(std::vector<C3DVector>& path, unsigned int maxSteps)
{
    if (path.size() <= 2)
        return false;
    // Nothing to cast against: the path stays as it is.
    const CResourceObject_PathData* pathData = CurrentPathData();
    if (!pathData)
        return false;
    const float radius = RadiusFor(*pathData);
    // Picks up where the last call stopped, which is what lets one path be smoothed over several
    // updates.
    size_t anchor = SmoothingIndex;
    size_t next = anchor + 2;
    // A budget of zero reports true, as nothing has been settled yet; an anchor with no second
    // point after it reports false, as the path is finished.
    if (next >= path.size() || maxSteps == 0)
        return maxSteps == 0;
    unsigned int steps = 0;
    do
    {
        if (pathData->BoundaryRayCast(path[anchor], path[next], radius, true))
        {
            // The point after the anchor is needed to get round the wall.
            ++anchor;
            ++next;
            // Saved just when the anchor advances. Erasing a point leaves the anchor where it is,
            // and next then names the point that moved up into its place.
            SmoothingIndex = static_cast<unsigned int>(anchor);
        }
        else
            path.erase(path.begin() + static_cast<long>(anchor + 1));
        ++steps;
    } while (next < path.size() && steps < maxSteps);
    // True can also mean that the last step finished the path. Three points with a clear line and
    // a budget of 1 end as two points and true; the next call sees two points and returns false.
    return steps == maxSteps;
}

void CObjectComponent_PathPlanner::Render(const CClientView&, bool) const
{
    // Draws just a finished, successful search. Direct mode also reaches Status_Found, so without
    // the test for Search a null pointer could be followed.
    if (Search && Status == Status_Found)
        Search->DebugRender();
}
