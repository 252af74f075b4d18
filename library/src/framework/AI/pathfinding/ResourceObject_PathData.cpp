/*
 * Stores a navigation graph together with two indexes that speed up questions about it: a flat
 * grid of cells listing node indices, and a binary tree over the boundary walls. Initialise sets
 * up the grid and empties the graph and walls; AddNode then files each node in both graph and
 * grid. Walls gather in a plain list, and FinaliseBoundaries builds the tree, which stores indices
 * into that list and so has to be rebuilt when the list changes. Node searches visit the grid
 * cells under a box and recheck each position, while wall casts descend the tree, or scan the list
 * if no tree exists yet.
 */
#include "framework/AI/pathfinding/ResourceObject_PathData.h"

#include "framework/AI/pathfinding/PathNodeTestBase.h"
#include "framework/core/LogOutput.h"
#include "framework/io/FileReaders/FileReader_PathData.h"
#include "framework/math/CollisionUtil.h"
#include "framework/math/Line.h"

#include <algorithm>
#include <cmath>

// [SECTION] Lookup grid
// [SECTION] Building
// [SECTION] Nearest node and nodes in a box
// [SECTION] Boundary edges and the collision tree

const float CResourceObject_PathData::DefaultCellSize = 500.0f;

namespace
{
// Cells along one axis of the given extent; at least one.
unsigned int CellsAlong(float extent, float cellSize)
{
    // Zero, negative, NaN and infinite extents all end up with a single cell.
    if (!(extent > 0.0f) || !std::isfinite(extent))
        return 1;
    // The extra cell gives a point on the far border a place: extent 1000 with cells of 500 gives
    // 3 cells, and offset 1000 falls in cell 2. The limit is compared as a float before the cast.
    const float cells = std::floor(extent / cellSize) + 1.0f;
    return cells >= CResourceObject_PathData::MaxGridCellsPerAxis ? CResourceObject_PathData::MaxGridCellsPerAxis
                                                                  : static_cast<unsigned int>(cells);
}

// The cell number of an offset from the grid's corner, truncated toward zero and clamped into [0, count - 1] before
// any conversion, so no float reaches an int out of its range.
unsigned int ClampedCell(float offset, float cellSize, unsigned int count)
{
    const float cell = std::trunc(offset / cellSize);
    // With cells of 500 and a count of 3, offset -30 gives 0 and offset 1700 gives 3, clamped to
    // 2. NaN gives 0.
    if (!(cell > 0.0f))
        return 0;
    return cell >= static_cast<float>(count - 1) ? count - 1 : static_cast<unsigned int>(cell);
}

// Boxes that just touch overlap; an invalid box overlaps nothing.
bool Overlaps(const C3DBox& a, const C3DBox& b)
{
    return a.Valid && b.Valid && a.Min.X <= b.Max.X && b.Min.X <= a.Max.X && a.Min.Y <= b.Max.Y && b.Min.Y <= a.Max.Y &&
           a.Min.Z <= b.Max.Z && b.Min.Z <= a.Max.Z;
}
} // namespace

// [SECTION] Lookup grid

void CResourceObject_PathData::CNodeLookupGrid::SetBounds(const C3DBox& bounds, float cellSize)
{
    Bounds = bounds;
    CellSize = cellSize;
    const float extentX = Bounds.Valid ? Bounds.Max.X - Bounds.Min.X : 0.0f;
    const float extentY = Bounds.Valid ? Bounds.Max.Y - Bounds.Min.Y : 0.0f;
    // A huge world with small cells gets coarser cells, not millions of them.
    const float widest = std::max(std::isfinite(extentX) ? extentX : 0.0f, std::isfinite(extentY) ? extentY : 0.0f);
    // Dividing by the limit less one leaves room for the extra cell CellsAlong adds, so the widest
    // axis comes to the limit and not beyond it. Both axes share the size, so cells stay square.
    CellSize = std::max(CellSize, widest / static_cast<float>(MaxGridCellsPerAxis - 1));
    Columns = CellsAlong(extentX, CellSize);
    Rows = CellsAlong(extentY, CellSize);
    // Resizing keeps what existing cells hold, which is why Initialise clears the grid first.
    Boxes.resize(static_cast<size_t>(Columns) * Rows);
}

// Finds the cell of a single point and, unlike GetBoxRange, refuses points outside the grid,
// leaving the outputs untouched. The grid may reach past the bounds: an extent of 1200 with cells
// of 500 has 3 columns, so offset 1450 is still accepted in column 2.
bool CResourceObject_PathData::CNodeLookupGrid::GetBoxIndices(const C3DVector& position, unsigned int& column,
                                                              unsigned int& row) const
{
    if (!Bounds.Valid || Boxes.empty())
        return false;
    const float x = (position.X - Bounds.Min.X) / CellSize;
    const float y = (position.Y - Bounds.Min.Y) / CellSize;
    // Written so that NaN fails too.
    if (!(x >= 0.0f && y >= 0.0f && x < static_cast<float>(Columns) && y < static_cast<float>(Rows)))
        return false;
    // The range test above makes the cast valid; the minimum guards against the column count
    // having been rounded up as a float.
    column = std::min(Columns - 1, static_cast<unsigned int>(x));
    row = std::min(Rows - 1, static_cast<unsigned int>(y));
    return true;
}

CResourceObject_PathData::CGridBox* CResourceObject_PathData::CNodeLookupGrid::GetBox(const C3DVector& position)
{
    unsigned int column = 0, row = 0;
    if (!GetBoxIndices(position, column, row))
        return nullptr;
    // Cells are stored row by row: with 3 columns, column 2 of row 1 is box 5.
    return &Boxes[column + row * Columns];
}

// Gives the first and last cells a box covers, clamped to the grid. A box wholly outside still
// yields border cells, so callers must compare each node's position with the box themselves.
bool CResourceObject_PathData::CNodeLookupGrid::GetBoxRange(const C3DBox& box, unsigned int& firstColumn,
                                                            unsigned int& lastColumn, unsigned int& firstRow,
                                                            unsigned int& lastRow) const
{
    if (!Bounds.Valid || Boxes.empty() || !box.Valid)
        return false;
    firstColumn = ClampedCell(box.Min.X - Bounds.Min.X, CellSize, Columns);
    lastColumn = ClampedCell(box.Max.X - Bounds.Min.X, CellSize, Columns);
    firstRow = ClampedCell(box.Min.Y - Bounds.Min.Y, CellSize, Rows);
    lastRow = ClampedCell(box.Max.Y - Bounds.Min.Y, CellSize, Rows);
    return true;
}

// A position outside the grid is logged and not filed. The node stays in the graph under its
// index, but searches by position will not find it.
void CResourceObject_PathData::CNodeLookupGrid::AddNode(const C3DVector& position, unsigned int index)
{
    if (Boxes.empty())
        return;
    if (CGridBox* cell = GetBox(position))
        cell->NodeIndices.push_back(index);
    else
        CLogOutput::OutputString("tried to add node outside world\n");
}

// [SECTION] Building

CResourceObject_PathData::~CResourceObject_PathData() = default;

// Two finite corners can still lie too far apart: from -3e38 to 3e38 the difference overflows to
// infinity. Invalid bounds pass, since SetBounds gives them a single cell.
bool CResourceObject_PathData::BoundsHoldAGrid(const C3DBox& bounds)
{
    return !bounds.Valid ||
           (std::isfinite(bounds.Max.X - bounds.Min.X) && std::isfinite(bounds.Max.Y - bounds.Min.Y));
}

// Unusable bounds are replaced by a default box and an unusable cell size by 500. The collision
// tree is not rebuilt here; that waits for FinaliseBoundaries.
void CResourceObject_PathData::Initialise(const C3DBox& bounds, float cellSize)
{
    Grid.Clear();
    Grid.SetBounds(BoundsHoldAGrid(bounds) ? bounds : C3DBox(),
                   (cellSize > 0.0f && std::isfinite(cellSize)) ? cellSize : DefaultCellSize);
    Graph.Clear();
    BoundaryEdges.clear();
}

// The graph hands out the index, so it comes first, and the grid stores that same index. Changing
// a node's position later does not move it to another cell.
unsigned int CResourceObject_PathData::AddNode(const C3DVector& position)
{
    CNavigationGraphNode node;
    node.Position = position;
    const unsigned int index = Graph.AddNode(node);
    Grid.AddNode(position, index);
    return index;
}

// Validation comes after the edge is stored, so an edge that crosses a wall is reported but kept.
// The target index is checked before it is used to read a node.
void CResourceObject_PathData::AddEdge(const CGraphEdge& edge)
{
    if (!Graph.AddEdge(edge) || !ValidateEdges || !Graph.CheckNodeIndex(edge.To))
        return;
    if (BoundaryRayCast(Graph.Nodes[edge.From].Position, Graph.Nodes[edge.To].Position, EntityRadius, true))
        CLogOutput::OutputString("WARNING:Path edge is invalid\n");
}

bool CResourceObject_PathData::WriteToFile(const CFile& file) const
{
    return CFileReader_PathData::WriteFile(file, *this);
}

// [SECTION] Nearest node and nodes in a box

const CNavigationGraphNode*
CResourceObject_PathData::GetClosestNodeToPosition(const C3DVector& position, const C3DBox& searchBox,
                                                   float& distanceSquared,
                                                   const std::vector<CPathNodeTestBase*>& tests) const
{
    // Each test gets a full search of its own, and the next one runs just when the earlier ones
    // accepted no node. Order the list from strict to lenient. An empty list finds nothing.
    const CNavigationGraphNode* best = nullptr;
    float bestDistance = 0.0f;
    for (const CPathNodeTestBase* test : tests)
    {
        Grid.ForEachBox(searchBox, [&](const CGridBox& cell) {
            for (unsigned int index : cell.NodeIndices)
            {
                if (!Graph.CheckNodeIndex(index))
                    continue;
                const CNavigationGraphNode& node = Graph.Nodes[index];
                const C3DVector& p = node.Position;
                // Neither this filter nor the distance below looks at height, unlike
                // GetNodesInBox.
                if (!(p.X >= searchBox.Min.X && p.X <= searchBox.Max.X && p.Y >= searchBox.Min.Y &&
                      p.Y <= searchBox.Max.Y))
                    continue;
                float score = 0.0f;
                // A null test accepts every node. The score is discarded; distance alone ranks the
                // nodes.
                if (test && !test->Test(p, score))
                    continue;
                const float dx = p.X - position.X, dy = p.Y - position.Y;
                const float d = dx * dx + dy * dy;
                // The first accepted node must be taken regardless, since bestDistance starts at
                // 0. On a tie the node met first stays.
                if (!best || d < bestDistance)
                {
                    best = &node;
                    bestDistance = d;
                }
            }
        });
        if (best)
            break;
    }
    // A distance of 0 can also mean that nothing was found, so callers must check the returned
    // node.
    distanceSquared = best ? bestDistance : 0.0f;
    return best;
}

int CResourceObject_PathData::GetClosestNodeIndexToPosition(const C3DVector& position, const C3DBox& searchBox,
                                                            float& distanceSquared,
                                                            const std::vector<CPathNodeTestBase*>& tests) const
{
    const CNavigationGraphNode* node = GetClosestNodeToPosition(position, searchBox, distanceSquared, tests);
    return node ? node->Index : -1;
}

// Appends to the list without clearing it, and compares all three axes.
void CResourceObject_PathData::GetNodesInBox(const C3DBox& box, std::vector<unsigned int>& indices) const
{
    Grid.ForEachBox(box, [&](const CGridBox& cell) {
        for (unsigned int index : cell.NodeIndices)
        {
            if (!Graph.CheckNodeIndex(index))
                continue;
            const C3DVector& p = Graph.Nodes[index].Position;
            if (p.X >= box.Min.X && p.X <= box.Max.X && p.Y >= box.Min.Y && p.Y <= box.Max.Y && p.Z >= box.Min.Z &&
                p.Z <= box.Max.Z)
                indices.push_back(index);
        }
    });
}

// [SECTION] Boundary edges and the collision tree

void CResourceObject_PathData::AddBoundaryEdge(const C3DVector& start, const C3DVector& end, const C3DVector& normal)
{
    CBoundaryEdge edge;
    edge.Start = start;
    edge.End = end;
    const C3DVector along = end - start;
    edge.Length = along.GetMagnitude();
    // A wall of zero length gets a default direction instead of a division by zero.
    edge.Direction = edge.Length > 0.0f ? along / edge.Length : C3DVector();
    edge.Normal = normal;
    const float planarSquared = normal.X * normal.X + normal.Y * normal.Y;
    const float planar = std::sqrt(planarSquared);
    // Normals are flattened and scaled to unit length: (3, 4, 5) has a horizontal length of 5 and
    // becomes (0.6, 0.8, 0). One whose horizontal length is already 1 is kept as given. NaN fails
    // the comparison and ends as zero.
    if (!(std::fabs(planar - 1.0f) <= 1e-8f))
        // A normal without a horizontal part has no side to face: it stays zero rather than NaN.
        edge.Normal = planarSquared >= 1e-8f ? C3DVector(normal.X / planar, normal.Y / planar, 0.0f)
                                             : C3DVector(0.0f, 0.0f, 0.0f);
    AddBoundaryEdge(edge);
}

// An index out of range is ignored. Removing a wall shifts the later ones down by one, so a tree
// built earlier no longer matches the list until FinaliseBoundaries runs again.
void CResourceObject_PathData::RemoveBoundaryEdge(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < BoundaryEdges.size())
        BoundaryEdges.erase(BoundaryEdges.begin() + index);
}

// Call this once the wall list is complete. From then on wall casts use the tree, and one-sided
// casts begin to look at which way a wall faces.
void CResourceObject_PathData::FinaliseBoundaries()
{
    BuildBoundaryCollisionTree(BoundaryEdges);
}

void CResourceObject_PathData::BuildBoundaryCollisionTree(const std::vector<CBoundaryEdge>& edges)
{
    BoundaryTree.reset();
    std::vector<unsigned int> indices(edges.size());
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<unsigned int>(i);
    // The candidate split directions are the three axes; each node shifts its chosen plane to the
    // mean of its own walls.
    const std::vector<CPlane> planes = {CPlane(C3DVector(1, 0, 0), 0.0f), CPlane(C3DVector(0, 1, 0), 0.0f),
                                        CPlane(C3DVector(0, 0, 1), 0.0f)};
    BoundaryTree = std::make_unique<CBoundaryDataNode>(edges, indices, planes);
}

// Builds the subtree for the given walls, keeping indices rather than copies. Queries must
// therefore be given the same wall list the tree was built from.
CResourceObject_PathData::CBoundaryDataNode::CBoundaryDataNode(const std::vector<CBoundaryEdge>& edges,
                                                               const std::vector<unsigned int>& indices,
                                                               const std::vector<CPlane>& planes)
{
    // Walls stand on every height: the box reaches 400 above and below the start point.
    for (unsigned int index : indices)
    {
        const CBoundaryEdge& edge = edges[index];
        Bounds += edge.End;
        Bounds += edge.Start;
        Bounds += edge.Start + C3DVector(0, 0, 400.0f);
        Bounds += edge.Start - C3DVector(0, 0, 400.0f);
    }
    // Fewer than ten walls are cheaper to test one by one than to split. An empty list also ends
    // here, as a node without walls or children.
    if (indices.size() < 10 || planes.empty())
    {
        EdgeIndices = indices;
        return;
    }
    // Split through the mean midpoint along the axis whose midpoints vary most.
    CPlane chosen = planes[0];
    float chosenMean = 0.0f, bestVariance = 0.0f;
    const float count = static_cast<float>(indices.size());
    for (const CPlane& plane : planes)
    {
        // If five midpoints have X = 0 and five X = 100, with Y and Z all 0, the X mean is 50 and
        // its variance 2500, while the other axes have 0. The split then falls at X = 50.
        float sum = 0.0f;
        for (unsigned int index : indices)
            sum += plane.GetSignedDistance((edges[index].Start + edges[index].End) * 0.5f);
        const float mean = sum / count;
        float spread = 0.0f;
        for (unsigned int index : indices)
        {
            const float s = plane.GetSignedDistance((edges[index].Start + edges[index].End) * 0.5f) - mean;
            spread += s * s;
        }
        const float variance = spread / count;
        if (variance > bestVariance)
        {
            bestVariance = variance;
            chosen = plane;
            chosenMean = mean;
        }
    }
    SplitPlane = CPlane(chosen.Normal, chosen.Distance + chosenMean);
    std::vector<unsigned int> left, right;
    for (unsigned int index : indices)
    {
        // A midpoint exactly on the plane goes right. A wall crossing the plane still belongs to
        // one side; the child's bounds cover its full length.
        if (SplitPlane.GetSignedDistance((edges[index].Start + edges[index].End) * 0.5f) > 0.0f)
            left.push_back(index);
        else
            right.push_back(index);
    }
    // Coinciding midpoints cannot be split: such a set stays one leaf instead of recursing without end.
    if (left.empty() || right.empty())
    {
        EdgeIndices = indices;
        return;
    }
    Left = std::make_unique<CBoundaryDataNode>(edges, left, planes);
    Right = std::make_unique<CBoundaryDataNode>(edges, right, planes);
}

// Sweeps a box with half size radius from start to end against the wall seen from above, so the
// wall's height plays no part. A true result is taken as contact, and t is written just in that
// case.
bool CResourceObject_PathData::CBoundaryEdge::RayCast(const C3DVector& start, const C3DVector& end, float radius,
                                                      float& t) const
{
    const C2DLine line(C2DVector(Start.X, Start.Y), C2DVector(End.X, End.Y));
    float time = 1.0f;
    C3DVector normal;
    if (!CCollisionUtil::FindSeparatingAxis(line, start, end, C3DVector(radius, radius, radius), C3DVector(1, 0, 0),
                                            C3DVector(0, 1, 0), C3DVector(0, 0, 1), time, normal))
        return false;
    t = time;
    return true;
}

bool CResourceObject_PathData::CBoundaryDataNode::RayCast(const std::vector<CBoundaryEdge>& edges,
                                                          const C3DVector& start, const C3DVector& end, float radius,
                                                          int depth, bool stopAtFirstHit, bool twoSided,
                                                          float& t) const
{
    // A node without walls of its own is handled as an inner node, including the empty root of a
    // level without walls.
    if (!EdgeIndices.empty())
        return RayCastLeafNode(edges, start, end, radius, depth, stopAtFirstHit, twoSided, t);
    return RayCastNode(edges, start, end, radius, depth, stopAtFirstHit, twoSided, t);
}

bool CResourceObject_PathData::CBoundaryDataNode::RayCastLeafNode(const std::vector<CBoundaryEdge>& edges,
                                                                  const C3DVector& start, const C3DVector& end,
                                                                  float radius, int, bool stopAtFirstHit,
                                                                  bool twoSided, float& t) const
{
    bool hit = false;
    // After a miss t is left at 2, so callers must read it just when the result is true.
    t = 2.0f;
    const C3DVector motion = end - start;
    for (unsigned int index : EdgeIndices)
    {
        // A tree left stale by Initialise or RemoveBoundaryEdge may name edges that are gone.
        if (index >= edges.size())
            continue;
        const CBoundaryEdge& edge = edges[index];
        // A wall is skipped when the motion runs along its normal, that is, out through its face.
        // For normal (0, 1, 0), motion (0, -5, 0) gives -5 and is tested, while (0, 5, 0) gives 5
        // and is skipped. Motion parallel to the wall gives 0 and is tested, and so is a wall with
        // a zero normal.
        if (!twoSided && (motion | edge.Normal) > 0.0f)
            continue;
        float f = 1.0f;
        if (!edge.RayCast(start, end, radius, f))
            continue;
        if (!hit || f < t)
        {
            t = f;
            hit = true;
            // The first hit in list order is returned, which need not be the nearest.
            if (stopAtFirstHit)
                return true;
        }
    }
    return hit;
}

bool CResourceObject_PathData::CBoundaryDataNode::RayCastNode(const std::vector<CBoundaryEdge>& edges,
                                                              const C3DVector& start, const C3DVector& end,
                                                              float radius, int depth, bool stopAtFirstHit,
                                                              bool twoSided, float& t) const
{
    // Children are created in pairs, so this is the empty root, and the cast finds nothing.
    if (!Left || !Right)
    {
        const CBoundaryDataNode* only = Left ? Left.get() : Right.get();
        return only && only->RayCast(edges, start, end, radius, depth + 1, stopAtFirstHit, twoSided, t);
    }
    const C3DVector extents(radius, radius, radius);
    float entryLeft = 0.0f, entryRight = 0.0f;
    C3DVector normal;
    // The child boxes are tested with the mover's radius as extents, so a wall the mover would
    // just brush is not passed over.
    const bool enterLeft = Left->Bounds.LineIntersection(start, end, extents, entryLeft, normal, -1.0f);
    const bool enterRight = Right->Bounds.LineIntersection(start, end, extents, entryRight, normal, -1.0f);
    if (!enterLeft && !enterRight)
        return false;
    if (enterLeft != enterRight)
        return (enterLeft ? Left : Right)->RayCast(edges, start, end, radius, depth + 1, stopAtFirstHit, twoSided, t);
    // The box entered first is searched first, since a hit there can make the second search
    // needless.
    const bool leftFirst = entryLeft < entryRight;
    const CBoundaryDataNode& first = leftFirst ? *Left : *Right;
    const CBoundaryDataNode& second = leftFirst ? *Right : *Left;
    const float secondEntry = leftFirst ? entryRight : entryLeft;
    float firstT = 1.0f;
    const bool firstHit = first.RayCast(edges, start, end, radius, depth + 1, stopAtFirstHit, twoSided, firstT);
    // A hit no later than the entry into the second box cannot be beaten from there. With the
    // second entry at 0.5, a hit at 0.3 is final, but one at 0.7 is not, as the second box may
    // hold a hit at 0.6.
    if (firstHit && (stopAtFirstHit || firstT <= secondEntry))
    {
        t = firstT;
        return true;
    }
    // The second box is entered beyond the end of the motion, so the first result stands.
    if (secondEntry > 1.0f)
    {
        if (firstHit)
            t = firstT;
        return firstHit;
    }
    float secondT = 1.0f;
    const bool secondHit = second.RayCast(edges, start, end, radius, depth + 1, stopAtFirstHit, twoSided, secondT);
    if (!firstHit && !secondHit)
        return false;
    // The earlier of two hits wins; if just one side was hit, its time is used.
    t = (firstHit && (!secondHit || firstT <= secondT)) ? firstT : secondT;
    return true;
}

// Descends into the children whose bounds touch the box. Each wall belongs to one leaf, so it is
// found once. The pointers refer into the wall list and hold until that list changes.
void CResourceObject_PathData::CBoundaryDataNode::GetEdgesInBox(const std::vector<CBoundaryEdge>& edges,
                                                                const C3DBox& box,
                                                                std::vector<const CBoundaryEdge*>& found) const
{
    for (const CBoundaryDataNode* child : {Left.get(), Right.get()})
        if (child && Overlaps(child->Bounds, box))
            child->GetEdgesInBox(edges, box, found);
    for (unsigned int index : EdgeIndices)
    {
        if (index >= edges.size() || !box.Valid)
            continue;
        // The wall's own box spans the heights of its end points, without the 400 units added to
        // the node bounds, so a box far above a wall does not find it.
        C3DBox edgeBox(edges[index].Start);
        edgeBox += edges[index].End;
        if (Overlaps(edgeBox, box))
            found.push_back(&edges[index]);
    }
}

// Answers whether any wall blocks the motion. It stops at the first hit found, so t belongs to
// some blocking wall, not necessarily the nearest, and keeps the caller's value on a miss.
bool CResourceObject_PathData::BoundaryRayCast(const C3DVector& start, const C3DVector& end, float radius, float& t,
                                               bool twoSided) const
{
    if (BoundaryTree)
    {
        // A local time, because the tree may write to its output even when nothing is hit.
        float hitT = 1.0f;
        if (!BoundaryTree->RayCast(BoundaryEdges, start, end, radius, 0, true, twoSided, hitT))
            return false;
        t = hitT;
        return true;
    }
    // Before the tree is built every wall counts, whichever way it faces.
    for (const CBoundaryEdge& edge : BoundaryEdges)
    {
        float f = 1.0f;
        if (edge.RayCast(start, end, radius, f))
        {
            t = f;
            return true;
        }
    }
    return false;
}

// For callers that need just a yes or no.
bool CResourceObject_PathData::BoundaryRayCast(const C3DVector& start, const C3DVector& end, float radius,
                                               bool twoSided) const
{
    float t = 1.0f;
    return BoundaryRayCast(start, end, radius, t, twoSided);
}

// Adds to the caller's list. Before FinaliseBoundaries has built a tree, it finds nothing, unlike
// BoundaryRayCast, which then scans the list.
void CResourceObject_PathData::GetEdgesInBox(const C3DBox& box, std::vector<const CBoundaryEdge*>& edges) const
{
    if (BoundaryTree)
        BoundaryTree->GetEdgesInBox(BoundaryEdges, box, edges);
}
