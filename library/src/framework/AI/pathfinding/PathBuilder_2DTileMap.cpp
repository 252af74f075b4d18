/*
 * Fills a path-data object by growing a grid of nodes outward from the object's position and
 * turning blocking tiles into walls. BuildData drives it all: walls are collected, merged and
 * indexed first, then a breadth-first fill steps in four directions, with the physics world and
 * the world bounds deciding which steps are possible. SimplifyGraph then collapses nodes in the
 * working data, testing against the walls indexed earlier. Last, the surviving nodes, edges and
 * walls are copied into a newly registered resource and the working data is deleted.
 */
#include "framework/AI/pathfinding/PathBuilder_2DTileMap.h"

#include "framework/AI/pathfinding/PathNodeTestBase.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/AI/pathfinding/WorldObject_PathData.h"
#include "framework/components/ObjectComponent_2DTileMapPhysics.h"
#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/World.h"
#include "framework/math/Box.h"
#include "framework/math/MathDefines.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "framework/physics/RayCastResult.h"

#include <cmath>
#include <cstdio>
#include <deque>

namespace
{
// Passes are numbered 2 to 9, so simplification runs at most eight times; the number also appears
// in the progress text.
const int FirstGraphPass = 2;
const int LastGraphPass = 9;
// The lookup grid's cell is this many edge lengths.
const float CellEdgeLengths = 10.0f;
// The search box for an existing node reaches this far above and below the candidate.
const float NodeSearchHeight = 50.0f;

// Linear scan of one node's outgoing edges. It looks in one direction, which is enough here
// because AddBothWays adds edges in pairs.
bool HasEdgeTo(const CResourceObject_PathData& data, unsigned int from, unsigned int to)
{
    for (const CGraphEdge& edge : data.GetGraph().GetEdges(from))
        if (edge.To == to)
            return true;
    return false;
}

// The graph's edges are directed, so a link that can be walked both ways takes two, with the same
// cost.
void AddBothWays(CResourceObject_PathData& data, unsigned int a, unsigned int b, float cost)
{
    data.AddEdge(CGraphEdge(a, b, cost));
    data.AddEdge(CGraphEdge(b, a, cost));
}

// Borders count as inside, so a candidate lying exactly on the world's edge is accepted.
bool Inside(const C3DBox& box, const C3DVector& p)
{
    return p.X >= box.Min.X && p.X <= box.Max.X && p.Y >= box.Min.Y && p.Y <= box.Max.Y && p.Z >= box.Min.Z &&
           p.Z <= box.Max.Z;
}
} // namespace

// A cell outside the map or one without a tile sheet counts as open. Otherwise the lowest bit of
// the tile's flags decides; the other bits are ignored.
bool CPathBuilder_2DTileMap::IsBlocking(const CResourceObject_2DTileMap& map, unsigned int column, unsigned int row)
{
    if (row >= map.GetHeight() || column >= map.GetWidth())
        return false;
    const CResourceObject_2DTileMap::CTile& tile = map.GetTile(column, row);
    const CResourceObject_2DTileSheet* sheet = map.GetTileSheet(tile.SheetIndex);
    return sheet && (sheet->GetTileFlags(tile.TileIndex) & 1u) != 0;
}

void CPathBuilder_2DTileMap::AddTileMapBoundaries(CResourceObject_PathData& data, const CResourceObject_2DTileMap& map,
                                                  float w, float h, const C3DVector& origin)
{
    const unsigned int rows = map.GetHeight();
    const unsigned int columns = map.GetWidth();
    // Takes signed 64-bit numbers so that the neighbour of row or column 0 is -1 rather than a
    // huge unsigned value. The range tests come first, so the casts see valid cells alone.
    auto open = [&](long long column, long long row) {
        return column < 0 || row < 0 || column >= columns || row >= rows ||
               !IsBlocking(map, static_cast<unsigned int>(column), static_cast<unsigned int>(row));
    };
    auto at = [&](float x, float y) { return origin + C3DVector(x, y, 0.0f); };
    for (unsigned int i = 0; i < rows; ++i)
        for (unsigned int j = 0; j < columns; ++j)
        {
            if (!IsBlocking(map, j, i))
                continue;
            // Rows run downward in Y. With w = h = 32, cell (2, 1) has left 64, right 96, top -32
            // and bottom -64.
            const float left = j * w, right = (j + 1) * w, top = -(i * h), bottom = -((i + 1) * h);
            // Each side's normal points out of the blocking cell toward the open one. One-sided
            // wall casts rely on this. A side shared by two blocking cells gets no edge, so solid
            // areas have an outline but no inner walls.
            if (open(j, static_cast<long long>(i) - 1))
                data.AddBoundaryEdge(at(left, top), at(right, top), C3DVector(0, 1, 0));
            if (open(j, static_cast<long long>(i) + 1))
                data.AddBoundaryEdge(at(left, bottom), at(right, bottom), C3DVector(0, -1, 0));
            if (open(static_cast<long long>(j) - 1, i))
                data.AddBoundaryEdge(at(left, top), at(left, bottom), C3DVector(-1, 0, 0));
            if (open(static_cast<long long>(j) + 1, i))
                data.AddBoundaryEdge(at(right, top), at(right, bottom), C3DVector(1, 0, 0));
        }
}

// Objects without a tile-map collision component, or whose map is absent or has no rows, add
// nothing.
void CPathBuilder_2DTileMap::AddWorldBoundaries(CWorld& world, CResourceObject_PathData& data)
{
    // The walls sit where the tile-map collision does: at the object's position shifted by the collision offset.
    for (const CSmartPointer<CWorldObjectBase>& slot : world.GetObjects())
    {
        CWorldObjectBase* object = slot.Get();
        auto* collision = object ? dynamic_cast<CObjectComponent_2DTileMapPhysics*>(
                                       object->GetObjectComponent(Class_CObjectComponent_2DTileMapPhysics))
                                 : nullptr;
        const CResourceObject_2DTileMap* map = collision ? collision->GetTileMapResource() : nullptr;
        if (!map || map->GetHeight() == 0)
            continue;
        AddTileMapBoundaries(data, *map, collision->GetTileSizeX(), collision->GetTileSizeY(),
                             object->GetPosition() + collision->GetCollisionOffset());
    }
}

bool CPathBuilder_2DTileMap::BuildData(CWorldObject_PathData* pathDataObject, CResourceObject_PathData* workingData)
{
    if (!pathDataObject || !workingData || !pathDataObject->GetWorld())
        return false;
    const float edgeLength = pathDataObject->EdgeLength;
    // Negated so that NaN fails along with zero and negative values. Returning here comes before
    // the working data is touched, so it is neither cleared nor deleted.
    if (!(edgeLength > 0.0f) || !std::isfinite(edgeLength))
    {
        // A step of 0 finds the start node again in every direction and would tie it to itself.
        CLogOutput::Printf("ERROR: CPathBuilder_2DTileMap: EdgeLength %g is not a positive number; nothing is built.\n",
                           static_cast<double>(edgeLength));
        return false;
    }
    // Held until the copy is done: handing the object its new data must not release the working data early.
    CSmartPointer<CResourceObject_PathData> working(workingData);
    CWorld& world = *pathDataObject->GetWorld();
    CPhysicsWorldBase* physics = GetPhysicsWorld(world);
    const C3DBox bounds = world.GetObjectsBounds();
    const float cellSize = CellEdgeLengths * edgeLength;
    const float half = 0.5f * edgeLength;
    const float radius = pathDataObject->EntityRadius;

    // Clears the nodes, edges and walls the working data held, so this must come before the first
    // AddNode.
    workingData->Initialise(bounds, cellSize);
    workingData->SetEntityRadius(radius);
    // Half sizes of the mover's box: radius 16 and height 72 give a box 32 by 32 by 72.
    const C3DVector extents(radius, radius, 0.5f * pathDataObject->EntityHeight);
    std::deque<unsigned int> queue;
    // The object's own position seeds the fill; other nodes come from steps that start here, so
    // areas it cannot reach get no nodes.
    queue.push_back(workingData->AddNode(pathDataObject->GetPosition()));

    AddWorldBoundaries(world, *workingData);
    // Merging must precede FinaliseBoundaries, because the collision tree refers to walls by their
    // index in the list.
    SimplifyBoundaries(workingData);
    workingData->FinaliseBoundaries();

    // The nearest-node search runs once per list entry, so an empty list would find nothing. A
    // single null entry means one search that accepts any node in the box.
    const std::vector<CPathNodeTestBase*> anyNode(1, nullptr);
    bool capReported = false;
    while (!queue.empty())
    {
        const unsigned int n = queue.front();
        queue.pop_front();
        // Copied, so that adding nodes below cannot disturb it.
        const C3DVector from = workingData->GetNode(n).Position;
        float angle = 0.0f;
        // The angles are 0, 90, 180 and 270 degrees, so the nodes form a square grid around the
        // start position.
        for (int direction = 0; direction < 4; ++direction, angle += 0.5f * PI)
        {
            const C3DVector candidate = from + C3DVector(edgeLength, 0.0f, 0.0f).RotateZ(angle);
            // Without a physics world nothing but the bounds limits the fill.
            if (physics)
            {
                CPhysicsRay_SweptBox ray(from, candidate, extents, CPhysicsRayBase::Flag_PathBuildingBlockers);
                CRayCastResult result;
                if (physics->RayCast(ray, result))
                    continue;
            }
            // The lookup grid does not store nodes outside its cells. Such a node would not be
            // found again, and the fill would keep creating it anew.
            if (!Inside(bounds, candidate))
                continue;
            // Half a step to each side catches a node reached by another route despite rounding,
            // without taking in the next grid node. With an edge length of 50 the square reaches
            // 25 each way, while the neighbour is 50 off.
            const C3DBox search(C3DVector(candidate.X - half, candidate.Y - half, candidate.Z - NodeSearchHeight),
                                C3DVector(candidate.X + half, candidate.Y + half, candidate.Z + NodeSearchHeight));
            float distanceSquared = 0.0f;
            const int existing = workingData->GetClosestNodeIndexToPosition(candidate, search, distanceSquared, anyNode);
            unsigned int node;
            // An existing node is linked but not queued again, which is what lets the fill end.
            if (existing >= 0)
                node = static_cast<unsigned int>(existing);
            else if (workingData->GetNumNodes() < MaxNodes)
            {
                node = workingData->AddNode(candidate);
                queue.push_back(node);
            }
            else
            {
                // Reported once per build. At the cap, steps onto existing nodes still add edges;
                // just new nodes are refused.
                if (!capReported)
                    CLogOutput::Printf("WARNING: CPathBuilder_2DTileMap: more than %u nodes; the fill stops there.\n",
                                       MaxNodes);
                capReported = true;
                continue;
            }
            // A step too small to move a coordinate lands on the node itself.
            if (node == n || HasEdgeTo(*workingData, n, node))
                continue;
            AddBothWays(*workingData, n, node, ManhattanDis(candidate - from));
        }
    }

    // Must run before the copy: collapsed nodes are recognised there by their empty edge lists.
    if (SimplifyGraphSwitch)
        SimplifyGraph(workingData, pathDataObject);

    UpdateProgress(1.0f, CString("Finalizing"));
    CResourceObject_PathData* result = new CResourceObject_PathData(CString("pathdata"));
    CResourceObject::ResourceManager.RegisterResource(*result);
    result->Initialise(bounds, cellSize);
    pathDataObject->SetPathData(result);

    const unsigned int count = workingData->GetNumNodes();
    // Maps working indices to result indices; 0xFFFFFFFF marks a node that is not copied. Nodes
    // without edges are left out, both those collapsed away and a start node that found no
    // neighbour.
    std::vector<unsigned int> mapped(count, 0xFFFFFFFFu);
    for (unsigned int k = 0; k < count; ++k)
        if (!workingData->GetGraph().GetEdges(k).empty())
            mapped[k] = result->AddNode(workingData->GetNode(k).Position);
    // A second pass, because an edge may lead to a node with a higher index that has no new number
    // until the first pass ends. mapped[k] is valid here, since a node with an edge to visit was
    // copied.
    for (unsigned int k = 0; k < count; ++k)
        for (const CGraphEdge& edge : workingData->GetGraph().GetEdges(k))
            if (edge.To < count && mapped[edge.To] != 0xFFFFFFFFu)
                result->AddEdge(CGraphEdge(mapped[k], mapped[edge.To], edge.Cost));
    for (const CBoundaryEdge& edge : workingData->GetBoundaryEdges())
        result->AddBoundaryEdge(edge);
    result->FinaliseBoundaries();
    result->SetMaxEdgeLength(pathDataObject->MaxEdgeLength);
    result->SetEntityRadius(radius);

    // Deleted outright: every pointer still listening to the old data is nulled.
    CWeakPointer<CResourceObject_PathData> old(workingData);
    // Dropping the strong reference may already delete the data if it was the last one. The weak
    // pointer shows whether anything is left to delete.
    working = nullptr;
    if (old)
        delete old.Get();
    return true;
}

// Each collapse folds a neighbour e into node k: e's links pass to k, then k moves to the middle
// of its neighbours if that is allowed. Nodes are emptied rather than removed, so indices and the
// count hold throughout.
void CPathBuilder_2DTileMap::SimplifyGraph(CResourceObject_PathData* data, CWorldObject_PathData* pathDataObject)
{
    if (!data || !pathDataObject)
        return;
    const float maxEdgeLength = pathDataObject->MaxEdgeLength;
    CNavigationGraph& graph = data->GetGraph();
    const unsigned int count = data->GetNumNodes();
    for (int pass = FirstGraphPass; pass <= LastGraphPass; ++pass)
    {
        bool collapsed = false;
        for (unsigned int k = 0; k < count; ++k)
        {
            if (k % 10 == 0)
            {
                char text[64];
                std::snprintf(text, sizeof(text), "Simplifying navmesh: pass %d", pass);
                UpdateProgress(static_cast<float>(k) / static_cast<float>(count), CString(text));
            }
            unsigned int e = 0;
            if (!GetCollapseCandidate(k, *data, maxEdgeLength, e) || e == k)
                continue;
            collapsed = true;
            // A copy, because edge lists are edited while it is walked.
            const std::vector<CGraphEdge> removed = graph.Edges[e];
            for (const CGraphEdge& edge : removed)
            {
                const unsigned int n = edge.To;
                if (n >= count)
                    continue;
                std::vector<CGraphEdge>& list = graph.Edges[n];
                for (size_t index = 0; index < list.size(); ++index)
                    if (list[index].To == e)
                    {
                        // EdgeCount is kept in step by hand because the lists are edited directly.
                        // If e has three neighbours, three back edges go here and e's own three go
                        // after the loop.
                        list.erase(list.begin() + static_cast<long>(index));
                        --graph.EdgeCount;
                        break;
                    }
                // For k itself, losing its edge to e is enough; linking it would tie k to itself.
                // Neighbours already joined to k get no second edge.
                if (n != k && !HasEdgeTo(*data, n, k))
                    AddBothWays(*data, n, k, ManhattanDis(data->GetNode(n).Position - data->GetNode(k).Position));
            }
            graph.EdgeCount -= static_cast<unsigned int>(graph.Edges[e].size());
            graph.Edges[e].clear();

            const std::vector<CGraphEdge>& kept = graph.Edges[k];
            // With a single neighbour the mean would be that neighbour's position, putting both
            // nodes on one spot.
            if (kept.size() <= 1)
                continue;
            C3DVector mean;
            for (const CGraphEdge& edge : kept)
                mean += data->GetNode(edge.To).Position;
            mean /= static_cast<float>(kept.size());
            bool fits = true;
            for (const CGraphEdge& edge : kept)
            {
                const C3DVector target = data->GetNode(edge.To).Position;
                // Neighbours at (0, 0), (100, 0) and (50, 60) give a mean of (50, 20), about 53.9
                // from the first. With a maximum of 50 the node stays where it is. The wall cast
                // is two-sided because the edge will be walked both ways.
                if ((mean - target).GetMagnitude() > maxEdgeLength ||
                    data->BoundaryRayCast(mean, target, data->GetEntityRadius(), true))
                {
                    fits = false;
                    break;
                }
            }
            // The working lookup grid still files the node under its old position; the result's
            // grid is filled from the new one when BuildData copies it.
            if (fits)
                data->GetNode(k).Position = mean;
        }
        // A pass that merged nothing ends the work early.
        if (!collapsed)
            break;
    }
}
