// The render-ready mesh of parts: conversion from the raw form (directly and through the registered converter),
// copies, bounds moved by the bones and the debug line.

#include "framework/graphics/ResourceObject_SegmentedMesh.h"

#include "GraphicsTestSupport.h"
#include "framework/graphics/SkeletalMesh_Pose.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// A unit cube's eight corners as two triangles' worth of positions (only the box matters here).
CResourceObject_RawTriangleMesh* UnitCubePart()
{
    // The box of these positions runs from (0,0,0) to (1,1,1), which the box tests below rely on.
    // The six indices 0 to 5 form the two triangles, and the argument with two entries gives the
    // two UV sets that the debug line test expects.
    auto* mesh = new CResourceObject_RawTriangleMesh(CString("cube"));
    mesh->SetMeshData({{0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 1, 0}}, {0, 1, 2, 3, 4, 5}, {}, {},
                      {{{0, 0}}, {{0, 0}}}, {}, {}, {});
    return mesh;
}

// Each number in the list is used twice, as the slot of the part and as the index of its bone.
// With 3 bones and {0, 2}, slot 0 follows bone 0, slot 2 follows bone 2 and slot 1 stays empty.
std::unique_ptr<CResourceObject_RawSegmentedMesh> RawWithParts(int bones, std::initializer_list<unsigned> slots)
{
    auto raw = std::make_unique<CResourceObject_RawSegmentedMesh>(CString("raw.amsh"));
    raw->SetNumBones(bones);
    for (unsigned slot : slots)
        raw->AddSubMesh(slot, UnitCubePart(), slot);
    return raw;
}

TEST(SegmentedMeshTest, ConversionKeepsTheSlotsOfEveryBone)
{
    const auto raw = RawWithParts(3, {0, 2});
    const CResourceObject_SegmentedMesh mesh(*raw);
    EXPECT_EQ(mesh.GetResourceName(), CString("raw.amsh"));
    // The count follows the three bones, not the two parts that were added. A caller that walks
    // the slots must therefore expect null ones, as slot 1 shows.
    ASSERT_EQ(mesh.GetNumSubMeshes(), 3u);
    EXPECT_EQ(mesh.GetSubMesh(1), nullptr);
    // An empty slot still answers with bone 0, so this value alone does not tell whether a part is
    // there.
    EXPECT_EQ(mesh.GetBoneIndexForSubMesh(1), 0u);
    EXPECT_EQ(mesh.GetBoneIndexForSubMesh(2), 2u);
    EXPECT_EQ(mesh.GetSubMesh(2)->GetResourceName(), CString("Optimized_cube"));
    EXPECT_EQ(mesh.GetSubMesh(9), nullptr);
    // The mesh refers back to the raw mesh itself, not to a copy. raw is declared first and so
    // outlives the mesh.
    EXPECT_EQ(mesh.GetSource(), raw.get());
    EXPECT_FALSE(mesh.ContainsSkinnedMesh());

    // Two bones keep only the first two of three parts; no bones keep none.
    const auto tooMany = RawWithParts(2, {0, 1, 2});
    EXPECT_EQ(CResourceObject_SegmentedMesh(*tooMany).GetNumSubMeshes(), 2u);
    const auto boneless = RawWithParts(0, {0});
    EXPECT_EQ(CResourceObject_SegmentedMesh(*boneless).GetNumSubMeshes(), 0u);
}

TEST(SegmentedMeshTest, ABonesTranslationMovesItsPartsBox)
{
    // The empty list gives a skeleton of two bones and no parts, so that the bone can be moved
    // before a part is added and converted.
    auto raw = RawWithParts(2, {});
    CSkeletalMesh_Bone lifted;
    lifted.Translation = C3DVector(0, 0, 2);
    raw->SetBoneData(1, lifted);
    // Slot 0 is tied to bone 1 on purpose. If the slot number were used to look up the bone, the
    // box would stay unmoved.
    raw->AddSubMesh(0, UnitCubePart(), 1);
    CResourceObject_SegmentedMesh mesh(*raw);
    // The cube spans 0 to 1 in z, and the bone's translation of 2 turns that into 2 to 3.
    EXPECT_EQ(mesh.GetBoundingBox().Min, C3DVector(0, 0, 2));
    EXPECT_EQ(mesh.GetBoundingBox().Max, C3DVector(1, 1, 3));
    // The render preparation ignores the bones.
    mesh.PrepareForRender();
    EXPECT_EQ(mesh.GetBoundingBox().Max, C3DVector(1, 1, 1));
}

TEST(SegmentedMeshTest, CopiesWalkTheSourcesBonesAndDeepCopyTheParts)
{
    const auto raw = RawWithParts(2, {0, 1});
    const CResourceObject_SegmentedMesh source(*raw);
    const CResourceObject_SegmentedMesh copy(source);
    // The copy constructor takes over the parts but not the name: the source is called raw.amsh,
    // the copy has an empty name.
    EXPECT_EQ(copy.GetResourceName(), CString(""));
    ASSERT_EQ(copy.GetNumSubMeshes(), 2u);
    // Different pointers show that the copy has parts of its own.
    EXPECT_NE(copy.GetSubMesh(0), source.GetSubMesh(0));
    EXPECT_EQ(copy.GetSubMesh(1)->GetNumTriangles(), 2u);
    EXPECT_EQ(copy.GetBoneIndexForSubMesh(1), 1u);

    // Slots at and past the source's bone count keep what they held.
    const auto wide = RawWithParts(4, {3});
    // The target has four slots with a part in slot 3 alone, while the source has two bones. The
    // assignment thus fills slots 0 and 1 and does not reach slot 3.
    CResourceObject_SegmentedMesh target(*wide);
    CResourceObject_TriangleMesh* kept = target.GetSubMesh(3);
    // The kept part's bone 3 is outside the new two-bone skeleton: reported, and its box is left unmoved.
    const std::string out = CaptureStdoutOf([&] { target = source; });
    EXPECT_GT(CountReports(out), 0u);
    EXPECT_EQ(target.GetSubMesh(3), kept);
    EXPECT_NE(target.GetSubMesh(0), nullptr);
}

TEST(SegmentedMeshTest, ADebugLineCountsTrianglesPartsAndTextureSets)
{
    const auto raw = RawWithParts(1, {0});
    const CResourceObject_SegmentedMesh mesh(*raw);
    std::vector<CString> lines;
    mesh.GetDebugText(lines);
    // Only the last line is compared, so lines put before it do not affect the test.
    EXPECT_EQ(lines.back(), CString("Tris: 2,  Sub Meshes: 1, Max UV Sets: 2"));
}

TEST(SegmentedMeshTest, APoselessRawMeshIsReportedAndGivesNoParts)
{
    // SetNumBones is not called, so there is no bone to give the part in slot 0 a place.
    CResourceObject_RawSegmentedMesh raw(CString("p"));
    raw.AddSubMesh(0, UnitCubePart(), 0);
    std::unique_ptr<CResourceObject_SegmentedMesh> mesh;
    // The conversion runs inside the capture because it prints its report while constructing. The
    // pointer lives outside so that the mesh can be examined afterwards.
    const std::string out = CaptureStdoutOf([&] { mesh = std::make_unique<CResourceObject_SegmentedMesh>(raw); });
    EXPECT_EQ(CountReports(out), 1u);
    EXPECT_EQ(mesh->GetNumSubMeshes(), 0u);
}

// Adds nothing to ResourceFileTest. It gives the two tests below a suite name of their own, and
// the second one takes its temporary folder from the base.
class SegmentedMeshFileTest : public ResourceFileTest
{
};

TEST_F(SegmentedMeshFileTest, TheRegisteredConverterMakesASegmentedMesh)
{
    const auto raw = RawWithParts(2, {1});
    std::unique_ptr<CResourceObject> converted(
        CResourceObject::ResourceManager.ConvertResource(*raw, Class_CResourceObject_SegmentedMesh));
    ASSERT_NE(converted, nullptr);
    auto* mesh = dynamic_cast<CResourceObject_SegmentedMesh*>(converted.get());
    ASSERT_NE(mesh, nullptr);
    // Two bones with a part on bone 1 again give two slots, so the converter follows the same rule
    // as the direct constructor.
    EXPECT_EQ(mesh->GetNumSubMeshes(), 2u);
    EXPECT_NE(mesh->GetSubMesh(1), nullptr);
}

TEST_F(SegmentedMeshFileTest, ReloadingAMeshWhoseFileIsGoneChangesNothing)
{
    const auto raw = RawWithParts(1, {0});
    CResourceObject_SegmentedMesh mesh(*raw);
    // No file of this name is written to the folder, so the reload finds nothing to read and the
    // part made in memory has to survive.
    mesh.SetFileSource(CFile(CString((Folder.Path() + "/gone.amsh").c_str())));
    mesh.ForceReload();
    EXPECT_EQ(mesh.GetNumSubMeshes(), 1u);
}
} // namespace
