#pragma once
// Navigation data of a level: a graph of path nodes joined by weighted one-way edges, the boundary edges walkers must
// not cross (with a bounding tree over them for queries), and a lookup grid over the ground plane (x, y) that finds
// the nodes near a position.

#include "framework/core/ResourceObject.h"
#include "framework/math/Box.h"
#include "framework/math/Vector.h"

#include <unordered_map>
#include <vector>

class CNavigationGraphNode
{
public:
    unsigned int Index = 0;
    C3DVector Position;
};

class CGraphEdge
{
public:
    unsigned int From = 0;
    unsigned int To = 0;
    float Cost = 0.0f;
};

// Nodes with one edge list each, indexed by the source node. Targets are not checked here.
class CGraph
{
public:
    std::vector<CNavigationGraphNode> Nodes;
    std::vector<std::vector<CGraphEdge>> Edges;
    unsigned int EdgeCount = 0;

    // Appended to the source's list; ignored for a source that is not a node.
    void AddEdge(unsigned int from, unsigned int to, float cost);
    void Clear();
};

class CBoundaryEdge
{
public:
    C3DVector Start;
    C3DVector End;
    // Horizontal and of unit length once added.
    C3DVector Normal;
    // Unit vector from start to end; zero for an edge without length.
    C3DVector Direction;
    float Length = 0.0f;
};

class CResourceObject_PathData : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    // The lookup grid never has more cells than this along an axis; a finer cell size is coarsened.
    static constexpr unsigned int MaxGridCellsPerAxis = 1024;
    static const float DefaultCellSize;

    explicit CResourceObject_PathData(const CString& resourceName) : CResourceObject(resourceName) {}

    // Empties the graph, the boundary edges and the lookup grid and lays the grid over the box. A cell size that is
    // not a positive finite number is taken as 500. A box that cannot hold a grid (BoundsHoldAGrid) is taken as no
    // box: no position is then inside the world.
    void Initialise(const C3DBox& bounds, float cellSize);
    // False for a valid box whose width or depth is not a finite number (a coordinate that is not, or a span that
    // overflows), as cells could not be counted over it.
    static bool BoundsHoldAGrid(const C3DBox& bounds);
    // The new node's index. A position outside the grid is logged and kept out of the grid, not out of the graph.
    unsigned int AddNode(const C3DVector& position);
    void AddBoundaryEdge(const C3DVector& start, const C3DVector& end, const C3DVector& normal);
    // Builds the bounding tree over the boundary edges; edges added later are not in it until the next call.
    void FinaliseBoundaries();
    // The boundary edges whose bounds meet the box, through the tree.
    void GetBoundaryEdgesInBox(const C3DBox& box, std::vector<unsigned int>& edges) const;
    // The nodes recorded in the grid cell that holds the position; none outside the grid.
    void GetNodesInCell(const C3DVector& position, std::vector<unsigned int>& nodes) const;

    const C3DBox& GetBounds() const { return Bounds; }
    float GetCellSize() const { return CellSize; }
    unsigned int GetGridCellsX() const { return CellsX; }
    unsigned int GetGridCellsY() const { return CellsY; }
    CGraph& GetGraph() { return Graph; }
    const CGraph& GetGraph() const { return Graph; }
    const std::vector<CBoundaryEdge>& GetBoundaryEdges() const { return BoundaryEdges; }
    float GetEntityRadius() const { return EntityRadius; }
    void SetEntityRadius(float radius) { EntityRadius = radius; }
    float GetMaxEdgeLength() const { return MaxEdgeLength; }
    void SetMaxEdgeLength(float length) { MaxEdgeLength = length; }

    bool WriteToFile(const CFile& file) const override;

private:
    struct STreeNode
    {
        C3DBox Bounds;
        // A leaf holds edges [First, First + Count) of TreeEdges; an inner node its two children.
        unsigned int First = 0;
        unsigned int Count = 0;
        unsigned int Children[2] = {0, 0};
    };
    // False outside the grid (NaN included).
    bool CellOf(const C3DVector& position, unsigned int& cell) const;
    unsigned int BuildTree(unsigned int first, unsigned int count);

    CGraph Graph;
    std::vector<CBoundaryEdge> BoundaryEdges;
    std::vector<STreeNode> Tree;
    std::vector<unsigned int> TreeEdges;
    C3DBox Bounds;
    float CellSize = DefaultCellSize;
    unsigned int CellsX = 0;
    unsigned int CellsY = 0;
    // Only cells that hold nodes are stored.
    std::unordered_map<unsigned int, std::vector<unsigned int>> Grid;
    float EntityRadius = 20.0f;
    float MaxEdgeLength = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_PathData)
