// The editable triangle mesh: completing its data, editing triangles and influences, merging and segment tests.

#include "framework/graphics/ResourceObject_RawTriangleMesh.h"

#include "framework/math/Matrix.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using UVSets = std::vector<std::vector<C2DVector> >;
using UVIndexSets = std::vector<std::vector<unsigned> >;

// Two triangles of a unit square in z = 0, with one texture-coordinate set indexed per corner.
void FillSquare(CResourceObject_RawTriangleMesh& mesh)
{
    // The square is cut along the diagonal from corner 0 to corner 2. The lists are positions,
    // their indices, normals, colours, texture-coordinate sets, the indices of those sets and
    // materials, then a last one that stays empty in these tests.
    mesh.SetMeshData({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}, {}, {},
                     UVSets{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, UVIndexSets{{0, 1, 2, 0, 2, 3}}, {}, {});
}

TEST(RawTriangleMeshTest, AMeshWithoutPositionsHasAnInvalidBoxAndOnePositionAZeroSizedOne)
{
    CResourceObject_RawTriangleMesh mesh(CString("m"));
    // Valid is what separates no box from a box of size zero: one position alone gives a valid box
    // whose minimum is that position.
    mesh.SetMeshData({}, {}, {}, {}, {}, {}, {}, {});
    EXPECT_FALSE(mesh.BoundingBox.Valid);
    EXPECT_EQ(mesh.BoundingBox.BoundingRadius, 0.0f);
    mesh.SetMeshData({{1, 2, 3}}, {}, {}, {}, {}, {}, {}, {});
    EXPECT_TRUE(mesh.BoundingBox.Valid);
    EXPECT_EQ(mesh.BoundingBox.Min, C3DVector(1, 2, 3));
    EXPECT_EQ(mesh.BoundingBox.Size, C3DVector::ZeroVector);
}

TEST(RawTriangleMeshTest, SetMeshDataGeneratesMissingNormalsAndPadsTextureIndexLists)
{
    CResourceObject_RawTriangleMesh mesh(CString("m"));
    mesh.SetMeshData({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}, {}, {},
                     UVSets{{{0, 0}}, {{0, 0}}}, UVIndexSets{{0, 0, 0, 0, 0, 0}}, {}, {});
    // Normals are kept per corner, not per position: six for two triangles, although there are
    // only four positions. Corners running counter-clockwise seen from above give +Z.
    ASSERT_EQ(mesh.Normals.size(), 6u);
    for (const C3DVector& n : mesh.Normals)
        EXPECT_EQ(n, C3DVector(0, 0, 1));
    // Two coordinate sets came with one index list. The missing list is added empty, so both can
    // be walked with the same index.
    ASSERT_EQ(mesh.UVIndexSets.size(), 2u);
    EXPECT_TRUE(mesh.UVIndexSets[1].empty());
    EXPECT_EQ(mesh.BoundingBox.Max, C3DVector(1, 1, 0));
}

TEST(RawTriangleMeshTest, SetMeshDataReportsListsThatDoNotFitTogether)
{
    // One set of lists to hand in and the text expected from it. The positions and the single set
    // of two coordinates stay the same for all cases.
    struct Case
    {
        std::vector<unsigned> indices;
        std::vector<C3DVector> normals;
        UVIndexSets uvIndices;
        std::vector<unsigned> materials;
        std::string expected;
    };
    // Each case breaks one rule for a mesh of three positions: an index past them, a material
    // count unlike the triangle count, a coordinate index list of the wrong length or past its
    // set, and one normal for three corners. The last asserts where the others warn.
    const std::vector<Case> cases = {
        {{0, 1, 9}, {}, {}, {}, "WARNING: raw mesh 'm': 1 position indices are past the 3 positions\n"},
        {{0, 1, 2}, {}, {}, {0, 1}, "WARNING: raw mesh 'm': 2 material indices for 1 triangles\n"},
        {{0, 1, 2}, {}, {{0, 1}}, {}, "WARNING: raw mesh 'm': texture-coordinate set 0 has 2 indices for 3 corners\n"},
        {{0, 1, 2},
         {},
         {{0, 1, 5}},
         {},
         "WARNING: raw mesh 'm': 1 indices of texture-coordinate set 0 are past its 2 coordinates\n"},
        {{0, 1, 2}, {{0, 0, 1}}, {}, {}, "Assert!"},
    };
    for (const Case& c : cases)
    {
        CResourceObject_RawTriangleMesh mesh(CString("m"));
        const std::string out = CaptureStdoutOf([&] {
            mesh.SetMeshData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, c.indices, c.normals, {}, UVSets{{{0, 0}, {1, 0}}},
                             c.uvIndices, c.materials, {});
        });
        EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    }
}

TEST(RawTriangleMeshTest, BadCornersReadZerosInsteadOfPastTheirLists)
{
    CResourceObject_RawTriangleMesh mesh(CString("m"));
    CaptureStdoutOf([&] {
        // Position index 7 is past the two positions, coordinate index 3 is past the single
        // coordinate, and corner 2 has no coordinate index at all.
        mesh.SetMeshData({{0, 0, 0}, {1, 0, 0}}, {0, 1, 7}, {}, {}, UVSets{{{0.5f, 0.5f}}}, UVIndexSets{{0, 3}}, {},
                         {});
    });
    // Reading such corners gives zeros, and so does a set that does not exist (3). Normals are
    // still made for all three corners, so the list sizes stay in step.
    EXPECT_EQ(mesh.GetCornerPosition(2), C3DVector::ZeroVector);
    EXPECT_EQ(mesh.GetCornerUV(0, 0), C2DVector(0.5f, 0.5f));
    EXPECT_EQ(mesh.GetCornerUV(0, 1), C2DVector());
    EXPECT_EQ(mesh.GetCornerUV(0, 2), C2DVector());
    EXPECT_EQ(mesh.GetCornerUV(3, 0), C2DVector());
    EXPECT_EQ(mesh.Normals.size(), 3u);
}

TEST(RawTriangleMeshTest, AddTriangleExtendsMaterialsOnlyWhenTheMeshHasThem)
{
    CResourceObject_RawTriangleMesh mesh(CString("m"));
    FillSquare(mesh);
    // The index list of the coordinate set grows from 6 to 9 to stay at one entry per corner. An
    // empty material list stays empty, as that means the mesh has no materials.
    mesh.AddTriangle(1, 2, 3);
    EXPECT_TRUE(mesh.MaterialIndices.empty());
    EXPECT_EQ(mesh.UVIndexSets[0].size(), 9u);
    // Once the mesh has materials, a new triangle must add one as well, or the count would no
    // longer match; it gets 0.
    mesh.MaterialIndices = {4, 4, 4};
    mesh.AddTriangle(0, 1, 3);
    EXPECT_EQ(mesh.MaterialIndices, (std::vector<unsigned>{4, 4, 4, 0}));
    EXPECT_EQ(mesh.GetNumTriangles(), 4u);
}

TEST(RawTriangleMeshTest, RemoveTriangleMovesTheLastIntoItsSlot)
{
    CResourceObject_RawTriangleMesh mesh(CString("m"));
    mesh.VertexIndices = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    mesh.MaterialIndices = {10, 11, 12};
    // The second list is too short to hold even one triangle, so removal has to cope with lists
    // that do not match the others.
    mesh.UVIndexSets = {{20, 21, 22, 23, 24, 25, 26, 27, 28}, {1, 2}};
    // The last triangle (6, 7, 8) is moved over the removed one and the lists are cut by one
    // triangle. Nothing else shifts, but the order changes, so a triangle number kept from before
    // may now mean another triangle.
    mesh.RemoveTriangle(0);
    EXPECT_EQ(mesh.VertexIndices, (std::vector<unsigned>{6, 7, 8, 3, 4, 5}));
    EXPECT_EQ(mesh.MaterialIndices, (std::vector<unsigned>{12, 11}));
    EXPECT_EQ(mesh.UVIndexSets[0], (std::vector<unsigned>{26, 27, 28, 23, 24, 25}));
    // Removing the last triangle only shortens the lists; there is nothing to move.
    mesh.RemoveTriangle(1);
    EXPECT_EQ(mesh.VertexIndices, (std::vector<unsigned>{6, 7, 8}));
    EXPECT_EQ(mesh.MaterialIndices, (std::vector<unsigned>{12}));
    // Only triangle 0 is left, so index 1 is out of range and the call changes nothing.
    mesh.RemoveTriangle(1);
    EXPECT_EQ(mesh.VertexIndices.size(), 3u);
}

TEST(RawTriangleMeshTest, BoneInfluencesFillFreeSlotsThenReplaceTheLightest)
{
    CResourceObject_RawTriangleMesh mesh(CString("m"));
    mesh.VertexInfluences.resize(1);
    // A weight of 0 is not stored, and the slot keeps -1, the mark of a free one.
    mesh.SetVertexBoneInfluence(0, 1, 0.0f);
    EXPECT_EQ(mesh.VertexInfluences[0].BoneIndices[0], -1);
    const float weights[] = {0.4f, 0.3f, 0.2f, 0.1f};
    for (int bone = 0; bone < 4; ++bone)
        mesh.SetVertexBoneInfluence(0, bone, weights[bone]);
    // All four slots are taken. 0.05 is below the lightest, 0.1, and is turned away; 0.25 is above
    // it and takes the slot of bone 3. Vertex 5 does not exist, and that call does nothing.
    mesh.SetVertexBoneInfluence(0, 7, 0.05f);
    mesh.SetVertexBoneInfluence(0, 9, 0.25f);
    mesh.SetVertexBoneInfluence(5, 9, 0.9f);
    const CVertexInfluences& v = mesh.VertexInfluences[0];
    EXPECT_EQ(std::vector<int>(v.BoneIndices, v.BoneIndices + 4), (std::vector<int>{0, 1, 2, 9}));
    EXPECT_EQ(v.Weights[3], 0.25f);

    // Every slot at least as heavy as the limit: nothing qualifies, and nothing is written.
    for (float& w : mesh.VertexInfluences[0].Weights)
        w = 1e8f;
    const std::string out = CaptureStdoutOf([&] { mesh.SetVertexBoneInfluence(0, 3, 2e8f); });
    EXPECT_EQ(CountReports(out), 1u);
    EXPECT_EQ(mesh.VertexInfluences[0].BoneIndices[3], 9);
}

TEST(RawTriangleMeshTest, MergingACopyUnderTheIdentityDoublesTheMeshAndKeepsTheBox)
{
    CResourceObject_RawTriangleMesh mesh(CString("m"));
    FillSquare(mesh);
    // A separate copy, so that the lists being read are not the ones growing during the merge.
    const CResourceObject_RawTriangleMesh copy(mesh);
    const C3DBox box = mesh.BoundingBox;
    mesh.Merge(copy, CMatrix4::IdentityMatrix);
    EXPECT_EQ(mesh.Vertices.size(), 8u);
    // The added indices are moved up by the four positions already there: 0, 1, 2 become 4, 5, 6.
    // Coordinate indices are moved by the size of their own set, here also four.
    EXPECT_EQ(mesh.VertexIndices, (std::vector<unsigned>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(mesh.UVSets[0].size(), 8u);
    EXPECT_EQ(mesh.UVIndexSets[0], (std::vector<unsigned>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(mesh.Normals.size(), 12u);
    EXPECT_EQ(mesh.BoundingBox.Min, box.Min);
    EXPECT_EQ(mesh.BoundingBox.Max, box.Max);
}

TEST(RawTriangleMeshTest, MergeMovesPositionsTurnsNormalsAndFillsMissingLists)
{
    CResourceObject_RawTriangleMesh mesh(CString("m"));
    FillSquare(mesh);
    CResourceObject_RawTriangleMesh other(CString("o"));
    // This mesh has colours and a material but no texture coordinates, and the square is the other
    // way round, so each side lacks lists the other has.
    other.SetMeshData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {}, {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}},
                      {}, {}, {3}, {});
    // A quarter turn about X, then up by 5: +Z normals become -Y.
    CMatrix4 matrix(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 5, 1);
    mesh.Merge(other, matrix);
    // The third corner (0, 1, 0) turns to (0, 0, 1) and then rises by 5. It stands at 6 because
    // the square's four positions come first.
    EXPECT_EQ(mesh.Vertices[6], C3DVector(0, 0, 6));
    // The square's two triangles had no material and are filled in with 0, and its six corners
    // with white, so that the lists fit the merged mesh.
    EXPECT_EQ(mesh.MaterialIndices, (std::vector<unsigned>{0, 0, 3}));
    EXPECT_EQ(mesh.Colors[0], CColor(1, 1, 1, 1));
    EXPECT_EQ(mesh.Colors[6], CColor(1, 0, 0, 1));
    // Normals are turned but not moved: the 5 of the translation must not show in them.
    EXPECT_NEAR(mesh.Normals[7].Y, -1.0f, 1e-6f);
    // The added corners have no coordinates of their own, so their indices are filled in with 0 to
    // keep one per corner.
    EXPECT_EQ(mesh.UVIndexSets[0].size(), 9u);
    EXPECT_EQ(mesh.UVIndexSets[0][8], 0u);
    EXPECT_EQ(mesh.BoundingBox.Max, C3DVector(1, 1, 6));
}

TEST(RawTriangleMeshTest, RayCastReportsTheFirstTriangleInOrderNotTheNearest)
{
    CResourceObject_RawTriangleMesh mesh(CString("m"));
    // Triangle 0 at z = 0, triangle 1 at z = 1, both under the segment.
    mesh.SetMeshData({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}, {2, 0, 1}, {0, 2, 1}}, {0, 1, 2, 3, 4, 5}, {}, {}, {},
                     {}, {}, {});
    float t = -1;
    C3DVector normal;
    // The segment runs from z = 2 to z = -2, so it meets triangle 1 at t = 0.25 and triangle 0 at
    // 0.5. The answer is 0.5 because the search stops at the first hit in list order; it tells
    // whether something is hit, not what is hit first.
    ASSERT_TRUE(mesh.RayCast(C3DVector(0.5f, 0.5f, 2), C3DVector(0.5f, 0.5f, -2), t, normal));
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_EQ(normal, C3DVector(0, 0, 1));
    EXPECT_FALSE(mesh.RayCast(C3DVector(3, 3, 2), C3DVector(3, 3, -2), t, normal));
    // A segment lying in the first triangle's plane and missing the second.
    EXPECT_FALSE(mesh.RayCast(C3DVector(0.2f, 0.2f, 0), C3DVector(0.5f, 0.5f, 0), t, normal));
}

TEST(RawTriangleMeshTest, CopiesDropInfluencesAndScalingMovesOnlyPositions)
{
    CResourceObject_RawTriangleMesh mesh(CString("m"));
    FillSquare(mesh);
    mesh.VertexInfluences.resize(4);
    const CResourceObject_RawTriangleMesh copy(mesh);
    EXPECT_TRUE(copy.VertexInfluences.empty());
    EXPECT_EQ(copy.VertexIndices, mesh.VertexIndices);
    EXPECT_EQ(copy.GetResourceName(), CString("m"));

    // Only positions change. The box still ends at (1, 1, 0) although a corner is now at (2, 3,
    // 0), so CalculateBoundingBox has to follow before the box is used.
    mesh.ScaleVertices(C3DVector(2, 3, 4));
    EXPECT_EQ(mesh.Vertices[2], C3DVector(2, 3, 0));
    EXPECT_EQ(mesh.BoundingBox.Max, C3DVector(1, 1, 0));

    std::vector<CString> lines;
    mesh.GetDebugText(lines);
    EXPECT_EQ(lines.back(), CString("Vertices: 4 Faces: 2"));
}
} // namespace
