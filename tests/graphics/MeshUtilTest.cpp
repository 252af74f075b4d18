// Normals, polygon fans, merging of duplicate positions and the pixel rows of texture-space triangles.

#include "framework/graphics/MeshUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace
{
void ExpectNear(const C3DVector& actual, const C3DVector& expected)
{
    EXPECT_NEAR(actual.X, expected.X, 1e-5f);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-5f);
    EXPECT_NEAR(actual.Z, expected.Z, 1e-5f);
}

TEST(MeshUtilTest, TriangulatePolygonFansAroundTheFirstIndex)
{
    std::vector<unsigned> triangles = {99};
    EXPECT_EQ(CMeshUtil::TriangulatePolygon({10, 11, 12, 13}, triangles), 2u);
    EXPECT_EQ(triangles, (std::vector<unsigned>{99, 10, 11, 12, 10, 12, 13}));
    EXPECT_EQ(CMeshUtil::TriangulatePolygon({1, 2}, triangles), 0u);
    EXPECT_EQ(triangles.size(), 7u);
}

TEST(MeshUtilTest, CoplanarTrianglesSharingAnEdgeGiveEveryCornerThePlaneNormal)
{
    const std::vector<C3DVector> positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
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
        EXPECT_EQ(mergedNormals[0], C3DVector(0, 0, 1));
        EXPECT_EQ(mergedIndices, (std::vector<unsigned>{0, unsigned(c.merged - 1), unsigned(c.merged - 1)}));
    }
}

TEST(MeshUtilTest, MergeDuplicateVerticesThrowsForAMissingNormal)
{
    const std::vector<C3DVector> positions = {{0, 0, 0}, {1, 0, 0}};
    const std::vector<C3DVector> normals = {{0, 0, 1}};
    std::vector<C3DVector> mergedPositions, mergedNormals;
    std::vector<unsigned> mergedIndices;
    EXPECT_THROW(CMeshUtil::MergeDuplicateVertices(positions, {0, 1}, mergedPositions, mergedIndices, &normals,
                                                   &mergedNormals),
                 std::out_of_range);
}

TEST(MeshUtilTest, ScanlinesOfAHalfSquareCoverEveryRowNarrowingDownwards)
{
    std::vector<CScanlineSpan> spans;
    CMeshUtil::GetTriangleScanlines(4, 4, C2DVector(0, 0), C2DVector(1, 0), C2DVector(0, 1), spans);
    const std::vector<CScanlineSpan> expected = {{0, 4, 0}, {0, 3, 1}, {0, 2, 2}, {0, 1, 3}};
    EXPECT_EQ(spans, expected);
}

TEST(MeshUtilTest, ScanlinesSplitAtTheMiddleCornerAndSkipFlatTriangles)
{
    std::vector<CScanlineSpan> spans;
    // Corners given out of order; the middle corner (1, 0.5) is the widest row.
    CMeshUtil::GetTriangleScanlines(4, 4, C2DVector(0, 1), C2DVector(1, 0.5f), C2DVector(0, 0), spans);
    const std::vector<CScanlineSpan> expected = {{0, 0, 0}, {0, 2, 1}, {0, 4, 2}, {0, 2, 3}};
    EXPECT_EQ(spans, expected);

    spans.clear();
    CMeshUtil::GetTriangleScanlines(4, 4, C2DVector(0, 0.1f), C2DVector(1, 0.2f), C2DVector(0.5f, 0.24f), spans);
    EXPECT_TRUE(spans.empty());
}
} // namespace
