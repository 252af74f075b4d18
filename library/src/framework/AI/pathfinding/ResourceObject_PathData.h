#pragma once
// Navigation data of a level: a graph of path nodes joined by weighted one-way edges, a lookup grid over the ground
// plane (x, y) that finds the nodes near a position, and the boundary edges walkers must not cross with a collision
// tree over them for swept ray casts.
//
// [SECTION] CNavigationGraphNode, CGraphEdge, CGraph
// [SECTION] CResourceObject_PathData

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Box.h"
#include "framework/math/Plane.h"
#include "framework/math/Vector.h"

#include <memory>
#include <vector>

class CPathNodeTestBase;

// [SECTION] CNavigationGraphNode, CGraphEdge, CGraph

class CNavigationGraphNode
{
public:
    // The node's own index in the graph; -1 marks an invalid node.
    int Index = -1;
    C3DVector Position;
};

class CGraphEdge
{
public:
    CGraphEdge() = default;
    CGraphEdge(unsigned int from, unsigned int to, float cost) : From(from), To(to), Cost(cost) {}

    unsigned int From = 0;
    unsigned int To = 0;
    float Cost = 0.0f;
};

// Nodes with one edge list each, indexed by the edge's from node, edges in the order they were added. A shared object
// so searches can notice the graph has gone.
template <class NodeT, class EdgeT>
class CGraph : public CSharedObject
{
public:
    CGraph()
    {
        Nodes.reserve(100);
        Edges.reserve(100);
    }

    unsigned int GetNumNodes() const { return static_cast<unsigned int>(Nodes.size()); }

    // Out of range: reported, and a shared invalid node (index -1) is given instead.
    const NodeT& GetNode(unsigned int index) const
    {
        if (CheckNodeIndex(index))
            return Nodes[index];
        return InvalidNode();
    }
    NodeT& GetNode(unsigned int index)
    {
        if (CheckNodeIndex(index))
            return Nodes[index];
        // Handed out writable: reset so a caller's earlier write does not leak into the next caller.
        NodeT& invalid = InvalidNode();
        invalid = NodeT();
        return invalid;
    }

    // The new node's index, stored in the node.
    unsigned int AddNode(NodeT node)
    {
        node.Index = static_cast<int>(Nodes.size());
        Nodes.push_back(node);
        Edges.emplace_back();
        return static_cast<unsigned int>(node.Index);
    }

    // Appended to its from node's list; a from node that does not exist is reported and nothing is appended.
    bool AddEdge(const EdgeT& edge)
    {
        const bool valid = edge.From < GetNumNodes();
        RQWarning(valid, "from_node < GetNumNodes()", "AI/pathfinding/graph", __LINE__, "Assert!");
        if (!valid)
        {
            RQDebugBreak();
            return false;
        }
        Edges[edge.From].push_back(edge);
        ++EdgeCount;
        return true;
    }

    // The edges leaving a node; none for an index out of range.
    const std::vector<EdgeT>& GetEdges(unsigned int from) const
    {
        static const std::vector<EdgeT> none;
        return from < Edges.size() ? Edges[from] : none;
    }

    void Clear()
    {
        Nodes.clear();
        Edges.clear();
        EdgeCount = 0;
    }

    // Reports an index out of range; true when it is in range.
    bool CheckNodeIndex(unsigned int index) const
    {
        const bool valid = index < GetNumNodes();
        RQWarning(valid, "node_index < GetNumNodes()", "AI/pathfinding/graph", __LINE__, "Assert!");
        if (!valid)
            RQDebugBreak();
        return valid;
    }

    std::vector<NodeT> Nodes;
    std::vector<std::vector<EdgeT>> Edges;
    unsigned int EdgeCount = 0;

private:
    static NodeT& InvalidNode()
    {
        static NodeT invalid;
        return invalid;
    }
};

using CNavigationGraph = CGraph<CNavigationGraphNode, CGraphEdge>;

// [SECTION] CResourceObject_PathData

class CResourceObject_PathData : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    // One wall segment.
    class CBoundaryEdge
    {
    public:
        // Sweeps a square of half-size radius from start to end against the segment in the ground plane: true on
        // contact with t the fraction of the sweep at first contact (0 when touching at the start).
        bool RayCast(const C3DVector& start, const C3DVector& end, float radius, float& t) const;

        C3DVector Start;
        C3DVector End;
        // Outward, horizontal and of unit length once added (zero when the given normal had no horizontal part).
        C3DVector Normal;
        // Unit vector from start to end; zero for an edge without length.
        C3DVector Direction;
        float Length = 0.0f;
    };

    class CGridBox
    {
    public:
        std::vector<unsigned int> NodeIndices;
    };

    // Node indices bucketed by position; the cell in column x and row y is Boxes[x + y * Columns].
    class CNodeLookupGrid
    {
    public:
        void SetBounds(const C3DBox& bounds, float cellSize);
        void Clear() { Boxes.clear(); }
        // False outside the grid (NaN included).
        bool GetBoxIndices(const C3DVector& position, unsigned int& column, unsigned int& row) const;
        CGridBox* GetBox(const C3DVector& position);
        // Calls visit with each cell under the box, rows ascending, columns ascending within a row; a box outside
        // the grid gives the nearest border cells. Walks in place: a look-up takes no block.
        template <class F> void ForEachBox(const C3DBox& box, F&& visit) const
        {
            unsigned int firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
            if (!GetBoxRange(box, firstColumn, lastColumn, firstRow, lastRow))
                return;
            for (unsigned int row = firstRow; row <= lastRow; ++row)
                for (unsigned int column = firstColumn; column <= lastColumn; ++column)
                    visit(Boxes[column + row * Columns]);
        }
        // The columns and rows under the box; false for no cells.
        bool GetBoxRange(const C3DBox& box, unsigned int& firstColumn, unsigned int& lastColumn,
                         unsigned int& firstRow, unsigned int& lastRow) const;
        void AddNode(const C3DVector& position, unsigned int index);

        C3DBox Bounds;
        std::vector<CGridBox> Boxes;
        float CellSize = 0.0f;
        unsigned int Columns = 0;
        unsigned int Rows = 0;
    };

    // A node of the boundary collision tree: a leaf holds edge indices, an inner node two children.
    class CBoundaryDataNode
    {
    public:
        CBoundaryDataNode(const std::vector<CBoundaryEdge>& edges, const std::vector<unsigned int>& indices,
                          const std::vector<CPlane>& planes);
        virtual ~CBoundaryDataNode() = default;

        bool RayCast(const std::vector<CBoundaryEdge>& edges, const C3DVector& start, const C3DVector& end,
                     float radius, int depth, bool stopAtFirstHit, bool twoSided, float& t) const;
        bool RayCastNode(const std::vector<CBoundaryEdge>& edges, const C3DVector& start, const C3DVector& end,
                         float radius, int depth, bool stopAtFirstHit, bool twoSided, float& t) const;
        bool RayCastLeafNode(const std::vector<CBoundaryEdge>& edges, const C3DVector& start, const C3DVector& end,
                             float radius, int depth, bool stopAtFirstHit, bool twoSided, float& t) const;
        void GetEdgesInBox(const std::vector<CBoundaryEdge>& edges, const C3DBox& box,
                           std::vector<const CBoundaryEdge*>& found) const;

        CPlane SplitPlane;
        std::unique_ptr<CBoundaryDataNode> Left;
        std::unique_ptr<CBoundaryDataNode> Right;
        std::vector<unsigned int> EdgeIndices;
        C3DBox Bounds;
    };

    // The lookup grid never has more cells than this along an axis; a finer cell size is coarsened.
    static constexpr unsigned int MaxGridCellsPerAxis = 1024;
    static const float DefaultCellSize;

    explicit CResourceObject_PathData(const CString& resourceName) : CResourceObject(resourceName) {}
    ~CResourceObject_PathData() override;

    // Empties the graph, the boundary edges and the lookup grid and lays the grid over the box; the boundary tree
    // stays until the next FinaliseBoundaries. A cell size that is not a positive finite number is taken as 500. A box
    // that cannot hold a grid (BoundsHoldAGrid) is taken as no box: no position is then inside the world.
    void Initialise(const C3DBox& bounds, float cellSize);
    // False for a valid box whose width or depth is not a finite number (a coordinate that is not, or a span that
    // overflows), as cells could not be counted over it.
    static bool BoundsHoldAGrid(const C3DBox& bounds);
    // The new node's index. A position outside the grid is logged and kept out of the grid, not out of the graph.
    unsigned int AddNode(const C3DVector& position);
    // With validate edges set, an edge through the boundary is logged; it is added either way.
    void AddEdge(const CGraphEdge& edge);
    const CNavigationGraphNode& GetNode(unsigned int index) const { return Graph.GetNode(index); }
    CNavigationGraphNode& GetNode(unsigned int index) { return Graph.GetNode(index); }
    unsigned int GetNumNodes() const { return Graph.GetNumNodes(); }

    void AddBoundaryEdge(const C3DVector& start, const C3DVector& end, const C3DVector& normal);
    void AddBoundaryEdge(const CBoundaryEdge& edge) { BoundaryEdges.push_back(edge); }
    void RemoveBoundaryEdge(int index);
    // Rebuilds the collision tree; needed after every change to the boundary edges before the next cast.
    void FinaliseBoundaries();

    const C3DBox& GetBounds() const { return Grid.Bounds; }
    // The nearest node (planar) of the search box accepted by the first test of the list that accepts any; a null
    // test accepts every node. distanceSquared is the planar squared distance, 0 when nothing was found.
    const CNavigationGraphNode* GetClosestNodeToPosition(const C3DVector& position, const C3DBox& searchBox,
                                                         float& distanceSquared,
                                                         const std::vector<CPathNodeTestBase*>& tests) const;
    int GetClosestNodeIndexToPosition(const C3DVector& position, const C3DBox& searchBox, float& distanceSquared,
                                      const std::vector<CPathNodeTestBase*>& tests) const;
    // Appends the nodes of the box (x, y and z inclusive) in cell order.
    void GetNodesInBox(const C3DBox& box, std::vector<unsigned int>& indices) const;
    // Whether a square of the radius swept from start to end meets a wall; one-sided casts only see walls facing the
    // motion. t is the fraction of the first hit found (not necessarily the nearest); left as it was on a miss.
    bool BoundaryRayCast(const C3DVector& start, const C3DVector& end, float radius, float& t, bool twoSided) const;
    bool BoundaryRayCast(const C3DVector& start, const C3DVector& end, float radius, bool twoSided) const;
    // Appends the boundary edges whose bounds overlap the box; nothing before FinaliseBoundaries.
    void GetEdgesInBox(const C3DBox& box, std::vector<const CBoundaryEdge*>& edges) const;

    float GetCellSize() const { return Grid.CellSize; }
    unsigned int GetGridCellsX() const { return Grid.Columns; }
    unsigned int GetGridCellsY() const { return Grid.Rows; }
    const CNodeLookupGrid& GetGrid() const { return Grid; }
    const CBoundaryDataNode* GetBoundaryTree() const { return BoundaryTree.get(); }
    CNavigationGraph& GetGraph() { return Graph; }
    const CNavigationGraph& GetGraph() const { return Graph; }
    const std::vector<CBoundaryEdge>& GetBoundaryEdges() const { return BoundaryEdges; }
    float GetEntityRadius() const { return EntityRadius; }
    void SetEntityRadius(float radius) { EntityRadius = radius; }
    float GetMaxEdgeLength() const { return MaxEdgeLength; }
    void SetMaxEdgeLength(float length) { MaxEdgeLength = length; }

    bool WriteToFile(const CFile& file) const override;

    CNavigationGraph Graph;
    float EntityRadius = 20.0f;
    float MaxEdgeLength = 0.0f;
    std::vector<CBoundaryEdge> BoundaryEdges;
    bool ValidateEdges = false;

private:
    void BuildBoundaryCollisionTree(const std::vector<CBoundaryEdge>& edges);

    CNodeLookupGrid Grid;
    std::unique_ptr<CBoundaryDataNode> BoundaryTree;
};

using CBoundaryEdge = CResourceObject_PathData::CBoundaryEdge;

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_PathData)
