// Normals, polygon fans, merging of duplicate positions and the pixel rows of texture-space triangles; and the
// operations on raw meshes: one triangle, generated texture coordinates and the sphere.

#include "framework/graphics/MeshUtil.h"

#include "GraphicsTestSupport.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"

#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace
{
TEST(MeshUtilTest, TriangulatePolygonFansAroundTheFirstIndex)
{
    // The leading 99 shows that triangles are appended and what the vector already holds is kept.
    std::vector<unsigned> triangles = {99};
    // A fan over n corners gives n - 2 triangles: four corners make (10, 11, 12) and (10, 12, 13).
    // Fewer than three corners give 0 and append nothing.
    EXPECT_EQ(CMeshUtil::TriangulatePolygon({10, 11, 12, 13}, triangles), 2u);
    EXPECT_EQ(triangles, (std::vector<unsigned>{99, 10, 11, 12, 10, 12, 13}));
    EXPECT_EQ(CMeshUtil::TriangulatePolygon({1, 2}, triangles), 0u);
    EXPECT_EQ(triangles.size(), 7u);
}

TEST(MeshUtilTest, CoplanarTrianglesSharingAnEdgeGiveEveryCornerThePlaneNormal)
{
    const std::vector<C3DVector> positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The output starts with a wrong size on purpose. It must come back with one normal per index,
    // 6, not one per position, 4.
    std::vector<C3DVector> normals(17);
    CMeshUtil::GenerateNormals(positions, {0, 1, 2, 0, 2, 3}, normals);
    ASSERT_EQ(normals.size(), 6u);
    for (const C3DVector& n : normals)
        ExpectNear(n, C3DVector(0, 0, 1));
}

TEST(MeshUtilTest, FoldedTrianglesSumTheirFacesAtSharedPositions)
{
    // One face up (+Z), one facing +Y; the shared edge 0-1 gets the normalised sum.
    const std::vector<C3DVector> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::vector<C3DVector> normals;
    // Triangle 0, 1, 2 has edges X and Y, so it faces +Z; triangle 0, 3, 1 has edges Z and X, so
    // it faces +Y. Positions 0 and 1 get (0, 1, 1) normalised, with h = 1 / sqrt(2). Positions 2
    // and 3 belong to one face each and keep its normal.
    CMeshUtil::GenerateNormals(positions, {0, 1, 2, 0, 3, 1}, normals);
    const float h = 0.70710677f;
    ExpectNear(normals[0], C3DVector(0, h, h));
    ExpectNear(normals[1], C3DVector(0, h, h));
    ExpectNear(normals[2], C3DVector(0, 0, 1));
    ExpectNear(normals[4], C3DVector(0, 1, 0));
}

TEST(MeshUtilTest, DegenerateAndOutOfRangeCornersGiveZeroNormals)
{
    // The first triangle's first edge has no length; index 7 names no position.
    const std::vector<C3DVector> positions = {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    std::vector<C3DVector> normals;
    // Seven indices make two whole triangles; the leftover index is dropped, which gives 6
    // normals. A face without a usable direction must end as exact zeros and not as a division by
    // zero length.
    CMeshUtil::GenerateNormals(positions, {0, 1, 2, 3, 7, 3, 1}, normals);
    ASSERT_EQ(normals.size(), 6u);
    for (const C3DVector& n : normals)
        EXPECT_EQ(n, C3DVector::ZeroVector);
}

TEST(MeshUtilTest, MergeDuplicateVerticesJoinsPositionsCloserThanTheTolerance)
{
    struct Case
    {
        float offset;
        size_t merged;
    };
    // The two offsets lie on either side of the tolerance: 5e-7 in each axis joins the positions,
    // 2e-6 keeps them apart.
    for (const Case& c : {Case{5e-7f, 1}, Case{2e-6f, 2}})
    {
        const std::vector<C3DVector> positions = {{1, 2, 3}, {1 + c.offset, 2 + c.offset, 3 + c.offset}};
        const std::vector<C3DVector> normals = {{0, 0, 1}, {0, 1, 0}};
        std::vector<C3DVector> mergedPositions, mergedNormals;
        std::vector<unsigned> mergedIndices;
        CMeshUtil::MergeDuplicateVertices(positions, {0, 1, 1}, mergedPositions, mergedIndices, &normals,
                                          &mergedNormals);
        EXPECT_EQ(mergedPositions.size(), c.merged) << c.offset;
        EXPECT_EQ(mergedNormals.size(), c.merged);
        // When positions join, the first one's normal is kept; the second is neither added nor
        // averaged in.
        EXPECT_EQ(mergedNormals[0], C3DVector(0, 0, 1));
        // Indices are remapped to the merged list: {0, 1, 1} becomes {0, 0, 0} with one position
        // left and stays as it is with two.
        EXPECT_EQ(mergedIndices, (std::vector<unsigned>{0, unsigned(c.merged - 1), unsigned(c.merged - 1)}));
    }
}

TEST(MeshUtilTest, MergeDuplicateVerticesThrowsForAMissingNormal)
{
    const std::vector<C3DVector> positions = {{0, 0, 0}, {1, 0, 0}};
    const std::vector<C3DVector> normals = {{0, 0, 1}};
    std::vector<C3DVector> mergedPositions, mergedNormals;
    std::vector<unsigned> mergedIndices;
    // The positions are a whole unit apart, so the second is not merged and needs a normal of its
    // own, which the shorter list does not have.
    EXPECT_THROW(CMeshUtil::MergeDuplicateVertices(positions, {0, 1}, mergedPositions, mergedIndices, &normals,
                                                   &mergedNormals),
                 std::out_of_range);
}

TEST(MeshUtilTest, ScanlinesOfAHalfSquareCoverEveryRowNarrowingDownwards)
{
    std::vector<CScanlineSpan> spans;
    CMeshUtil::GetTriangleScanlines(4, 4, C2DVector(0, 0), C2DVector(1, 0), C2DVector(0, 1), spans);
    // In pixels the corners are (0, 0), (4, 0) and (0, 4), so the slanted side is at x = 4 - y: 4,
    // 3, 2, 1 for rows 0 to 3. The third number of a span is its row.
    const std::vector<CScanlineSpan> expected = {{0, 4, 0}, {0, 3, 1}, {0, 2, 2}, {0, 1, 3}};
    EXPECT_EQ(spans, expected);
}

TEST(MeshUtilTest, ScanlinesSplitAtTheMiddleCornerAndSkipFlatTriangles)
{
    std::vector<CScanlineSpan> spans;
    // Corners given out of order; the middle corner (1, 0.5) is the widest row.
    CMeshUtil::GetTriangleScanlines(4, 4, C2DVector(0, 1), C2DVector(1, 0.5f), C2DVector(0, 0), spans);
    // In pixels the corners are (0, 0), (4, 2) and (0, 4). The right side is at 2y down to the
    // middle corner and at 8 - 2y below it: 0, 2, 4, then 2. Row 0 is listed although its span has
    // no width.
    const std::vector<CScanlineSpan> expected = {{0, 0, 0}, {0, 2, 1}, {0, 4, 2}, {0, 2, 3}};
    EXPECT_EQ(spans, expected);

    spans.clear();
    // The heights are 0.4, 0.8 and 0.96 pixels, all inside the first row, so the triangle reaches
    // no further row and gives no span.
    CMeshUtil::GetTriangleScanlines(4, 4, C2DVector(0, 0.1f), C2DVector(1, 0.2f), C2DVector(0.5f, 0.24f), spans);
    EXPECT_TRUE(spans.empty());
}
} // namespace

// [SECTION] Operations on raw meshes

namespace
{
TEST(MeshUtilRawMeshTest, GetTriangleFromMeshGivesCornersEdgesAndPlaneOrZerosPastTheEnd)
{
    CResourceObject_RawTriangleMesh mesh(CString("m"));
    mesh.SetMeshData({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 1, 2}, {}, {}, {}, {}, {}, {});
    const CTriangle triangle = CMeshUtil::GetTriangleFromMesh(mesh, 0);
    EXPECT_EQ(triangle.Points[1], C3DVector(2, 0, 0));
    // Edge 1 runs from point 1 to point 2: (0, 2, 0) - (2, 0, 0) = (-2, 2, 0).
    EXPECT_EQ(triangle.Edges[1], C3DVector(-2, 2, 0));
    EXPECT_EQ(triangle.Plane.Normal, C3DVector(0, 0, 1));
    const CTriangle past = CMeshUtil::GetTriangleFromMesh(mesh, 1);
    EXPECT_EQ(past.Points[0], C3DVector::ZeroVector);
    EXPECT_EQ(past.Plane.Normal, C3DVector::ZeroVector);
    EXPECT_EQ(CMeshUtil::PartitionMesh(mesh, 1.0f), 0u);
}

TEST(MeshUtilRawMeshTest, GeneratedTextureCoordinatesPutEachTriangleInItsOwnGridCell)
{
    CResourceObject_RawTriangleMesh mesh(CString("m"));
    std::vector<C3DVector> positions;
    std::vector<unsigned> indices;
    for (unsigned t = 0; t < 5; ++t)
    {
        const float x = 10.0f * static_cast<float>(t);
        positions.insert(positions.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}});
        indices.insert(indices.end(), {3 * t, 3 * t + 1, 3 * t + 2});
    }
    // The mesh starts with one UV set that does not fit its 15 corners. Generation must replace
    // both the coordinates and the indices of that set.
    mesh.SetMeshData(positions, indices, {}, {}, {{{7, 7}}}, {{}}, {}, {});
    CMeshUtil::GenerateTextureCoordinates(mesh, 0);
    ASSERT_EQ(mesh.UVSets[0].size(), 15u);
    // Corners share no coordinates, so the index of each corner is its own number.
    EXPECT_EQ(mesh.UVIndexSets[0][14], 14u);
    // Cells of 0.5; each unit triangle spans a whole cell.
    const C2DVector cellCorners[4] = {{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}};
    for (unsigned k = 0; k < 4; ++k)
        for (unsigned j = 0; j < 3; ++j)
        {
            const C2DVector uv = mesh.UVSets[0][3 * k + j];
            EXPECT_GE(uv.X, cellCorners[k].X - 1e-6f);
            EXPECT_LE(uv.X, cellCorners[k].X + 0.5f + 1e-6f);
            EXPECT_GE(uv.Y, cellCorners[k].Y - 1e-6f);
            EXPECT_LE(uv.Y, cellCorners[k].Y + 0.5f + 1e-6f);
        }
    // Five triangles get a grid of 2 by 2, which has room for four. The corners of the fifth, 12
    // to 14, are left at (0, 0).
    for (unsigned j = 12; j < 15; ++j)
        EXPECT_EQ(mesh.UVSets[0][j], C2DVector());

    // Triangles without size get no division: their corners are (0, 0).
    CResourceObject_RawTriangleMesh points(CString("p"));
    points.SetMeshData({{1, 1, 1}}, {0, 0, 0}, {}, {}, {{}}, {{}}, {}, {});
    CMeshUtil::GenerateTextureCoordinates(points, 0);
    EXPECT_EQ(points.UVSets[0][2], C2DVector());
}

// The generated sphere is registered with the resource manager, so this suite builds on the
// resource fixture instead of a plain TEST.
class MeshUtilSphereTest : public ResourceFileTest
{
};

TEST_F(MeshUtilSphereTest, ASphereOfEightSegmentsIsRegisteredAndFoundAgainByName)
{
    CSmartPointer<CResourceObject_RawTriangleMesh> sphere(CMeshUtil::GenerateSphereMesh(CString("ball"), 2.0f, 8));
    ASSERT_NE(sphere.Get(), nullptr);
    // Eight segments give 9 rings of 8 vertices, 72 in all, the last column joining back to the
    // first. The 8 bands of 8 quads with 6 indices each make 384.
    EXPECT_EQ(sphere->Vertices.size(), 72u);
    EXPECT_EQ(sphere->VertexIndices.size(), 384u);
    EXPECT_EQ(sphere->UVSets[0].size(), 72u);
    EXPECT_NEAR(sphere->Vertices[0].Z, 2.0f, 1e-6f);
    EXPECT_NEAR(sphere->Vertices[71].Z, -2.0f, 1e-6f);
    // Vertex 34 is 4 * 8 + 2: the equator ring, a quarter turn round, which puts it at (0, 2, 0).
    EXPECT_NEAR(sphere->Vertices[34].X, 0.0f, 1e-5f);
    EXPECT_NEAR(sphere->Vertices[34].Y, 2.0f, 1e-5f);
    // Normals are stored per index, not per vertex, hence 384 and not 72.
    EXPECT_EQ(sphere->Normals.size(), 384u);
    EXPECT_NEAR(sphere->BoundingBox.Max.Z, 2.0f, 1e-6f);
    // An existing name wins: the registered mesh is answered and the new radius and segment count
    // are ignored.
    EXPECT_EQ(CMeshUtil::GenerateSphereMesh(CString("ball"), 5.0f, 3), sphere.Get());

    // Zero segments still give a mesh object, only without vertices, so callers get no null here.
    CSmartPointer<CResourceObject_RawTriangleMesh> empty(CMeshUtil::GenerateSphereMesh(CString("none"), 1.0f, 0));
    EXPECT_TRUE(empty->Vertices.empty());
}
} // namespace
