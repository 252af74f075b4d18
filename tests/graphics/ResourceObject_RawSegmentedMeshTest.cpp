// The editable mesh of rigid parts: sub-mesh slots with their bones, bounds from the parts, copies and the text
// mesh writer.

#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"

#include "framework/graphics/SkeletalMesh_Pose.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A right triangle with legs of 1, parallel to the z plane, its corner at the offset. The caller
// gets a raw pointer and passes it on to AddSubMesh. Normals are left for SetMeshData to make.
CResourceObject_RawTriangleMesh* Triangle(const C3DVector& offset)
{
    auto* mesh = new CResourceObject_RawTriangleMesh(CString("part"));
    mesh->SetMeshData({offset, offset + C3DVector(1, 0, 0), offset + C3DVector(0, 1, 0)}, {0, 1, 2}, {}, {},
                      {{{0, 0}, {1, 0}, {0, 1}}}, {{0, 1, 2}}, {}, {});
    return mesh;
}

TEST(RawSegmentedMeshTest, AddingASubMeshPastTheEndGrowsTheSlotsAndTheBox)
{
    CResourceObject_RawSegmentedMesh mesh(CString("m"));
    CResourceObject_RawTriangleMesh* part = Triangle(C3DVector(0, 0, 5));
    // Slot 3 of an empty mesh: the list grows to four, and the slots skipped over are null with
    // bone 0. Code that walks the slots has to test for null.
    mesh.AddSubMesh(3, part, 2);
    ASSERT_EQ(mesh.GetNumSubMeshes(), 4u);
    EXPECT_EQ(mesh.GetSubMesh(1), nullptr);
    EXPECT_EQ(mesh.GetBoneIndexForSubMesh(1), 0u);
    EXPECT_EQ(mesh.GetBoneIndexForSubMesh(3), 2u);
    EXPECT_EQ(mesh.GetSubMesh(7), nullptr);
    EXPECT_EQ(mesh.GetBoundingBox().Min, part->BoundingBox.Min);
    EXPECT_EQ(mesh.GetBoundingBox().Max, part->BoundingBox.Max);
    EXPECT_EQ(mesh.GetNumTriangles(), 1u);

    // Putting null in a slot empties it without shortening the list. The box is worked out again,
    // and with no part left it is invalid.
    mesh.AddSubMesh(3, nullptr, 0);
    EXPECT_EQ(mesh.GetNumSubMeshes(), 4u);
    EXPECT_FALSE(mesh.GetBoundingBox().Valid);
}

TEST(RawSegmentedMeshTest, ScalingMovesThePartsButNotTheBoxUntilItIsCalculated)
{
    CResourceObject_RawSegmentedMesh mesh(CString("m"));
    mesh.AddSubMesh(0, Triangle(C3DVector(1, 1, 1)), 0);
    // The corners (1, 1, 1), (2, 1, 1) and (1, 2, 1) double, but the box still ends at (2, 2, 1),
    // the old extent.
    mesh.ScaleVertices(C3DVector(2, 2, 2));
    EXPECT_EQ(mesh.GetSubMesh(0)->Vertices[0], C3DVector(2, 2, 2));
    EXPECT_EQ(mesh.GetBoundingBox().Max, C3DVector(2, 2, 1));
    // The order matters: the mesh's box is put together from the boxes of its parts, so each part
    // has to be brought up to date first.
    mesh.GetSubMesh(0)->CalculateBoundingBox();
    mesh.CalculateBoundingBox();
    EXPECT_EQ(mesh.GetBoundingBox().Max, C3DVector(4, 4, 2));
}

TEST(RawSegmentedMeshTest, CopiesTakeBonesAndPartsWithoutInfluencesOrTrailingEmptySlots)
{
    CResourceObject_RawSegmentedMesh source(CString("s"));
    source.SetNumBones(3);
    CResourceObject_RawTriangleMesh* part = Triangle(C3DVector());
    part->VertexInfluences.resize(3);
    source.AddSubMesh(0, part, 2);
    // An empty slot at the end, with a bone of its own. The copy stops after the last slot holding
    // a part and so has one slot, not three.
    source.AddSubMesh(2, nullptr, 1);
    const CResourceObject_RawSegmentedMesh copy(source);
    EXPECT_EQ(copy.GetNumBones(), 3);
    ASSERT_EQ(copy.GetNumSubMeshes(), 1u);
    // The part itself is copied, so editing the copy leaves the source alone. Its influences do
    // not come along.
    EXPECT_NE(copy.GetSubMesh(0), part);
    EXPECT_TRUE(copy.GetSubMesh(0)->VertexInfluences.empty());
    EXPECT_EQ(copy.GetBoneIndexForSubMesh(0), 2u);

    // Without a skeleton the source is reported and gives no bones.
    CResourceObject_RawSegmentedMesh poseless(CString("p"));
    poseless.AddSubMesh(0, Triangle(C3DVector()), 0);
    CResourceObject_RawSegmentedMesh target(CString("t"));
    // Assignment goes on after the report: the part is still copied, only the bone count is 0.
    const std::string out = CaptureStdoutOf([&] { target = poseless; });
    EXPECT_EQ(CountReports(out), 1u);
    EXPECT_EQ(target.GetNumBones(), 0);
    EXPECT_EQ(target.GetNumSubMeshes(), 1u);
}

TEST(RawSegmentedMeshTest, ResetDestroysThePartsForEveryHolder)
{
    CResourceObject_RawSegmentedMesh mesh(CString("m"));
    mesh.AddSubMesh(0, Triangle(C3DVector()), 4);
    CSmartPointer<CResourceObject_RawTriangleMesh> elsewhere(mesh.GetSubMesh(0));
    // The parts go even though a smart pointer outside the mesh still refers to one; it reads null
    // afterwards.
    mesh.Reset();
    EXPECT_EQ(elsewhere.Get(), nullptr);
    EXPECT_EQ(mesh.GetNumSubMeshes(), 0u);

    std::vector<CString> lines;
    mesh.GetDebugText(lines);
    EXPECT_EQ(lines.back(), CString("Sub Meshes: 0"));
}

TEST(RawSegmentedMeshTest, WriteToFileWritesTheTextMeshFormat)
{
    CTempWorkingFolder folder;
    CResourceObject_RawSegmentedMesh mesh(CString("m"));
    // The bone count comes first, as it makes the bone that the next line names.
    mesh.SetNumBones(1);
    mesh.SetBoneName(0, CIndexedString(CString("root"), ~0u));
    mesh.AddSubMesh(0, Triangle(C3DVector(0, 0, 1)), 0);
    // The test does not make the "out" folder itself, so the writer has to see to it.
    const CFile file(CString((folder.Path() + "/out/mesh.amsh").c_str()));
    ASSERT_TRUE(mesh.WriteToFile(file));
    const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(folder.Path() + "/out/mesh.amsh");
    const std::string written(bytes.begin(), bytes.end());
    // Searching backwards from position 0 can only match at the very start, so this checks how the
    // file begins and leaves the rest open.
    EXPECT_EQ(written.rfind("# ascii mesh file exported by QELFramework\n\nskeleton 1\n\nbone 0 -1 \"root\"\n"
                            "trans 0.000000 0.000000 0.000000\n",
                            0),
              0u);
    // The sections are looked for one by one, so their order is not checked. The three normal
    // indices are there although the part was given no normals.
    for (const char* part : {"beginmesh \"part\"\n\nvertices 3\nv 0.000000 0.000000 1.000000\n",
                             "\nvertexindices 3\nfv 0 1 2\n\nnormalindices 3\nfn 0 1 2\n",
                             "\nuvindexsets 1\n\nuvindices 0 3\nft 0 1 2\n\nendmesh\n"})
        EXPECT_NE(written.find(part), std::string::npos) << part;
    // A part without influences gets no weights section at all, not an empty one.
    EXPECT_EQ(written.find("vertexweights"), std::string::npos);
}
} // namespace
