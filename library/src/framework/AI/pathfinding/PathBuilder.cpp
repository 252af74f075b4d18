/*
 * Provides the frame of a path data build and the geometric helpers for it. Build runs PreBuild,
 * BuildData and PostBuild in that order: the first switches off the blocking flag of physics
 * elements that should not shape the paths and remembers them in SuspendedElements, and the last
 * switches them on again. SimplifyBoundaries shortens the list of boundary edges, while
 * GetCollapseCandidate and IsEdgeCollapseable judge which graph node could be merged into a
 * neighbour.
 */
#include "framework/AI/pathfinding/PathBuilder.h"

#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/AI/pathfinding/WorldObject_PathData.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/game/GameFramework.h"
#include "framework/math/MathDefines.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsWorldBase.h"

#include <cmath>
#include <cstdio>

namespace
{
// The passes all run, even if one merges nothing. Repeating them lets an edge join a later one
// that only grew to meet it after the edge's own scan was over.
const int BoundaryPasses = 10;
// End points closer than this join two boundary edges.
const float JoinDistance = 0.1f;
// Two edges of a node closer in angle than 10 degrees keep it from being collapsed.
const float MinCollapseAngle = 0.17453294f;

// Angle in the XY plane from 0 up to a full turn; Z is ignored. The vector (0, -1, 0) gives -PI /
// 2 from atan2 and becomes 3 PI / 2.
float AngleOf(const C3DVector& v)
{
    float angle = std::atan2(v.Y, v.X);
    if (angle < 0.0f)
        angle += 2.0f * PI;
    return angle;
}
} // namespace

CPathBuilder::CPathBuilder() : BoundaryMergeThreshold(static_cast<float>(std::cos(859.43665f))) {}

CPathBuilder::~CPathBuilder() = default;

// Prefers the game the world belongs to and falls back to the global one. Null when there is no
// game or it has no physics system, which PreBuild takes as nothing to suspend.
CPhysicsWorldBase* CPathBuilder::GetPhysicsWorld(const CWorld& world)
{
    CGameFramework* game = world.GetGame() ? world.GetGame() : CGameFramework::Game.Get();
    CGameComponent* found = nullptr;
    if (!game || !game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem) || !found)
        return nullptr;
    return static_cast<CGameComponent_PhysicsSystem*>(found)->GetWorld(world);
}

void CPathBuilder::Build(CWorldObject_PathData* pathDataObject, CPathBuilderEventListener* listener)
{
    if (!pathDataObject || !pathDataObject->GetWorld())
        return;
    Listener = listener;
    // Held here so a fresh working data that BuildData leaves alone is released with the build.
    CSmartPointer<CResourceObject_PathData> working = pathDataObject->GetPathData();
    // Only this local pointer is given the new data here; the path data object is not told about
    // it.
    if (!working)
        working = new CResourceObject_PathData(CString("temp_pathdata"));
    PreBuild(pathDataObject);
    // The result is ignored, so PostBuild follows even when nothing was built and the suspended
    // elements get their flag back.
    BuildData(pathDataObject, working.Get());
    PostBuild(pathDataObject);
}

// Builds nothing and reports false.
bool CPathBuilder::BuildData(CWorldObject_PathData*, CResourceObject_PathData*)
{
    return false;
}

// Suspends an element when its component does not block path building or its owner is transient.
// Elements without an owning component are left as they are.
void CPathBuilder::PreBuild(CWorldObject_PathData* pathDataObject)
{
    if (!pathDataObject || !pathDataObject->GetWorld())
        return;
    CPhysicsWorldBase* physics = GetPhysicsWorld(*pathDataObject->GetWorld());
    if (!physics)
        return;
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    const unsigned int marker = pad.GetMarker();
    {
        // The results take their memory from the scratch pad, so this inner block ends their life
        // before the pad is wound back to the marker.
        CSpatialSearchResults<CPhysicsElementBase> elements(pad);
        physics->GetAllElements(elements);
        for (const CSpatialSearchResult<CPhysicsElementBase>& entry : elements.Results)
        {
            CPhysicsElementBase* element = entry.Element;
            CObjectComponent_Physics* component = element ? element->GetOwnerComponent() : nullptr;
            if (!component)
                continue;
            CWorldObjectBase* owner = component->GetOwner();
            const bool suspend = !component->GetBlocksPathBuilding() || (owner && owner->IsTransient());
            // Only a flag that was set is set again afterwards.
            if (suspend && element->IsBlocking())
            {
                element->SetFlag(CPhysicsElementBase::Flag_Blocking, false);
                // PostBuild works from this list alone, so an element whose flag is cleared must
                // be entered here.
                SuspendedElements.emplace_back(element);
            }
        }
    }
    pad.PopFromMarker(marker);
}

void CPathBuilder::PostBuild(CWorldObject_PathData* pathDataObject)
{
    if (!pathDataObject)
        return;
    // The list holds weak pointers, so an element destroyed during the build is skipped.
    for (CWeakPointer<CPhysicsElementBase>& element : SuspendedElements)
        if (element)
            element->SetFlag(CPhysicsElementBase::Flag_Blocking, true);
    SuspendedElements.clear();
}

// Joins boundary edges that meet end to end and whose normals agree closely enough. The earlier
// edge of a pair absorbs the later one, which is then removed from the data.
void CPathBuilder::SimplifyBoundaries(CResourceObject_PathData* data)
{
    if (!data)
        return;
    UpdateProgress(0.0f, CString("Simplifying boundaries"));
    std::vector<CBoundaryEdge>& edges = data->BoundaryEdges;
    for (int pass = 0; pass < BoundaryPasses; ++pass)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "Simplifying boundaries - pass %d", pass);
        UpdateProgress(static_cast<float>(pass) / BoundaryPasses, CString(text));
        size_t i = 0;
        while (i < edges.size())
        {
            bool merged = false;
            for (size_t j = i + 1; j < edges.size(); ++j)
            {
                CBoundaryEdge& a = edges[i];
                const CBoundaryEdge& b = edges[j];
                // Written so that a dot product that is not a number also rejects the pair.
                if (!(BoundaryMergeThreshold < (a.Normal | b.Normal)))
                    continue;
                // With a from (0, 0, 0) to (5, 0, 0) and b from (5.05, 0, 0) to (9, 0, 0), the gap
                // of 0.05 is under 0.1, so a now ends at (9, 0, 0) with length 9.
                if ((b.Start - a.End).GetMagnitude() < JoinDistance)
                    a.End = b.End;
                else if ((b.End - a.Start).GetMagnitude() < JoinDistance)
                    a.Start = b.Start;
                else
                    continue;
                a.Length = (a.End - a.Start).GetMagnitude();
                // An edge merged down to zero length gets a default vector instead of a division
                // by zero.
                a.Direction = a.Length > 0.0f ? (a.End - a.Start) / a.Length : C3DVector();
                // Removal alters the list that a and b refer into, so neither is used afterwards
                // and the inner scan stops. As j is greater than i, the grown edge is not the one
                // removed.
                data->RemoveBoundaryEdge(static_cast<int>(j));
                merged = true;
                break;
            }
            // After a merge the same edge is scanned again, except the first, whose scan goes on with the next.
            if (!merged || i == 0)
                ++i;
        }
    }
}

// Tests whether keep could take over the neighbours of remove. Each neighbour must lie within
// maxEdgeLength of keep, pass the boundary ray cast from it for the entity radius, and be far
// enough in angle from the neighbour listed before it.
bool CPathBuilder::IsEdgeCollapseable(unsigned int keep, unsigned int remove, const CResourceObject_PathData& data,
                                      float maxEdgeLength) const
{
    const std::vector<CGraphEdge>& edges = data.GetGraph().GetEdges(remove);
    if (edges.empty() || keep >= data.GetNumNodes())
        return false;
    const C3DVector keepPosition = data.GetNode(keep).Position;
    if ((keepPosition - data.GetNode(remove).Position).GetMagnitude() > maxEdgeLength)
        return false;
    // Starting from the last neighbour closes the ring, so the first is compared with it. A node
    // with a single edge is compared with itself, gets a difference of 0 and is refused.
    unsigned int previous = edges.back().To;
    for (const CGraphEdge& edge : edges)
    {
        if (edge.To >= data.GetNumNodes())
            return false;
        const C3DVector current = data.GetNode(edge.To).Position;
        const float a = AngleOf((current - keepPosition).GetUnitOrZero());
        const float b = AngleOf((data.GetNode(previous).Position - keepPosition).GetUnitOrZero());
        // The turn from the previous neighbour to this one, wrapped into a full circle: 5 degrees
        // after 350 gives -345, then 15, which passes the 10 degree limit.
        float d = a - b;
        if (d < 0.0f)
            d += 2.0f * PI;
        if (d < MinCollapseAngle)
            return false;
        if ((keepPosition - current).GetMagnitude() > maxEdgeLength)
            return false;
        if (data.BoundaryRayCast(keepPosition, current, data.GetEntityRadius(), true))
            return false;
        previous = edge.To;
    }
    return true;
}

// Finds the nearest neighbour that could be merged into node, which is the one kept. The candidate
// is written only when the result is true, and at equal distances the first edge listed wins.
bool CPathBuilder::GetCollapseCandidate(unsigned int node, const CResourceObject_PathData& data, float maxEdgeLength,
                                        unsigned int& candidate) const
{
    bool found = false;
    // Also an upper limit: a neighbour at this distance or beyond is not chosen.
    float best = 1e8f;
    if (node >= data.GetNumNodes())
        return false;
    const C3DVector position = data.GetNode(node).Position;
    for (const CGraphEdge& edge : data.GetGraph().GetEdges(node))
    {
        if (!IsEdgeCollapseable(node, edge.To, data, maxEdgeLength))
            continue;
        const float distance = (position - data.GetNode(edge.To).Position).GetMagnitude();
        if (distance < best)
        {
            best = distance;
            candidate = edge.To;
            found = true;
        }
    }
    return found;
}

// Sum of the absolute components, so (3, -4, 0) gives 7 where the straight length is 5.
float CPathBuilder::ManhattanDis(const C3DVector& v)
{
    return std::fabs(v.X) + std::fabs(v.Y) + std::fabs(v.Z);
}

// Ignores its arguments; SimplifyBoundaries passes fractions from 0 to 0.9 with a text for the
// current pass.
void CPathBuilder::UpdateProgress(float, const CString&) {}
