// The mesh drawables: atoms per chunk (and per part and chunk), what an atom's draw sets on the renderer, the
// skinning pose, and a mesh drawn into the shared offscreen surface.

#include "framework/graphics/GraphicsObject_Mesh.h"

#include "Platform/opengles/ClientRenderStateManager.h"
#include "Platform/opengles/ClientRenderer.h"
#include "SceneGraphTestSupport.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/graphics/GraphicsObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "support/GLTestContext.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// n triangles over clip space (each the same big triangle), with the given per-triangle materials.
CResourceObject_RawTriangleMesh* Cover(unsigned n, const std::vector<unsigned>& materials,
                                       const std::vector<CVertexInfluences>& influences = {})
{
    // The mesh is handed back as a plain pointer, which the caller must wrap or pass on.
    auto* mesh = new CResourceObject_RawTriangleMesh(CString("cover"));
    std::vector<unsigned> indices;
    // Repeating the same three indices gives n triangles without further positions, so the chunk
    // and primitive counts can vary while the picture stays the same.
    for (unsigned t = 0; t < n; ++t)
        indices.insert(indices.end(), {0, 1, 2});
    // The long side of the triangle runs along x + y = 2 and just touches the corner (1, 1), so
    // one triangle covers the whole square from -1 to 1.
    mesh->SetMeshData({{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}}, indices, {}, {}, {}, {}, materials, influences);
    return mesh;
}

// A shader whose one technique passes positions through the matrices and writes the vertex colour, red lifted by
// half so that a drawn pixel never reads as the black it is cleared to.
CSmartPointer<CResourceObject_Material> ColourMaterial(const char* name)
{
    // The shader below is read from XML, so the framework's readers are registered first.
    RegisterFrameworkReaders();
    const std::string vertex = "attribute vec3 InputPosition;\nattribute vec4 InputColor;\n"
                               "uniform mat4 WorldViewProjectionMatrix;\nvarying vec4 Colour;\n"
                               "void main() { gl_Position = WorldViewProjectionMatrix * vec4(InputPosition, 1.0);"
                               " Colour = InputColor; }\n";
    const std::string fragment = "precision mediump float;\nvarying vec4 Colour;\n"
                                 "void main() { gl_FragColor = vec4(0.5 + 0.5 * Colour.r, Colour.g, Colour.b, 1.0); }\n";
    CSmartPointer<CResourceObject_Shader> shader = new CResourceObject_Shader(CString(name) + ".shd");
    const auto root = ParseXml("<object class=\"CResourceObject_Shader\"><object "
                               "class=\"CPixelShaderTechnique_Programmable\" name=\"Default\" Platform=\"opengl\" "
                               "num_textures=\"0\"><source type=\"vertex\">" +
                               vertex + "</source><source type=\"fragment\">" + fragment +
                               "</source></object></object>");
    CaptureStdoutOf([&] { shader->ReadFromXML(*root); });
    CSmartPointer<CResourceObject_Material> material = new CResourceObject_Material(CString(name));
    material->SetShaderResource(shader.Get(), 0);
    // With culling off, the winding of the covering triangle cannot decide whether it appears.
    material->EnableBackfaceCulling(false, 0);
    return material;
}

// Drives the static renderer directly, without a scene graph. SetUp gives it a fresh instance and
// known state, a test then renders single atoms and reads the counters or pixels, and TearDown
// takes the test's objects out of the renderer before the members are destroyed.
class MeshDrawableTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        RegisterFrameworkReaders();
        // The renderer is global to the process, so one that another test left behind is dropped
        // before a new one is made.
        CClientRenderer::ReleaseClientRenderer();
        CClientRenderer::CreateClientRenderer();
        View.SetViewportRect(0, 0, 63, 63);
        // Positions are given in clip space: no projection.
        View.SetProjectionMatrix(CMatrix4());
        // The renderer gets the address of a fixture member, which is why TearDown sets it back to
        // null.
        CClientRenderer::SetClientView(&View);
        CClientRenderer::SetScreenRotation(0);
        CClientRenderer::EnableScissor(false);
        CClientRenderer::ResetRenderStats();
        GHostGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
        // A colour mask is kept by the GL context between draws; a channel left masked would make
        // the pixel comparison fail.
        GHostGL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        CClientRenderStateManager::SetRenderState(RS_CullMode, RSCULL_None);
        // With the depth test always passing, whatever the depth buffer holds has no say in what
        // is drawn.
        CClientRenderStateManager::SetRenderState(RS_ZTestFunc, RSZTEST_Always);
        CClientRenderStateManager::FlushRenderStates(true);
        Material = ColourMaterial("white.mat");
    }
    void TearDown() override
    {
        // Buffers, view and skinning mode are global renderer state. They are reset while the
        // test's meshes still exist, and before the renderer itself goes.
        CClientRenderer::SetVertexBuffer(nullptr, 0, 0, -1);
        CClientRenderer::SetIndexBuffer(nullptr);
        CClientRenderer::SetColorBuffer(nullptr);
        CClientRenderer::SetClientView(nullptr);
        CClientRenderer::SetSkinningMode(SKINNING_SoftCPU);
        CClientRenderer::ReleaseClientRenderer();
        // The fixture's own reference is given up before the resource manager deletes its
        // resources.
        Material = nullptr;
        CaptureStdoutOf([] {
            // The scene graph's default resources may have been created by a test that draws
            // without a material, and they are released before the resources are deleted.
            CSceneGraph::ReleaseDefaults();
            CResourceObject::ResourceManager.DeleteResources();
        });
    }

    // Counts since the reset in SetUp, so a test that draws several times sees the sum.
    unsigned DrawCalls() const { return CClientRenderer::GetRenderStats()[0]; }
    unsigned Primitives() const { return CClientRenderer::GetRenderStats()[1]; }

    // The default material looks for its shader below the working folder.
    CTempWorkingFolder Folder;
    CClientView View;
    CSmartPointer<CResourceObject_Material> Material;
};

// [SECTION] CGraphicsObject_Mesh

TEST_F(MeshDrawableTest, MeshAtomsTakeTheMaterialOfTheirChunkOrTheLastOne)
{
    // Three triangles with three different materials give three chunks. The gap between 1 and 4 is
    // there to have a material number beyond the drawable's list.
    std::unique_ptr<CResourceObject_RawTriangleMesh> raw(Cover(3, {0, 4, 1}));
    CSmartPointer<CResourceObject_TriangleMesh> mesh = new CResourceObject_TriangleMesh(*raw);
    CGraphicsObject_Mesh object(Named("mesh"));
    std::vector<CSmartPointer<CSceneAtom> > atoms;
    object.GenerateSceneAtoms(atoms);
    // Without a mesh resource there are no chunks to make atoms for.
    EXPECT_TRUE(atoms.empty());

    object.SetMeshResource(*mesh);
    object.GenerateSceneAtoms(atoms);
    ASSERT_EQ(atoms.size(), 3u);
    for (unsigned i = 0; i < 3; ++i)
    {
        // For a plain mesh the atom's index is simply its chunk number, which RenderAtom uses to
        // find the chunk again.
        EXPECT_EQ(atoms[i]->GetIndex(), i);
        EXPECT_EQ(atoms[i]->GetSortId(), 0u);
    }

    const auto second = ColourMaterial("second.mat");
    object.SetMaterial(Material.Get(), 0);
    object.SetMaterial(second.Get(), 1);
    // Emptied first, so that entries 0 to 2 below are certain to be the atoms of this second call.
    atoms.clear();
    object.GenerateSceneAtoms(atoms);
    // Chunks of materials 0, 4 and 1: material 4 is past the list and takes the last one.
    EXPECT_EQ(atoms[0]->GetMaterial(), Material.Get());
    EXPECT_EQ(atoms[1]->GetMaterial(), second.Get());
    EXPECT_EQ(atoms[2]->GetMaterial(), second.Get());

    std::unique_ptr<CGraphicsObjectBase> copy(object.Duplicate());
    // The same pointer comes back: a duplicate shares the mesh resource and the materials.
    EXPECT_EQ(static_cast<CGraphicsObject_Mesh*>(copy.get())->GetMeshResource(), mesh.Get());
    EXPECT_EQ(copy->GetMaterial(1), second.Get());
}

TEST_F(MeshDrawableTest, AMeshAtomDrawsItsChunkIntoTheSurface)
{
    auto* raw = Cover(1, {});
    // The colours have to be on the raw mesh before the drawable mesh is built from it two lines
    // below.
    raw->Colors.assign(3, CColor(0.2f, 0.4f, 0.6f, 1.0f));
    std::unique_ptr<CResourceObject_RawTriangleMesh> owned(raw);
    CSmartPointer<CResourceObject_TriangleMesh> mesh = new CResourceObject_TriangleMesh(*raw);
    CGraphicsObject_Mesh object(Named("mesh"));
    object.SetMeshResource(*mesh);
    object.SetMaterial(Material.Get(), 0);
    std::vector<CSmartPointer<CSceneAtom> > atoms;
    object.GenerateSceneAtoms(atoms);
    ASSERT_EQ(atoms.size(), 1u);

    GHostGL.ClearColor(0, 0, 0, 1);
    // GL ignores a depth clear while depth writes are masked, so the mask is opened before
    // clearing.
    GHostGL.DepthMask(GL_TRUE);
    GHostGL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // As the scene graph does: the atom's transform becomes the world matrix.
    atoms[0]->UpdateTransform();
    CClientRenderer::SetWorldMatrix(atoms[0]->GetTransform());
    object.RenderAtom(View, atoms[0].Get(), false);
    std::vector<unsigned char> pixels(64 * 64 * 4);
    GHostGL.ReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(DrawCalls(), 1u);
    // One pixel in 97 is looked at, 43 of the 4096. As 97 leaves 33 when divided by the row length
    // of 64, the samples wander through the columns and do not stay in one.
    for (size_t i = 0; i < pixels.size(); i += 4 * 97)
    {
        // The shader lifts red to 0.5 + 0.5 * 0.2 = 0.6, which reads as 153. Green 0.4 and blue
        // 0.6 pass unchanged as 102 and 153.
        ASSERT_NEAR(pixels[i], 153, 1) << "pixel " << i / 4;
        ASSERT_NEAR(pixels[i + 1], 102, 1);
        ASSERT_NEAR(pixels[i + 2], 153, 1);
    }
}

TEST_F(MeshDrawableTest, AChunkWithoutVerticesIsNotDrawn)
{
    CSmartPointer<CResourceObject_TriangleMesh> mesh = new CResourceObject_TriangleMesh(CString("empty"));
    // Chunk 0 exists but holds no data at all.
    mesh->SetMeshData(0, {}, {}, {}, {}, {}, {}, {});
    CGraphicsObject_Mesh object(Named("mesh"));
    object.SetMeshResource(*mesh);
    CSceneAtom atom(object, nullptr, Material.Get(), 0);
    object.RenderAtom(View, &atom, false);
    // Chunk 7 does not exist in this mesh. RenderAtom has to check the index and leave quietly, as
    // it does for the empty chunk.
    CSceneAtom past(object, nullptr, Material.Get(), 7);
    object.RenderAtom(View, &past, false);
    EXPECT_EQ(DrawCalls(), 0u);

    // Mesh atoms keep the base bounds: a point at the atom.
    CSphere sphere(C3DVector(5, 5, 5), 3.0f);
    // The sphere starts with a radius of 3, so the 0 read afterwards must have been written by
    // this call.
    object.CalculateAtomSphereBounds(sphere, &atom);
    EXPECT_EQ(sphere.Radius, 0.0f);
}

// [SECTION] CGraphicsObject_SkeletalMesh and CGraphicsObject_SegmentedMesh

// A segmented mesh of `bones` bones with parts in the given slots (part i tied to bone i).
class SegmentedDrawableTest : public MeshDrawableTest
{
protected:
    // Makes raw mesh, drawable mesh, object and a pose to animate, in that order. An entry of
    // nullptr leaves its slot empty. The pose is not set on the object, so each test decides when,
    // or whether, that happens.
    void Build(int bones, const std::vector<CResourceObject_RawTriangleMesh*>& parts)
    {
        Raw = std::make_unique<CResourceObject_RawSegmentedMesh>(CString("parts"));
        Raw->SetNumBones(bones);
        for (unsigned slot = 0; slot < parts.size(); ++slot)
            if (parts[slot])
                Raw->AddSubMesh(slot, parts[slot], slot);
        // The default pose is applied after the bones and parts are in place and before the
        // drawable mesh is built from the raw one.
        Raw->ApplyDefaultPose();
        Mesh = new CResourceObject_SegmentedMesh(*Raw);
        Object.SetMeshResource(*Mesh);
        Object.SetMaterial(Material.Get(), 0);
        // A copy of the bind pose: tests move its bones without changing the raw mesh.
        Pose = std::make_unique<CSkeletalMesh_Pose>(*Raw->GetSkeletalPose());
    }

    std::unique_ptr<CResourceObject_RawSegmentedMesh> Raw;
    CSmartPointer<CResourceObject_SegmentedMesh> Mesh;
    std::unique_ptr<CSkeletalMesh_Pose> Pose;
    CGraphicsObject_SegmentedMesh Object{Named("segmented")};
};

TEST_F(SegmentedDrawableTest, AtomNumbersJoinPartAndChunkAndDrawThatChunk)
{
    // Sub-mesh 2 has six chunks; chunk 5 (material 5) holds three triangles.
    Build(3, {Cover(1, {}), nullptr, Cover(8, {0, 1, 2, 3, 4, 5, 5, 5})});
    std::vector<CSmartPointer<CSceneAtom> > atoms;
    Object.GenerateSceneAtoms(atoms);
    // One chunk of part 0 and six of part 2. The empty slot 1 adds none.
    ASSERT_EQ(atoms.size(), 7u);
    EXPECT_EQ(atoms[0]->GetIndex(), 0u);
    // The number is part * 65536 + chunk: 2 * 65536 + 5 = 131077. Part 0 therefore has plain chunk
    // numbers.
    EXPECT_EQ(atoms[6]->GetIndex(), 131077u);

    // Without a current pose nothing is drawn, rigid parts included.
    Object.RenderAtom(View, atoms[6].Get(), false);
    Object.RenderAtom(View, atoms[0].Get(), false);
    EXPECT_EQ(DrawCalls(), 0u);

    Object.SetPose(Pose.get());
    Object.RenderAtom(View, atoms[6].Get(), false);
    // The same atom that was skipped before now draws: the pose is looked up at draw time and not
    // when the atoms are made.
    EXPECT_EQ(DrawCalls(), 1u);
    // Three primitives prove that chunk 5 was picked, since the other five chunks of this part
    // hold one triangle each.
    EXPECT_EQ(Primitives(), 3u);
}

TEST_F(SegmentedDrawableTest, APartPastTheAtomNumbersSpanIsReportedAndGetsNoAtom)
{
    // Slot 65536 would share its atom numbers with slot 0's chunks.
    std::vector<CResourceObject_RawTriangleMesh*> parts(65537, nullptr);
    parts[0] = Cover(1, {});
    // 65536 * 65536 is 2 to the power 32, which wraps to 0 in 32 bits and would make this part's
    // first atom look like atom 0.
    parts[65536] = Cover(1, {});
    CaptureStdoutOf([&] { Build(65537, parts); });
    std::vector<CSmartPointer<CSceneAtom> > atoms;
    // One report for the part beyond the span. The 65535 empty slots in between are passed over
    // without a word.
    EXPECT_EQ(CountReports(CaptureStdoutOf([&] { Object.GenerateSceneAtoms(atoms); })), 1u);
    ASSERT_EQ(atoms.size(), 1u);
    EXPECT_EQ(atoms[0]->GetIndex(), 0u);
}

TEST_F(SegmentedDrawableTest, ARigidPartMovesWithItsBone)
{
    // The part sits in slot 1 and so hangs on bone 1; bone 0 stays where it is and would give a
    // translation of zero if it were used by mistake.
    Build(2, {nullptr, Cover(1, {})});
    CSkeletalMesh_Bone bone;
    bone.Translation = C3DVector(0, 0, 1);
    Pose->SetBoneData(1, bone);
    // Setting a bone's data changes its local values; the matrices used for drawing follow when
    // they are calculated.
    Pose->CalculateMatrices();
    Object.SetPose(Pose.get());
    std::vector<CSmartPointer<CSceneAtom> > atoms;
    Object.GenerateSceneAtoms(atoms);
    ASSERT_EQ(atoms.size(), 1u);
    Object.RenderAtom(View, atoms[0].Get(), false);
    // Row 3 of the matrix holds the translation. The draw left the bone's transform there as the
    // world matrix, which is how a rigid part is moved.
    const CMatrix4& world = CClientRenderer::GetWorldMatrix();
    EXPECT_EQ(C4DVector(world.M[3][0], world.M[3][1], world.M[3][2], world.M[3][3]), C4DVector(0, 0, 1, 1));
    EXPECT_EQ(DrawCalls(), 1u);
    // A rigid part has no skinning pose to make.
    EXPECT_EQ(Object.GetRenderPose(), nullptr);
}

TEST_F(SegmentedDrawableTest, ASkinnedPartSetsTheFirst128BoneMatricesOfItsSkinningPose)
{
    // Influences are what makes a part skinned rather than rigid. The three vertices follow bone 0
    // with full weight, and -1 marks the unused places.
    std::vector<CVertexInfluences> influences(3, CVertexInfluences{{0, -1, -1, -1}, {1.0f, 0, 0, 0}});
    Build(200, {Cover(1, {}, influences)});
    for (int i = 0; i < 200; ++i)
    {
        CSkeletalMesh_Bone bone;
        // Bone i is moved by i along X, so a matrix read back from the renderer tells which bone
        // it belongs to.
        bone.Translation = C3DVector(static_cast<float>(i), 0, 0);
        Pose->SetBoneData(i, bone);
    }
    Pose->CalculateMatrices();
    Object.SetPose(Pose.get());
    ASSERT_NE(Object.GetRenderPose(), nullptr);
    // The skinning pose itself covers all 200 bones; the limit of 128 applies when the matrices
    // are given to the renderer.
    EXPECT_EQ(Object.GetRenderPose()->GetNumBones(), 200);
    std::vector<CSmartPointer<CSceneAtom> > atoms;
    Object.GenerateSceneAtoms(atoms);
    // Bones past the renderer's 128 are never handed on (that would be reported).
    const std::string out = CaptureStdoutOf([&] { Object.RenderAtom(View, atoms[0].Get(), false); });
    EXPECT_EQ(CountReports(out), 0u) << out;
    // The bind pose is the identity, so the skinning matrices are the animated ones.
    EXPECT_EQ(CClientRenderer::GetBoneMatrix(127).GetTranslation(), C3DVector(127, 0, 0));
    EXPECT_EQ(CClientRenderer::GetBoneMatrix(5).GetTranslation(), C3DVector(5, 0, 0));

    // A duplicate starts without a skinning pose.
    std::unique_ptr<CGraphicsObjectBase> copy(Object.Duplicate());
    auto* segmented = static_cast<CGraphicsObject_SegmentedMesh*>(copy.get());
    EXPECT_EQ(segmented->GetRenderPose(), nullptr);
    // The duplicate refers to the same current pose although it has made no skinning pose from it
    // yet.
    EXPECT_EQ(segmented->GetPose(), Pose.get());
    EXPECT_EQ(segmented->GetMeshResource(), Mesh.Get());
}

TEST_F(SegmentedDrawableTest, SkinningMatricesAreInverseBindTimesTheAnimatedBone)
{
    std::vector<CVertexInfluences> influences(3, CVertexInfluences{{0, -1, -1, -1}, {1.0f, 0, 0, 0}});
    Build(1, {Cover(1, {}, influences)});
    CSkeletalMesh_Bone bind;
    bind.Translation = C3DVector(0, 2, 0);
    Raw->SetBoneData(0, bind);
    // Build applied a default pose with the bone at the origin. It is applied again so that the
    // bind pose takes in the new translation.
    Raw->ApplyDefaultPose();
    // The drawable mesh from Build was made with the old bind pose, so it is built anew from the
    // raw mesh and set again.
    Mesh = new CResourceObject_SegmentedMesh(*Raw);
    Object.SetMeshResource(*Mesh);
    CSkeletalMesh_Bone moved;
    moved.Translation = C3DVector(1, 2, 3);
    Pose->SetBoneData(0, moved);
    Pose->CalculateMatrices();
    Object.SetPose(Pose.get());
    // The inverse bind moves by (0, -2, 0) and the animated bone by (1, 2, 3), which together give
    // (1, 0, 3). A vertex thus moves by the change from the bind pose alone.
    EXPECT_EQ(Object.GetRenderPose()->GetBoneData(0)->AbsoluteMatrix.GetTranslation(), C3DVector(1, 0, 3));

    // A current pose with more bones than the mesh: the missing inverse binds are reported and taken as identity.
    CSkeletalMesh_Pose wide(3);
    wide.CalculateMatrices();
    const std::string out = CaptureStdoutOf([&] { Object.SetPose(&wide); });
    // The mesh has one bone and the pose three, so bones 1 and 2 are reported, once each.
    EXPECT_EQ(CountReports(out), 2u);
    EXPECT_EQ(Object.GetRenderPose()->GetNumBones(), 3);
    // An identity inverse bind times an unmoved bone leaves no translation.
    EXPECT_EQ(Object.GetRenderPose()->GetBoneData(2)->AbsoluteMatrix.GetTranslation(), C3DVector::ZeroVector);
}

TEST_F(SegmentedDrawableTest, AColourBufferShorterThanTheChunkIsNotUsed)
{
    Build(1, {Cover(2, {})});
    CSmartPointer<CResourceObject_SegmentedMeshColorData> colors =
        new CResourceObject_SegmentedMeshColorData(CString("colors"));
    auto* shortColors = new CResourceObject_MeshColorData(CString("short"));
    shortColors->SetNumChunks(1);
    CVertexBuffer& buffer = shortColors->GetChunk(0)->VertexBuffer;
    // The vertex buffer is locked before its storage is resized to three vertices, fewer than the
    // chunk needs.
    buffer.Lock();
    buffer.Reallocate(3);
    colors->AddSubMesh(0, shortColors, 0);
    Object.SetColorData(colors.Get());
    Object.SetPose(Pose.get());
    std::vector<CSmartPointer<CSceneAtom> > atoms;
    Object.GenerateSceneAtoms(atoms);
    const std::string out = CaptureStdoutOf([&] { Object.RenderAtom(View, atoms[0].Get(), false); });
    // The renderer's own complaint must not appear: the drawable compares the sizes first and does
    // not hand the short buffer on.
    EXPECT_EQ(out.find("too small"), std::string::npos) << out;
    EXPECT_EQ(DrawCalls(), 1u);
    // Both triangles are still drawn, just without the extra colours.
    EXPECT_EQ(Primitives(), 2u);
}

TEST_F(SegmentedDrawableTest, AtomsWithoutMaterialsDrawWithTheDefaultMaterialAndBoundsFollowTheBone)
{
    Build(2, {Cover(1, {})});
    // Takes away the material slot that Build filled, so the atom is made without a material.
    Object.SetNumMaterials(0);
    std::vector<CSmartPointer<CSceneAtom> > atoms;
    Object.GenerateSceneAtoms(atoms);
    ASSERT_EQ(atoms.size(), 1u);
    EXPECT_EQ(atoms[0]->GetSortId(), 0u);
    Object.SetPose(Pose.get());
    CaptureStdoutOf([&] { Object.RenderAtom(View, atoms[0].Get(), false); });
    // The draw falls back to the scene graph's default material instead of skipping the atom.
    EXPECT_EQ(CClientRenderer::GetMaterial(), CSceneGraph::GetDefaultMaterial());

    CSkeletalMesh_Bone lifted;
    lifted.Translation = C3DVector(0, 0, 4);
    // The bone is lifted after the pose was set on the object, and the pose is not set again: the
    // bounds are worked out from the pose's present matrices.
    Pose->SetBoneData(0, lifted);
    Pose->CalculateMatrices();
    CSphere sphere;
    Object.CalculateAtomSphereBounds(sphere, atoms[0].Get());
    // The triangle spans -1 to 3 in X and Y, so its box is centred at (1, 1, 0); the bone lifts
    // that by 4. The radius is half the diagonal of the 4 by 4 box, about 2.83.
    EXPECT_EQ(sphere.Centre, C3DVector(1, 1, 4));
    EXPECT_NEAR(sphere.Radius, 0.5f * C3DVector(4, 4, 0).GetMagnitude(), 1e-5f);
}

TEST_F(SegmentedDrawableTest, ASkeletalDrawableMakesBaseAtomsButDrawsNothing)
{
    Build(1, {Cover(1, {})});
    CGraphicsObject_SkeletalMesh skeletal(Named("skeletal"));
    skeletal.SetMeshResource(*Mesh);
    skeletal.SetMaterial(Material.Get(), 0);
    skeletal.SetPose(Pose.get());
    // This class hands out the current pose itself as the render pose, where the segmented
    // drawable makes a separate one with the inverse binds applied.
    EXPECT_EQ(skeletal.GetRenderPose(), Pose.get());
    std::vector<CSmartPointer<CSceneAtom> > atoms;
    skeletal.GenerateSceneAtoms(atoms);
    ASSERT_EQ(atoms.size(), 1u);
    skeletal.RenderAtom(View, atoms[0].Get(), false);
    // One atom with a material, a mesh and a pose, and still no draw call: drawing is left to the
    // derived drawable.
    EXPECT_EQ(DrawCalls(), 0u);
    CSphere sphere;
    skeletal.CalculateAtomSphereBounds(sphere, atoms[0].Get());
    EXPECT_NEAR(sphere.Radius, 0.5f * C3DVector(4, 4, 0).GetMagnitude(), 1e-5f);
    std::vector<CString> lines;
    skeletal.GetDebugText(lines);
    // The resource name comes from Build, which calls the raw mesh "parts".
    EXPECT_EQ(lines.back(), CString("MeshResource: parts"));
}
} // namespace
