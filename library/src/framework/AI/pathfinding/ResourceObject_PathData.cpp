#include "framework/AI/pathfinding/ResourceObject_PathData.h"

#include "framework/core/LogOutput.h"
#include "framework/io/FileReaders/FileReader_PathData.h"

#include <algorithm>
#include <cmath>

const float CResourceObject_PathData::DefaultCellSize = 500.0f;

namespace
{
// Cells along one axis of the given extent; at least one.
unsigned int CellsAlong(float extent, float cellSize)
{
    if (!(extent > 0.0f) || !std::isfinite(extent))
        return 1;
    const float cells = std::floor(extent / cellSize) + 1.0f;
    return cells >= CResourceObject_PathData::MaxGridCellsPerAxis ? CResourceObject_PathData::MaxGridCellsPerAxis
                                                                  : static_cast<unsigned int>(cells);
}

bool Overlaps(const C3DBox& a, const C3DBox& b)
{
    return a.Valid && b.Valid && a.Min.X <= b.Max.X && b.Min.X <= a.Max.X && a.Min.Y <= b.Max.Y && b.Min.Y <= a.Max.Y &&
           a.Min.Z <= b.Max.Z && b.Min.Z <= a.Max.Z;
}
} // namespace

void CGraph::AddEdge(unsigned int from, unsigned int to, float cost)
{
    if (from >= Edges.size())
        return;
    CGraphEdge edge;
    edge.From = from;
    edge.To = to;
    edge.Cost = cost;
    Edges[from].push_back(edge);
    ++EdgeCount;
}

void CGraph::Clear()
{
    Nodes.clear();
    Edges.clear();
    EdgeCount = 0;
}

bool CResourceObject_PathData::BoundsHoldAGrid(const C3DBox& bounds)
{
    return !bounds.Valid ||
           (std::isfinite(bounds.Max.X - bounds.Min.X) && std::isfinite(bounds.Max.Y - bounds.Min.Y));
}

void CResourceObject_PathData::Initialise(const C3DBox& bounds, float cellSize)
{
    Graph.Clear();
    BoundaryEdges.clear();
    Tree.clear();
    TreeEdges.clear();
    Grid.clear();
    Bounds = BoundsHoldAGrid(bounds) ? bounds : C3DBox();
    CellSize = (cellSize > 0.0f && std::isfinite(cellSize)) ? cellSize : DefaultCellSize;
    const float extentX = Bounds.Valid ? Bounds.Max.X - Bounds.Min.X : 0.0f;
    const float extentY = Bounds.Valid ? Bounds.Max.Y - Bounds.Min.Y : 0.0f;
    // A huge world with small cells gets coarser cells, not millions of them.
    const float widest = std::max(std::isfinite(extentX) ? extentX : 0.0f, std::isfinite(extentY) ? extentY : 0.0f);
    CellSize = std::max(CellSize, widest / static_cast<float>(MaxGridCellsPerAxis - 1));
    CellsX = CellsAlong(extentX, CellSize);
    CellsY = CellsAlong(extentY, CellSize);
}

bool CResourceObject_PathData::CellOf(const C3DVector& position, unsigned int& cell) const
{
    if (!Bounds.Valid || !(position.X >= Bounds.Min.X && position.X <= Bounds.Max.X && position.Y >= Bounds.Min.Y &&
                           position.Y <= Bounds.Max.Y))
        return false;
    const unsigned int x = std::min(CellsX - 1, static_cast<unsigned int>((position.X - Bounds.Min.X) / CellSize));
    const unsigned int y = std::min(CellsY - 1, static_cast<unsigned int>((position.Y - Bounds.Min.Y) / CellSize));
    cell = y * CellsX + x;
    return true;
}

unsigned int CResourceObject_PathData::AddNode(const C3DVector& position)
{
    const unsigned int index = static_cast<unsigned int>(Graph.Nodes.size());
    CNavigationGraphNode node;
    node.Index = index;
    node.Position = position;
    Graph.Nodes.push_back(node);
    Graph.Edges.emplace_back();
    unsigned int cell = 0;
    if (CellOf(position, cell))
        Grid[cell].push_back(index);
    else
        CLogOutput::OutputString("tried to add node outside world\n");
    return index;
}

void CResourceObject_PathData::GetNodesInCell(const C3DVector& position, std::vector<unsigned int>& nodes) const
{
    nodes.clear();
    unsigned int cell = 0;
    if (!CellOf(position, cell))
        return;
    auto found = Grid.find(cell);
    if (found != Grid.end())
        nodes = found->second;
}

void CResourceObject_PathData::AddBoundaryEdge(const C3DVector& start, const C3DVector& end, const C3DVector& normal)
{
    CBoundaryEdge edge;
    edge.Start = start;
    edge.End = end;
    const C3DVector along = end - start;
    edge.Length = std::sqrt(along | along);
    edge.Direction = edge.Length > 0.0f ? along / edge.Length : C3DVector();
    edge.Normal = normal;
    const float horizontal = std::sqrt(normal.X * normal.X + normal.Y * normal.Y);
    if (!(std::fabs(horizontal - 1.0f) <= 1e-8f))
        // A normal without a horizontal part has no side to face: it stays zero rather than NaN.
        edge.Normal = horizontal > 0.0f ? C3DVector(normal.X / horizontal, normal.Y / horizontal, 0.0f) : C3DVector();
    BoundaryEdges.push_back(edge);
}

unsigned int CResourceObject_PathData::BuildTree(unsigned int first, unsigned int count)
{
    const unsigned int at = static_cast<unsigned int>(Tree.size());
    Tree.emplace_back();
    C3DBox box;
    for (unsigned int i = first; i < first + count; ++i)
    {
        box += BoundaryEdges[TreeEdges[i]].Start;
        box += BoundaryEdges[TreeEdges[i]].End;
    }
    Tree[at].Bounds = box;
    Tree[at].First = first;
    Tree[at].Count = count;
    const unsigned int LeafSize = 4;
    if (count <= LeafSize)
        return at;
    // Split at the median of the edges' midpoints along the box's longest horizontal axis.
    const int axis = (box.Max.X - box.Min.X) >= (box.Max.Y - box.Min.Y) ? 0 : 1;
    auto middle = [&](unsigned int e) { return BoundaryEdges[e].Start[axis] + BoundaryEdges[e].End[axis]; };
    auto begin = TreeEdges.begin() + first;
    std::nth_element(begin, begin + count / 2, begin + count,
                     [&](unsigned int a, unsigned int b) { return middle(a) < middle(b); });
    Tree[at].Count = 0;
    const unsigned int left = BuildTree(first, count / 2);
    const unsigned int right = BuildTree(first + count / 2, count - count / 2);
    Tree[at].Children[0] = left;
    Tree[at].Children[1] = right;
    return at;
}

void CResourceObject_PathData::FinaliseBoundaries()
{
    Tree.clear();
    TreeEdges.resize(BoundaryEdges.size());
    for (unsigned int i = 0; i < TreeEdges.size(); ++i)
        TreeEdges[i] = i;
    if (!TreeEdges.empty())
        BuildTree(0, static_cast<unsigned int>(TreeEdges.size()));
}

void CResourceObject_PathData::GetBoundaryEdgesInBox(const C3DBox& box, std::vector<unsigned int>& edges) const
{
    edges.clear();
    if (Tree.empty())
        return;
    std::vector<unsigned int> pending(1, 0);
    while (!pending.empty())
    {
        const STreeNode& node = Tree[pending.back()];
        pending.pop_back();
        if (!Overlaps(node.Bounds, box))
            continue;
        if (node.Count == 0)
        {
            pending.push_back(node.Children[0]);
            pending.push_back(node.Children[1]);
            continue;
        }
        for (unsigned int i = node.First; i < node.First + node.Count; ++i)
        {
            const CBoundaryEdge& edge = BoundaryEdges[TreeEdges[i]];
            C3DBox edgeBox(edge.Start);
            edgeBox += edge.End;
            if (Overlaps(edgeBox, box))
                edges.push_back(TreeEdges[i]);
        }
    }
    std::sort(edges.begin(), edges.end());
}

bool CResourceObject_PathData::WriteToFile(const CFile& file) const
{
    return CFileReader_PathData::WriteFile(file, *this);
}
