// Path data files: the two versions and their grid cells, the box from either corner order, the edge section, nodes
// outside the world, hostile counts and the writer's round trip.

#include "framework/io/FileReaders/FileReader_PathData.h"

#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "io/FileReaders/ReaderFileTest.h"
#include "io/FileReaders/BinaryFileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace
{
class PathDataReaderTest : public ReaderFileTest<CFileReader_PathData, CResourceObject_PathData>
{
protected:
    PathDataReaderTest() : ReaderFileTest("resources/levels/test.pth") {}

    // Two nodes, 0 -> 1 at cost 2.5 and 1 -> 0 at 4, one boundary edge.
    static CFileBytes Version2(float maxEdge)
    {
        // Order of a version 2 file: magic, version, two box corners, entity radius, maximum edge
        // length, node count and positions. Then each node has an edge count with target and cost
        // pairs, and last comes the boundary count with start, end and normal per edge.
        CFileBytes bytes;
        bytes.Text("PATH").U32(2).Vec(0, 0, 0).Vec(1000, 800, 50).F32(30).F32(maxEdge).U32(2);
        bytes.Vec(10, 10, 0).Vec(900, 700, 0);
        bytes.U32(1).U32(1).F32(2.5f).U32(1).U32(0).F32(4.0f);
        bytes.U32(1).Vec(0, 0, 0).Vec(100, 0, 0).Vec(0, 3, 0);
        return bytes;
    }
};
} // namespace

TEST_F(PathDataReaderTest, Version1UsesCellsOf500AndKeepsTheDefaultRadius)
{
    CFileBytes bytes;
    // Version 1 goes straight from the corners to the node count, without radius and edge length.
    // The two closing zeros are the node's edge count and the boundary count.
    bytes.Text("PATH").U32(1).Vec(0, 0, 0).Vec(2000, 1000, 10).U32(1).Vec(600, 400, 0).U32(0).U32(0);
    auto data = Read(bytes.Data);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetCellSize(), 500.0f);
    // 2000 / 500 is 4, plus one cell so that a position on the far side still has a cell: 5
    // across, and 1000 / 500 + 1 = 3 down.
    EXPECT_EQ(data->GetGridCellsX(), 5u);
    EXPECT_EQ(data->GetGridCellsY(), 3u);
    EXPECT_EQ(data->GetEntityRadius(), 20.0f);
    EXPECT_EQ(data->GetMaxEdgeLength(), 0.0f);
    ASSERT_EQ(data->GetGraph().Nodes.size(), 1u);
    std::vector<unsigned int> nodes;
    // The box spans just cell 1 across and 0 down, the cell that holds the node at (600, 400).
    data->GetNodesInBox(C3DBox(C3DVector(500, 0, 0), C3DVector(999, 499, 0)), nodes);
    EXPECT_EQ(nodes, std::vector<unsigned int>{0});
}

TEST_F(PathDataReaderTest, Version2TakesTwiceTheMaximumEdgeLengthAsCellSize)
{
    auto data = Read(Version2(150).Data);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetCellSize(), 300.0f);
    EXPECT_EQ(data->GetEntityRadius(), 30.0f);
    EXPECT_EQ(data->GetMaxEdgeLength(), 150.0f);
    const CNavigationGraph& graph = data->GetGraph();
    ASSERT_EQ(graph.Nodes.size(), 2u);
    EXPECT_EQ(graph.EdgeCount, 2u);
    ASSERT_EQ(graph.Edges[0].size(), 1u);
    EXPECT_EQ(graph.Edges[0][0].To, 1u);
    EXPECT_EQ(graph.Edges[0][0].Cost, 2.5f);
    ASSERT_EQ(data->GetBoundaryEdges().size(), 1u);
    const CBoundaryEdge& edge = data->GetBoundaryEdges()[0];
    // Length and direction are not in the file; they come from the two end points, (0, 0, 0) and
    // (100, 0, 0).
    EXPECT_EQ(edge.Length, 100.0f);
    EXPECT_EQ(edge.Direction, C3DVector(1, 0, 0));
    // The stored normal is made horizontal and of unit length.
    EXPECT_EQ(edge.Normal, C3DVector(0, 1, 0));
}

TEST_F(PathDataReaderTest, CellSizesThatAreNoPositiveNumberUse500AndTheGridIsCoarsened)
{
    // Doubling none of these gives a usable cell size: 0 stays 0, -5 becomes -10, and NaN and
    // infinity stay what they are.
    for (float maxEdge : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        auto data = Read(Version2(maxEdge).Data);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->GetCellSize(), 500.0f) << maxEdge;
    }
    CFileBytes huge;
    // A maximum edge of 1 asks for cells of 2 over a span of 2e30, about 1e30 cells per axis. The
    // span is still a finite float, so the file is accepted and the cells must grow until each
    // axis fits the limit.
    huge.Text("PATH").U32(2).Vec(-1e30f, -1e30f, 0).Vec(1e30f, 1e30f, 0).F32(20).F32(1).U32(0).U32(0);
    auto data = Read(huge.Data);
    ASSERT_TRUE(data);
    EXPECT_LE(data->GetGridCellsX(), CResourceObject_PathData::MaxGridCellsPerAxis);
    EXPECT_LE(data->GetGridCellsY(), CResourceObject_PathData::MaxGridCellsPerAxis);
}

TEST_F(PathDataReaderTest, CornersInEitherOrderGiveTheSameBox)
{
    CFileBytes swapped;
    // The larger corner comes first on all three axes, so Min and Max must be worked out per axis
    // and not taken in file order.
    swapped.Text("PATH").U32(1).Vec(1000, 800, 50).Vec(0, -20, 0).U32(0).U32(0);
    auto data = Read(swapped.Data);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetBounds().Min, C3DVector(0, -20, 0));
    EXPECT_EQ(data->GetBounds().Max, C3DVector(1000, 800, 50));
}

TEST_F(PathDataReaderTest, WithoutNodesTheBoundaryCountFollowsTheNodeCount)
{
    CFileBytes bytes;
    // With no nodes there are no edge lists, so the 2 right after the node count is already the
    // boundary count.
    bytes.Text("PATH").U32(1).Vec(0, 0, 0).Vec(100, 100, 0).U32(0).U32(2);
    bytes.Vec(0, 0, 0).Vec(10, 0, 0).Vec(0, 1, 0).Vec(10, 0, 0).Vec(10, 10, 0).Vec(-1, 0, 0);
    auto data = Read(bytes.Data);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->GetGraph().Nodes.empty());
    EXPECT_EQ(data->GetBoundaryEdges().size(), 2u);
}

TEST_F(PathDataReaderTest, ANodeOutsideTheBoxIsLoggedAndStaysInTheGraph)
{
    CFileBytes bytes;
    bytes.Text("PATH").U32(1).Vec(0, 0, 0).Vec(100, 100, 0).U32(2).Vec(50, 50, 0).Vec(500, 50, 0);
    // Node 0 has one edge, to node 1 at x = 500, which lies outside the box. The node has to keep
    // its index, because edges name their targets by position in the list.
    bytes.U32(1).U32(1).F32(1).U32(0).U32(0);
    std::string log;
    auto data = Read(bytes.Data, &log);
    ASSERT_TRUE(data);
    EXPECT_EQ(log, "tried to add node outside world\n");
    ASSERT_EQ(data->GetGraph().Nodes.size(), 2u);
    EXPECT_EQ(data->GetGraph().Nodes[1].Position, C3DVector(500, 50, 0));
    EXPECT_EQ(data->GetGraph().EdgeCount, 1u);
}

TEST_F(PathDataReaderTest, EdgesToMissingNodesAreDroppedAndCountsStopAtTheData)
{
    CFileBytes bytes;
    bytes.Text("PATH").U32(1).Vec(0, 0, 0).Vec(100, 100, 0).U32(2).Vec(1, 1, 0).Vec(2, 2, 0);
    // Node 0 lists three edges: to 1, to 2, which is one past the last node, and to 0xFFFFFFFF.
    // The last two are dropped, but their bytes still have to be consumed or the next node's count
    // would be read from the wrong place.
    bytes.U32(3).U32(1).F32(1).U32(2).F32(1).U32(0xFFFFFFFF).F32(1);
    // Node 1 claims 4294967295 edges with data for one. That one is kept and reading stops at the
    // end of the data, so no boundary edges follow.
    bytes.U32(0xFFFFFFFF).U32(0).F32(7);
    auto data = Read(bytes.Data);
    ASSERT_TRUE(data);
    const CNavigationGraph& graph = data->GetGraph();
    ASSERT_EQ(graph.Edges[0].size(), 1u);
    EXPECT_EQ(graph.Edges[0][0].To, 1u);
    ASSERT_EQ(graph.Edges[1].size(), 1u);
    EXPECT_EQ(graph.Edges[1][0].Cost, 7.0f);
    // The count covers the kept edges, one per node, and not the claimed ones.
    EXPECT_EQ(graph.EdgeCount, 2u);
    EXPECT_TRUE(data->GetBoundaryEdges().empty());

    CFileBytes hostile;
    hostile.Text("PATH").U32(1).Vec(0, 0, 0).Vec(1, 1, 1).U32(0xFFFFFFFF);
    // The huge node count has no data behind it. The load still succeeds, with an empty graph.
    data = Read(hostile.Data);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->GetGraph().Nodes.empty());
}

TEST_F(PathDataReaderTest, OnlyPathMagicReadsAndATruncatedHeaderGivesAnEmptyGraph)
{
    // The magic must match exactly, including upper case.
    for (const char* magic : {"PATX", "PAT", "path"})
        EXPECT_FALSE(Read(CFileBytes().Text(magic).U32(1).Data)) << magic;
    // The file ends right after the version. The missing header fields do not refuse it, unlike a
    // wrong magic.
    auto data = Read(CFileBytes().Text("PATH").U32(2).Data);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->GetGraph().Nodes.empty());
    EXPECT_EQ(TheReader.ReadFile(CFile("resources/levels/missing.pth")), nullptr);
}

// Cells cannot be counted over a box whose width is not a finite number; the file is refused before any position is
// turned into a cell number, and a box handed to Initialise directly is taken as no box.
TEST_F(PathDataReaderTest, ABoxWhoseWidthOrDepthIsNotFiniteIsRefused)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // In the first two rows the span is 6e38, above the float maximum of about 3.4e38, so the
    // subtraction gives infinity although both corners are valid numbers.
    const C3DVector corners[][2] = {
        {C3DVector(-3e38f, 0, 0), C3DVector(3e38f, 0, 0)}, // each corner finite, the span overflows
        {C3DVector(0, -3e38f, 0), C3DVector(0, 3e38f, 0)},
        {C3DVector(0, 0, 0), C3DVector(inf, 1, 0)},
        {C3DVector(nan, 0, 0), C3DVector(1, 1, 0)},
    };
    for (const auto& box : corners)
    {
        CFileBytes bytes;
        bytes.Text("PATH").U32(2).Vec(box[0].X, box[0].Y, box[0].Z).Vec(box[1].X, box[1].Y, box[1].Z);
        // Radius 1, maximum edge 1 and one node on the second corner, so there is a position that
        // would need a cell if the box were accepted.
        bytes.F32(1).F32(1).U32(1).Vec(box[1].X, box[1].Y, 0);
        std::string log;
        EXPECT_FALSE(Read(bytes.Data, &log)) << box[1].X;
        EXPECT_EQ(log, "WARNING: path data '" + FullPath() + "' has a bounding box too large to measure: not read\n");

        // The same box now goes to Initialise without the reader, whose own refusal would
        // otherwise hide what the class does.
        CResourceObject_PathData data(CString("direct"));
        C3DBox bounds;
        bounds += box[0];
        bounds += box[1];
        data.Initialise(bounds, 1.0f);
        // With the bounds invalid, every node counts as outside the world and a box query finds
        // nothing, which the next checks confirm.
        EXPECT_FALSE(data.GetBounds().Valid);
        log = CaptureStdoutOf([&] { data.AddNode(box[1]); });
        EXPECT_EQ(log, "tried to add node outside world\n");
        std::vector<unsigned int> nodes;
        data.GetNodesInBox(C3DBox(box[1], box[1]), nodes);
        EXPECT_TRUE(nodes.empty());
    }
}

TEST_F(PathDataReaderTest, WrittenAsVersion2ItReadsBackEqual)
{
    CFileBytes swapped;
    // The corners are swapped on purpose; the normal is already horizontal and of unit length, so
    // loading does not change it. Node 0 also has an edge to itself at cost 9, which must survive
    // the trip.
    swapped.Text("PATH").U32(2).Vec(1000, 800, 50).Vec(0, 0, 0).F32(30).F32(150).U32(2);
    swapped.Vec(10, 10, 0).Vec(900, 700, 0).U32(2).U32(1).F32(2.5f).U32(0).F32(9).U32(1).U32(0).F32(4.0f);
    swapped.U32(1).Vec(0, 0, 0).Vec(100, 0, 0).Vec(0, 1, 0);
    auto data = Read(swapped.Data);
    ASSERT_TRUE(data);
    ASSERT_TRUE(data->WriteToFile(CFile("resources/levels/copy.pth")));
    const std::vector<uint8_t> written =
        CTempWorkingFolder::ReadFile(CFile("resources/levels/copy.pth").GetFullPathName().c_str());
    CFileBytes expected;
    // The same content as the input, except that the smaller corner comes first. Comparing bytes
    // also pins the order of nodes and edges.
    expected.Text("PATH").U32(2).Vec(0, 0, 0).Vec(1000, 800, 50).F32(30).F32(150).U32(2);
    expected.Vec(10, 10, 0).Vec(900, 700, 0).U32(2).U32(1).F32(2.5f).U32(0).F32(9).U32(1).U32(0).F32(4.0f);
    expected.U32(1).Vec(0, 0, 0).Vec(100, 0, 0).Vec(0, 1, 0);
    EXPECT_EQ(written, expected.Data);
}

TEST(PathData, BoundaryTreeFindsTheEdgesNearABox)
{
    CResourceObject_PathData data("tree");
    data.Initialise(C3DBox(C3DVector(0, 0, 0), C3DVector(1000, 1000, 0)), 100);
    // Edge i runs along y = 0 from 50 * i to 50 * i + 10, which leaves gaps of 40 between
    // neighbours.
    for (int i = 0; i < 20; ++i)
        data.AddBoundaryEdge(C3DVector(i * 50.0f, 0, 0), C3DVector(i * 50.0f + 10, 0, 0), C3DVector(0, 1, 0));
    // Comes after the last edge is added and before the first query.
    data.FinaliseBoundaries();
    std::vector<const CBoundaryEdge*> edges;
    // From x = 95 to 205 the box meets the edges starting at 100, 150 and 200, the last one only
    // in part. Edge 1 ends at 60 and edge 5 starts at 250.
    data.GetEdgesInBox(C3DBox(C3DVector(95, -1, -1), C3DVector(205, 1, 1)), edges);
    std::vector<size_t> found;
    // The results point into the data's own edge array, so subtracting its start gives the index
    // of each edge.
    for (const CBoundaryEdge* edge : edges)
        found.push_back(static_cast<size_t>(edge - data.GetBoundaryEdges().data()));
    // Sorted because the test does not depend on the order in which the edges are found.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<size_t>{2, 3, 4}));
}
