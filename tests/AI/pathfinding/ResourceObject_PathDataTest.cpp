// Path data: the lookup grid and nearest-node queries with test lists, nodes in a box, boundary normals, the
// collision tree's shape, one- and two-sided casts, edge validation and out-of-range indices.

#include "framework/AI/pathfinding/ResourceObject_PathData.h"

#include "framework/AI/pathfinding/PathNodeTestBase.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Accepts only the nodes whose x is at most Limit, and counts the calls.
class CAcceptLeftOf : public CPathNodeTestBase
{
public:
    explicit CAcceptLeftOf(float limit)
        : CPathNodeTestBase(CIndexedString("AcceptLeftOf", CIndexedString::NoNumber)), Limit(limit)
    {
    }
    // No class record is declared for this helper, so both overloads answer with the base's
    // record.
    const CClass& GetClass() const override { return Class_CPathNodeTestBase; }
    CClass& GetClass() override { return Class_CPathNodeTestBase; }
    // The score is a constant 0, so whichever accepted node wins a query does so by distance
    // alone.
    bool Test(const C3DVector& node, float& score) const override
    {
        ++Calls;
        score = 0.0f;
        return node.X <= Limit;
    }
    float Limit;
    // Mutable because Test is const. The count shows whether a query got as far as this entry of
    // the list.
    mutable int Calls = 0;
};

C3DBox Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return C3DBox(C3DVector(x0, y0, z0), C3DVector(x1, y1, z1));
}

// GoogleTest builds a new fixture for each test, so node and edge indices start again from 0, with
// no walls and no tree.
class PathDataTest : public ::testing::Test
{
protected:
    PathDataTest() : Data("grid") { Data.Initialise(Box(0, 0, 0, 1000, 500, 0), 100); }

    int Closest(const C3DVector& at, const C3DBox& box, const std::vector<CPathNodeTestBase*>& tests,
                float* distance = nullptr)
    {
        // The -1 is a marker: a caller that reads 0 afterwards knows the query wrote the distance
        // itself, even when it found nothing.
        float d = -1.0f;
        const int index = Data.GetClosestNodeIndexToPosition(at, box, d, tests);
        if (distance)
            *distance = d;
        return index;
    }

    CResourceObject_PathData Data;
};
} // namespace

TEST_F(PathDataTest, TheGridCountsTruncatedCellsPlusOneAndANodeOutsideIsNeverFound)
{
    // 1000 / 100 + 1 = 11 columns and 500 / 100 + 1 = 6 rows, 66 cells in all. The extra column
    // takes x from 1000 up to 1100, which is why the node at 1050 below is accepted without a
    // message.
    EXPECT_EQ(Data.GetGridCellsX(), 11u);
    EXPECT_EQ(Data.GetGridCellsY(), 6u);
    EXPECT_EQ(Data.GetGrid().Boxes.size(), 66u);
    // The node is still stored and gets index 0; it is only left out of the grid.
    const std::string log = CaptureStdoutOf([&] { EXPECT_EQ(Data.AddNode(C3DVector(-1, 50, 0)), 0u); });
    EXPECT_EQ(log, "tried to add node outside world\n");
    EXPECT_EQ(Data.GetNode(0).Index, 0);
    // The search box contains (-1, 50) and the null test refuses nothing, yet the answer is -1,
    // because the query looks only at nodes held in cells.
    EXPECT_EQ(Closest(C3DVector(-1, 50, 0), Box(-500, -500, -10, 500, 500, 10), {nullptr}), -1);
    // A node in the last column beyond the box's maximum still lies in a cell.
    EXPECT_EQ(CaptureStdoutOf([&] { Data.AddNode(C3DVector(1050, 50, 0)); }), "");
}

TEST_F(PathDataTest, NearestNodeFollowsTheTestListInOrder)
{
    Data.AddNode(C3DVector(100, 100, 0)); // 0
    Data.AddNode(C3DVector(300, 100, 10)); // 1, above the search box
    Data.AddNode(C3DVector(150, 100, 0)); // 2
    const C3DBox box = Box(0, 0, -5, 400, 400, 5);
    const C3DVector at(280, 100, 0);
    float d = -1.0f;

    // An empty list finds nothing, as there is no entry to accept a node; the distance is set to
    // 0. A null entry, used below, accepts any node.
    EXPECT_EQ(Closest(at, box, {}, &d), -1);
    EXPECT_EQ(d, 0.0f);
    EXPECT_EQ(Data.GetClosestNodeToPosition(at, box, d, {}), nullptr);

    EXPECT_EQ(Closest(at, box, {nullptr}, &d), 1);
    // The distance is squared and planar: 20 * 20 = 400, where counting the height of 10 would
    // give 500. The search box ends at z = 5, so its height does not exclude the node either.
    EXPECT_EQ(d, 400.0f);

    CAcceptLeftOf a(200), b(1000), none(-1);
    // The first entry to accept any node settles the query. Entry a takes nodes 0 and 2, at 180
    // and 130 away, so node 2 wins and b is never asked, although b would accept the nearer node
    // 1.
    EXPECT_EQ(Closest(at, box, {&a, &b}, &d), 2);
    EXPECT_EQ(b.Calls, 0);
    EXPECT_EQ(d, 130.0f * 130.0f);
    // When an entry refuses every node the search starts over with the next one, so b is asked
    // about all three nodes and the nearest, 1, wins.
    EXPECT_EQ(Closest(at, box, {&none, &b}), 1);
    EXPECT_EQ(b.Calls, 3);
}

TEST_F(PathDataTest, OfEquallyNearNodesTheFirstInCellOrderWins)
{
    // Rows ascend first: (50, 150) lies a row above (150, 50) but earlier in insertion.
    Data.AddNode(C3DVector(50, 150, 0));  // 0: cell (0, 1)
    Data.AddNode(C3DVector(150, 50, 0));  // 1: cell (1, 0)
    Data.AddNode(C3DVector(150, 150, 0)); // 2: cell (1, 1), farther
    Data.AddNode(C3DVector(50, 150, 0));  // 3: same cell and place as 0
    // Nodes 0 and 1 are both 100 away. Row 0 is read before row 1, so node 1 is met first, and an
    // equal distance does not replace it.
    EXPECT_EQ(Closest(C3DVector(50, 50, 0), Box(0, 0, 0, 300, 300, 0), {nullptr}), 1);
    // Nodes 0 and 3 tie at 50 within one cell, where the one added earlier wins.
    EXPECT_EQ(Closest(C3DVector(50, 200, 0), Box(0, 0, 0, 300, 300, 0), {nullptr}), 0);
}

TEST_F(PathDataTest, ABoxOutsideTheGridReadsBorderCellsButKeepsToTheBox)
{
    Data.AddNode(C3DVector(10, 10, 0));
    Data.AddNode(C3DVector(990, 490, 0));
    std::vector<unsigned int> found;
    // The cell range is clamped to the corner cell, which holds node 0 at (10, 10). Only the check
    // of the node against the box itself keeps it out.
    Data.GetNodesInBox(Box(-900, -900, -1, -5, -5, 1), found);
    EXPECT_TRUE(found.empty());
    Data.GetNodesInBox(Box(-900, -900, -1, 15, 15, 1), found);
    EXPECT_EQ(found, std::vector<unsigned int>{0});
    // The range clamps to cell (10, 5), while node 1 lies in cell (9, 4). The next box starts at
    // (980, 480), so it covers that cell and the node.
    EXPECT_EQ(Closest(C3DVector(2000, 2000, 0), Box(1200, 600, 0, 3000, 3000, 0), {nullptr}), -1);
    EXPECT_EQ(Closest(C3DVector(2000, 2000, 0), Box(980, 480, 0, 3000, 3000, 0), {nullptr}), 1);
    // Huge and NaN boxes are clamped or refused without reaching an int out of range.
    found.clear();
    // 3e38 / 100 is far beyond an int, and C++ leaves that conversion undefined, so clamping has
    // to happen while the value is still a float.
    Data.GetNodesInBox(Box(-3e38f, -3e38f, -3e38f, 3e38f, 3e38f, 3e38f), found);
    EXPECT_EQ(found.size(), 2u);
}

TEST_F(PathDataTest, NodesInABoxAreTestedInclusivelyOnAllThreeAxes)
{
    Data.AddNode(C3DVector(100, 100, 0));
    Data.AddNode(C3DVector(200, 100, 5));
    Data.AddNode(C3DVector(200, 100, 5.5f));
    std::vector<unsigned int> found;
    // Nodes 0 and 1 sit exactly on the minimum and maximum corners and count as inside; 5.5 is
    // above the top. Unlike the nearest-node query, this one does check z.
    Data.GetNodesInBox(Box(100, 100, 0, 200, 100, 5), found);
    EXPECT_EQ(found, (std::vector<unsigned int>{0, 1}));
}

TEST_F(PathDataTest, BoundaryNormalsAreMadePlanarUnitOrZero)
{
    struct Case
    {
        C3DVector Given, Stored;
    };
    const Case cases[] = {
        {C3DVector(3, 4, 5), C3DVector(0.6f, 0.8f, 0)},
        {C3DVector(0, 0, 2), C3DVector(0, 0, 0)},
        {C3DVector(0, 1, 0.5f), C3DVector(0, 1, 0.5f)}, // planar length already 1: kept, z included
    };
    for (const Case& c : cases)
    {
        // (3, 4, 5) has planar length 5, giving (0.6, 0.8) with z dropped. (0, 0, 2) has planar
        // length 0 and cannot be scaled, so it is stored as zero.
        Data.AddBoundaryEdge(C3DVector(0, 0, 0), C3DVector(0, 10, 0), c.Given);
        const CBoundaryEdge& edge = Data.GetBoundaryEdges().back();
        EXPECT_NEAR(edge.Normal.X, c.Stored.X, 1e-6f);
        EXPECT_NEAR(edge.Normal.Y, c.Stored.Y, 1e-6f);
        EXPECT_NEAR(edge.Normal.Z, c.Stored.Z, 1e-6f);
        // Direction and length come from the two end points, whatever normal was given.
        EXPECT_EQ(edge.Direction, C3DVector(0, 1, 0));
        EXPECT_EQ(edge.Length, 10.0f);
    }
}

TEST_F(PathDataTest, TheTreeSplitsTenEdgesAtTheMeanMidpointOfTheWidestAxis)
{
    for (int i = 0; i < 9; ++i)
        Data.AddBoundaryEdge(C3DVector(i * 10.0f, 0, 0), C3DVector(i * 10.0f, 100, 0), C3DVector(1, 0, 0));
    Data.FinaliseBoundaries();
    ASSERT_NE(Data.GetBoundaryTree(), nullptr);
    EXPECT_EQ(Data.GetBoundaryTree()->EdgeIndices.size(), 9u);
    EXPECT_FALSE(Data.GetBoundaryTree()->Left);

    // Midpoints x = 0 ... 80 and 370: mean 73, variance along x larger than along y (all 50).
    Data.AddBoundaryEdge(C3DVector(370, 0, 0), C3DVector(370, 100, 0), C3DVector(1, 0, 0));
    // The tree is rebuilt from the whole edge list, so the root has to be fetched again
    // afterwards.
    Data.FinaliseBoundaries();
    const CResourceObject_PathData::CBoundaryDataNode* root = Data.GetBoundaryTree();
    ASSERT_TRUE(root->Left && root->Right);
    EXPECT_TRUE(root->EdgeIndices.empty());
    EXPECT_EQ(root->SplitPlane.Normal, C3DVector(1, 0, 0));
    EXPECT_FLOAT_EQ(root->SplitPlane.Distance, 73.0f);
    // Left is the side the plane's normal points to: midpoints 80 and 370 lie beyond 73. The other
    // eight, 0 to 70, go right.
    EXPECT_EQ(root->Left->EdgeIndices, (std::vector<unsigned int>{8, 9}));
    EXPECT_EQ(root->Right->EdgeIndices.size(), 8u);
    // The edges are flat at z = 0, but the node's box extends 400 above and below them.
    EXPECT_EQ(root->Right->Bounds.Min.Z, -400.0f);
    EXPECT_EQ(root->Right->Bounds.Max.Z, 400.0f);
}

TEST_F(PathDataTest, EdgesWithOneMidpointStayOneLeaf)
{
    for (int i = 0; i < 12; ++i)
        Data.AddBoundaryEdge(C3DVector(-10.0f * i, 0, 0), C3DVector(10.0f * i, 0, 0), C3DVector(0, 1, 0));
    Data.FinaliseBoundaries();
    // All midpoints are (0, 0), so no plane can separate the edges. Splitting must stop here
    // despite the count, or it would never end.
    EXPECT_EQ(Data.GetBoundaryTree()->EdgeIndices.size(), 12u);
}

TEST_F(PathDataTest, CastsSeeOnlyWallsFacingTheMotionOnceTheTreeIsBuilt)
{
    // A wall across x = 100 whose normal points along +x, the way the cast moves.
    Data.AddBoundaryEdge(C3DVector(100, -50, 0), C3DVector(100, 50, 0), C3DVector(1, 0, 0));
    const C3DVector from(0, 0, 0), to(200, 0, 0);
    float t = 7.0f;
    std::vector<const CBoundaryEdge*> edges;
    // Before the tree every wall stops every cast, and the box query sees nothing.
    EXPECT_TRUE(Data.BoundaryRayCast(from, to, 10, t, false));
    // The cast has radius 10 and touches the wall at x = 90, so t = (100 - 10) / 200 = 0.45.
    EXPECT_NEAR(t, 0.45f, 1e-5f);
    Data.GetEdgesInBox(Box(-1000, -1000, -1000, 1000, 1000, 1000), edges);
    EXPECT_TRUE(edges.empty());

    Data.FinaliseBoundaries();
    t = 7.0f;
    EXPECT_FALSE(Data.BoundaryRayCast(from, to, 10, t, false));
    // A miss leaves t as the caller set it, so read it only after a hit.
    EXPECT_EQ(t, 7.0f);
    EXPECT_TRUE(Data.BoundaryRayCast(from, to, 10, t, true));
    EXPECT_NEAR(t, 0.45f, 1e-5f);
    EXPECT_TRUE(Data.BoundaryRayCast(to, from, 10, false));
    // Starting on the wall hits at once.
    EXPECT_TRUE(Data.BoundaryRayCast(C3DVector(95, 0, 0), C3DVector(50, 0, 0), 10, t, true));
    // x = 95 is already within the radius of 10, so t is 0 even though the cast moves away from
    // the wall.
    EXPECT_EQ(t, 0.0f);
    Data.GetEdgesInBox(Box(90, -10, -10, 110, 10, 10), edges);
    ASSERT_EQ(edges.size(), 1u);
    // The results point into the stored edge list and are not copies, so use them before that list
    // changes.
    EXPECT_EQ(edges[0], &Data.GetBoundaryEdges()[0]);
}

TEST_F(PathDataTest, WithoutEdgesOrWithAStaleTreeNothingIsHit)
{
    // Even with no edges a root node is built, so the tree is not null and casts simply miss.
    Data.FinaliseBoundaries();
    ASSERT_NE(Data.GetBoundaryTree(), nullptr);
    EXPECT_FALSE(Data.BoundaryRayCast(C3DVector(0, 0, 0), C3DVector(500, 0, 0), 10, true));

    for (int i = 0; i < 30; ++i)
        Data.AddBoundaryEdge(C3DVector(i * 30.0f, -50, 0), C3DVector(i * 30.0f, 50, 0), C3DVector(-1, 0, 0));
    Data.FinaliseBoundaries();
    EXPECT_TRUE(Data.BoundaryRayCast(C3DVector(-10, 0, 0), C3DVector(900, 0, 0), 1, false));
    // Initialise and RemoveBoundaryEdge leave the tree naming edges that are gone: they are skipped.
    Data.RemoveBoundaryEdge(29);
    Data.RemoveBoundaryEdge(-1);
    Data.RemoveBoundaryEdge(1000);
    EXPECT_EQ(Data.GetBoundaryEdges().size(), 29u);
    // The walls stand at x = 30 * i. Wall 28 at 840 still stops this cast; the next would cross
    // wall 29 at 870, which was removed.
    EXPECT_TRUE(Data.BoundaryRayCast(C3DVector(830, 0, 0), C3DVector(850, 0, 0), 1, true));
    EXPECT_FALSE(Data.BoundaryRayCast(C3DVector(860, 0, 0), C3DVector(880, 0, 0), 1, true));
    Data.Initialise(Box(0, 0, 0, 1000, 500, 0), 100);
    std::vector<const CBoundaryEdge*> edges;
    Data.GetEdgesInBox(Box(-1000, -1000, -1000, 1000, 1000, 1000), edges);
    EXPECT_TRUE(edges.empty());
    EXPECT_FALSE(Data.BoundaryRayCast(C3DVector(-10, 0, 0), C3DVector(900, 0, 0), 1, true));
}

TEST_F(PathDataTest, TheTreeAnswersAsTheFlatListDoesForEveryWall)
{
    // A ring of 40 walls facing inward; casts from the centre outward meet them from their front.
    const int count = 40;
    for (int i = 0; i < count; ++i)
    {
        const float a0 = 6.2831853f * i / count, a1 = 6.2831853f * (i + 1) / count;
        const C3DVector p0(500 + 200 * std::cos(a0), 250 + 200 * std::sin(a0), 0);
        const C3DVector p1(500 + 200 * std::cos(a1), 250 + 200 * std::sin(a1), 0);
        const C3DVector mid = (p0 + p1) * 0.5f;
        // The normal is passed at its full length towards the centre; AddBoundaryEdge scales it to
        // unit length.
        Data.AddBoundaryEdge(p0, p1, C3DVector(500 - mid.X, 250 - mid.Y, 0));
    }
    // Answers taken before the tree exists come from checking the plain list, and serve as the
    // reference for the tree.
    std::vector<bool> flat;
    const C3DVector centre(500, 250, 0);
    for (int i = 0; i < 16; ++i)
    {
        // The 0.3 keeps casts off the joints between walls: in wall widths the angle is 2.5 * i +
        // 0.75, never a whole number.
        const float a = 6.2831853f * (i + 0.3f) / 16;
        // Odd casts stop at 150, short of the ring at about 200, and even ones run to 400 and
        // cross it.
        const C3DVector end = centre + C3DVector(std::cos(a), std::sin(a), 0) * (i % 2 ? 150.0f : 400.0f);
        flat.push_back(Data.BoundaryRayCast(centre, end, 5, true));
    }
    Data.FinaliseBoundaries();
    for (int i = 0; i < 16; ++i)
    {
        const float a = 6.2831853f * (i + 0.3f) / 16;
        const C3DVector end = centre + C3DVector(std::cos(a), std::sin(a), 0) * (i % 2 ? 150.0f : 400.0f);
        EXPECT_EQ(Data.BoundaryRayCast(centre, end, 5, true), flat[i]) << i;
        EXPECT_EQ(Data.BoundaryRayCast(centre, end, 5, false), flat[i]) << i;
        EXPECT_EQ(flat[i], i % 2 == 0) << i;
    }
}

TEST_F(PathDataTest, ValidatedEdgesThroughAWallAreLoggedAndKept)
{
    Data.AddNode(C3DVector(50, 50, 0));
    Data.AddNode(C3DVector(250, 50, 0));
    Data.AddNode(C3DVector(50, 250, 0));
    Data.AddBoundaryEdge(C3DVector(150, 0, 0), C3DVector(150, 100, 0), C3DVector(-1, 0, 0));
    Data.FinaliseBoundaries();
    Data.ValidateEdges = true;
    EXPECT_EQ(CaptureStdoutOf([&] { Data.AddEdge(CGraphEdge(0, 1, 1)); }), "WARNING:Path edge is invalid\n");
    // This edge meets the wall from behind and is still reported, so validation looks at both
    // sides.
    EXPECT_EQ(CaptureStdoutOf([&] { Data.AddEdge(CGraphEdge(1, 0, 1)); }), "WARNING:Path edge is invalid\n");
    EXPECT_EQ(CaptureStdoutOf([&] { Data.AddEdge(CGraphEdge(0, 2, 1)); }), "");
    // A warning does not reject the edge: node 0 keeps both 0 to 1 and 0 to 2.
    EXPECT_EQ(Data.GetGraph().GetEdges(0).size(), 2u);
    EXPECT_EQ(Data.GetGraph().EdgeCount, 3u);
    Data.ValidateEdges = false;
    EXPECT_EQ(CaptureStdoutOf([&] { Data.AddEdge(CGraphEdge(0, 1, 1)); }), "");
}

TEST_F(PathDataTest, IndicesOutOfRangeAreReportedAndTouchNothing)
{
    Data.AddNode(C3DVector(50, 50, 0));
    std::string log = CaptureStdoutOf([&] {
        // Both overloads hand back a placeholder with Index -1, which callers can check for.
        EXPECT_EQ(Data.GetNode(5).Index, -1);
        EXPECT_EQ(static_cast<const CResourceObject_PathData&>(Data).GetNode(5).Index, -1);
    });
    EXPECT_NE(log.find("node_index < GetNumNodes()"), std::string::npos);
    // A write through the invalid node does not reach the next caller.
    Data.GetNode(7).Position = C3DVector(1, 2, 3);
    CaptureStdoutOf([&] { EXPECT_EQ(Data.GetNode(7).Position, C3DVector()); });

    log = CaptureStdoutOf([&] { Data.AddEdge(CGraphEdge(3, 0, 1)); });
    EXPECT_NE(log.find("from_node < GetNumNodes()"), std::string::npos);
    EXPECT_EQ(Data.GetGraph().EdgeCount, 0u);
    // Asking the graph for the edges of a node it does not have gives an empty list.
    EXPECT_TRUE(Data.GetGraph().GetEdges(3).empty());
}
