#pragma once
// Brings its owner to a point: picks a start node near the owner and a destination node near the point with node
// tests, runs a graph search over the current path data a slice of cycles per update, turns the found nodes into
// positions and then pulls the path tight a few line-of-sight casts per update. A world object may carry its own; the
// pathing system lends shared ones. Objects that want to hear of failed searches are kept as weak entries.

#include "framework/AI/pathfinding/GraphSearch.h"
#include "framework/AI/pathfinding/PathNodeTestBase.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

#include <memory>
#include <vector>

class CClientView;
class CGameComponent_PathingSystem;

class CObjectComponent_PathPlanner : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Read by the goals that poll a planner: keep the values.
    enum EStatus
    {
        Status_Idle = 0,
        Status_Searching = GraphSearch_Searching,
        Status_Failed = GraphSearch_TargetNotFound,
        Status_Found = GraphSearch_TargetFound,
    };
    enum ESearchMode
    {
        SearchMode_AStar = 0,
        // From the start node to everything reachable.
        SearchMode_Dijkstra = 1,
        // No search: the path is the destination alone.
        SearchMode_Direct = 2,
    };
    enum ESmoothingState
    {
        Smoothing_Idle = 0,
        Smoothing_Running = 1,
        Smoothing_Done = 2,
    };

    static constexpr int DefaultCyclesPerFrame = 100;
    // Line-of-sight casts per update while smoothing.
    static constexpr unsigned int SmoothingStepsPerUpdate = 2;
    // Node search boxes reach this many maximum edge lengths either way.
    static constexpr float SearchBoxEdgeLengths = 3.0f;

    using CSearch = CGraphSearch_DijkstraBase<CNavigationGraph>;
    using CNodeTests = std::vector<CSmartPointer<CPathNodeTestBase>>;

    explicit CObjectComponent_PathPlanner(const CIndexedString& name);
    ~CObjectComponent_PathPlanner() override;

    void Update(float dt) override;
    // Draws a found path.
    virtual void Render(const CClientView& view, bool flag) const;

    // Finds the game's pathing system again; idle status and smoothing. The search object and smoothed path stay.
    void ResetPlanner();
    void SetChooseNodeModifiers(const CNodeTests& startTests, const CNodeTests& destinationTests);
    // Held only; no search consults them.
    void SetChooseNodeModifiers(CPathNodeTestBase* a, CPathNodeTestBase* b, CPathNodeTestBase* c,
                                CPathNodeTestBase* d);

    // Leaves the status at 1, 2 or 3, or unchanged without an owner, pathing system or path data.
    void StartSearch(const C3DVector& destination);
    // Appends the found path (not clearing points first); false and nothing appended unless a path was found.
    bool GetPath(std::vector<C3DVector>& points);
    void StartSmoothing(const std::vector<C3DVector>& points);
    // The one-point path.
    void StartSmoothing(const C3DVector& point);
    // The smoothed path as far as it got.
    void GetSmoothedPath(std::vector<C3DVector>& points) const { points = SmoothedPath; }
    // Up to maxSteps casts; true when the budget ran out (more may remain), false when smoothing has finished.
    bool OptimisePath(std::vector<C3DVector>& path, unsigned int maxSteps);

    // Once each.
    void RegisterPathingEventListener(CObjectBase& listener)
    {
        if (!IsPathingEventListener(listener))
            PathingListeners.emplace_back(&listener);
    }
    void UnregisterPathingEventListener(CObjectBase& listener)
    {
        for (size_t i = 0; i < PathingListeners.size(); ++i)
            if (PathingListeners[i].Get() == &listener)
            {
                PathingListeners.erase(PathingListeners.begin() + static_cast<long>(i));
                return;
            }
    }
    bool IsPathingEventListener(const CObjectBase& listener) const
    {
        for (const CWeakPointer<CObjectBase>& entry : PathingListeners)
            if (entry.Get() == &listener)
                return true;
        return false;
    }

    int GetStatus() const { return Status; }
    int GetSmoothingState() const { return SmoothingState; }
    unsigned int GetSmoothingIndex() const { return SmoothingIndex; }
    const C3DVector& GetDestination() const { return Destination; }
    const CSearch* GetSearch() const { return Search.get(); }
    CGameComponent_PathingSystem* GetPathingSystem() const { return PathingSystem.Get(); }
    const CNodeTests& GetStartNodeTests() const { return StartNodeTests; }
    const CNodeTests& GetDestinationNodeTests() const { return DestinationNodeTests; }

    int CyclesPerFrame = DefaultCyclesPerFrame;
    int SearchMode = SearchMode_AStar;
    // Negative: the path data's.
    float EntityRadius = -1.0f;

private:
    CResourceObject_PathData* CurrentPathData() const;
    float RadiusFor(const CResourceObject_PathData& pathData) const;
    // Restarts the search object when it searches this graph and is of a kind the mode can use, else builds one.
    void BeginSearch(CResourceObject_PathData& pathData, int startNode, int destinationNode);
    void TellListenersOfFailure(const C3DVector& start, bool noStart, bool noDestination);

    std::unique_ptr<CSearch> Search;
    // The graph the search object was built on; gone when that graph is.
    CWeakPointer<const CNavigationGraph> SearchGraph;
    int Status = Status_Idle;
    C3DVector Destination;
    CWeakPointer<CGameComponent_PathingSystem> PathingSystem;
    unsigned int SmoothingIndex = 0;
    int SmoothingState = Smoothing_Idle;
    std::vector<C3DVector> SmoothedPath;
    CNodeTests StartNodeTests;
    CNodeTests DestinationNodeTests;
    CSmartPointer<CPathNodeTestBase> SingleNodeTests[4];
    std::vector<CWeakPointer<CObjectBase>> PathingListeners;
    // Scratch lists that keep their room between searches: the node tests in use and a found path's nodes.
    std::vector<CPathNodeTestBase*> StartTestsInUse;
    std::vector<CPathNodeTestBase*> DestinationTestsInUse;
    std::vector<int> PathNodes;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_PathPlanner)
