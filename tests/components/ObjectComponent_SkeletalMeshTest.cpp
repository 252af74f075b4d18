// Skeletal-mesh components: level 0's mesh read through the resource manager from "Mesh", drawn by a segmented-mesh
// drawable with the component's pose and the shape's materials.

#include "framework/components/ObjectComponent_SkeletalMesh.h"

#include "ComponentWorldSupport.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/GraphicsObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/SkeletalMesh_Pose.h"

#include <string>

namespace
{
// Two parts, each a group with a bone of its own.
const char* const TwoParts = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\ng a\nf 1 2 3\ng b\nf 1 3 4\n";

// Base fixture for the mesh tests. A test writes its files into Folder, builds a component from
// XML, then attaches it to a world object or holds it in a smart pointer. Whatever the reads print
// ends up in Log, which serves both for checking warnings and as the failure message when a mesh
// didn't load.
class SkeletalMeshTest : public ComponentWorldTest
{
protected:
    // The xml argument is the child elements only; the object tag is put around them here. Files
    // the XML names have to be in Folder before the call, since the read loads them. The component
    // comes back unattached, so the caller must pass it to Attach or hold it in a CSmartPointer.
    CObjectComponent_SkeletalMesh* NewMeshComponent(const std::string& xml)
    {
        auto* component =
            new CObjectComponent_SkeletalMesh(Class_CObjectComponent_SkeletalMesh.GetUniqueObjectName());
        // The output is appended rather than assigned, so a test that builds several components
        // finds the warnings of all of them in Log.
        Log += CaptureStdoutOf([&] {
            component->ReadFromXML(*Parse("<object class='CObjectComponent_SkeletalMesh'>" + xml + "</object>"));
        });
        return component;
    }
    // Text printed by each NewMeshComponent call of the running test. Reads a test makes itself
    // through CaptureStdoutOf don't land here.
    std::string Log;
};
} // namespace

TEST_F(SkeletalMeshTest, AMeshReadFromAnObjFileDrawsWithTheComponentsPoseAndMaterials)
{
    Folder.WriteFile("parts.obj", TwoParts);
    Folder.WriteFile("red.mat", "<object class='CResourceObject_Material'/>");
    CObjectComponent_SkeletalMesh* component = NewMeshComponent(
        "<Mesh Resource='parts.obj'/><object class='CResourceObject_Material' Index='0' resource='red.mat'/>");
    CResourceObject_SegmentedMesh* mesh = component->GetMeshResource(0);
    // The mesh is there straight after the read, before the component has an owner. Log is
    // streamed so that a failed load shows its own warning.
    ASSERT_NE(mesh, nullptr) << Log;
    EXPECT_EQ(mesh->GetNumSubMeshes(), 2u);

    Attach(*NewObject("Cabin"), component);
    auto* drawable = dynamic_cast<CGraphicsObject_SegmentedMesh*>(component->GetGraphicsObject(0));
    ASSERT_NE(drawable, nullptr);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*drawable));
    ASSERT_NE(component->GetPose(), nullptr);
    // TwoParts has no skeleton of its own: its groups a and b become one bone each, so the pose
    // has 2 bones, matching the 2 submeshes above.
    EXPECT_EQ(component->GetPose()->GetNumBones(), 2);
    EXPECT_EQ(drawable->GetPose(), component->GetPose());
    // The drawable has two pose pointers, the current one and the default one. Both must refer to
    // the component's single pose, not to copies, so addresses are compared.
    EXPECT_EQ(drawable->GetDefaultPose(), component->GetPose());
    ASSERT_NE(drawable->GetMaterial(0), nullptr);
    // Only the file's stem is searched for, so the check doesn't depend on how the resource name
    // spells the folder.
    EXPECT_NE(std::string(drawable->GetMaterial(0)->GetResourceName().c_str()).find("red"), std::string::npos);

    // Written back with its mesh's path.
    CXmlElement written(CString("object"));
    component->WriteToXML(written, true);
    EXPECT_NE(ToText(written).find("parts.obj"), std::string::npos) << ToText(written);
}

TEST_F(SkeletalMeshTest, ASecondMeshKeepsTheDrawableAndAPoseOfTheSameSize)
{
    Folder.WriteFile("one.obj", TwoParts);
    Folder.WriteFile("two.obj", TwoParts);
    Folder.WriteFile("single.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\ng a\nf 1 2 3\n");
    CObjectComponent_SkeletalMesh* component = Attach(*NewObject("Pine"), NewMeshComponent("<Mesh Resource='one.obj'/>"));
    // The addresses of the drawable and the pose are remembered here, as the test is about which
    // objects survive a change of mesh and not only about their contents.
    CGraphicsObjectBase* drawable = component->GetGraphicsObject(0);
    const CSkeletalMesh_Pose* pose = component->GetPose();
    ASSERT_NE(pose, nullptr) << Log;

    CResourceObject_SegmentedMesh* two = nullptr;
    CResourceObject_SegmentedMesh* single = nullptr;
    // The meshes are loaded through the resource manager and not through a component's XML, so
    // that SetMeshResource is tried on its own. The pointers are declared outside the lambda
    // because they are needed after the capture ends.
    CaptureStdoutOf([&] {
        two = dynamic_cast<CResourceObject_SegmentedMesh*>(CResourceObject::ResourceManager.GetResource(
            CFile("two.obj"), Class_CResourceObject_SegmentedMesh, true));
        single = dynamic_cast<CResourceObject_SegmentedMesh*>(CResourceObject::ResourceManager.GetResource(
            CFile("single.obj"), Class_CResourceObject_SegmentedMesh, true));
    });
    ASSERT_TRUE(two && single);
    // two.obj has the same content as one.obj, so the bone count stays 2 and the existing pose
    // fits. Drawable and pose must be the same objects as before, and the drawable must still be
    // attached to the graph.
    component->SetMeshResource(*two, 0);
    EXPECT_EQ(component->GetGraphicsObject(0), drawable);
    EXPECT_EQ(component->GetPose(), pose);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*drawable));

    // Fewer bones: a new pose, which the drawable draws with.
    component->SetMeshResource(*single, 0);
    ASSERT_NE(component->GetPose(), nullptr);
    EXPECT_EQ(component->GetPose()->GetNumBones(), 1);
    // A replaced pose must also reach the drawable, or it would go on drawing with the 2-bone pose
    // while the component animates the 1-bone one.
    EXPECT_EQ(static_cast<CGraphicsObject_SegmentedMesh*>(component->GetGraphicsObject(0))->GetPose(),
              component->GetPose());
}

TEST_F(SkeletalMeshTest, WithoutAMeshTheComponentShowsAnEmptySegmentedMeshDrawable)
{
    CObjectComponent_SkeletalMesh* component = Attach(*NewObject("Empty"), NewMeshComponent("<Mesh Resource=''/>"));
    EXPECT_EQ(component->GetMeshResource(0), nullptr);
    EXPECT_EQ(component->GetPose(), nullptr);
    CGraphicsObjectBase* drawable = component->GetGraphicsObject(0);
    // Level 0 has a drawable of the right type even while its mesh is null, so a mesh set later
    // has a drawable to go into.
    ASSERT_NE(dynamic_cast<CGraphicsObject_SegmentedMesh*>(drawable), nullptr);
    EXPECT_TRUE(Graph().IsGraphicsObjectAttached(*drawable));
}

TEST_F(SkeletalMeshTest, ADrawableThatOutlivesItsComponentKeepsNoPoseOfIt)
{
    Folder.WriteFile("parts.obj", TwoParts);
    // Declared outside the inner block so that this reference keeps the drawable alive once the
    // component's pointer has gone out of scope.
    CSmartPointer<CGraphicsObjectBase> drawable;
    {
        // The component is never attached, so no world object holds it and the end of this block
        // lets it go.
        CSmartPointer<CObjectComponent_SkeletalMesh> component = NewMeshComponent("<Mesh Resource='parts.obj'/>");
        drawable = component->GetGraphicsObject(0);
        ASSERT_NE(drawable, nullptr) << Log;
    }
    auto* segmented = static_cast<CGraphicsObject_SegmentedMesh*>(drawable.Get());
    // The pose belongs to the component. Both of the drawable's pose pointers must be cleared when
    // the component goes, otherwise a drawable still held elsewhere would point at freed memory.
    EXPECT_EQ(segmented->GetPose(), nullptr);
    EXPECT_EQ(segmented->GetDefaultPose(), nullptr);
}

// [SECTION] Levels, skinning, pose, sockets and bounds

namespace
{
// A root bone and an arm one unit up x, one skinned triangle weighted to both.
const char* const Figure = "skeleton 2\n"
                           "bone 0 -1 \"root\"\ntrans 0 0 0\nrot 0 0 0 1\nscale 1 1 1\n"
                           "bone 1 0 \"arm\"\ntrans 1 0 0\nrot 0 0 0 1\nscale 1 1 1\n"
                           "beginmesh \"body\"\nvertices 3\nv 0 0 0\nv 2 0 0\nv 0 2 0\n"
                           "vertexweights 1 3\nvw 0 1\nvw 1 1\nvw 1 1\nvertexindices 3\nfv 0 1 2\nendmesh\n";
// One sequence: the root slides from x 0 to 10 and the arm turns a quarter about z, over a second.
const char* const Moves = "skeleton 2\nbone 0 root\nbone 1 arm\nsequence wave\ntracks 2\n"
                          "track 0 2\nt 0\ntrans 0 0 0\nrot 0 0 0 1\nscale 1 1 1\n"
                          "t 1\ntrans 10 0 0\nrot 0 0 0.7071068 0.7071068\nscale 1 1 1\n"
                          "track 1 2\nt 0\ntrans 1 0 0\nrot 0 0 0 1\nscale 1 1 1\n"
                          "t 1\ntrans 1 0 0\nrot 0 0 0.7071068 0.7071068\nscale 1 1 1\n";
// A blend tree with one sequence source. The sequence name has to match the one in Moves, "wave",
// for the tree to find its animation in the component's set.
const char* const Tree = "<object class='CAnimationBlendTree'>"
                         "<object class='CAnimationSource_Sequence' name='Loop'><SequenceName Name='wave'/></object></object>";

// Fixture for the tests that need skinned data. Each test starts with a skinned mesh
// (figure.amsh), an unskinned one (parts.obj), an animation set and a blend tree template on disk,
// and refers to them by these names in its XML.
class SkeletalMeshDataTest : public SkeletalMeshTest
{
protected:
    void SetUp() override
    {
        // The base's set-up comes first, so the files are written into a fixture that is ready.
        SkeletalMeshTest::SetUp();
        Folder.WriteFile("figure.amsh", Figure);
        Folder.WriteFile("parts.obj", TwoParts);
        Folder.WriteFile("moves.ana", Moves);
        Folder.WriteFile("tree.obx", Tree);
    }
    // Gives null both when the level has no drawable and when the drawable is of another type,
    // because dynamic_cast passes a null pointer through.
    static CGraphicsObject_SegmentedMesh* Drawable(CObjectComponent_SkeletalMesh& component, unsigned level)
    {
        return dynamic_cast<CGraphicsObject_SegmentedMesh*>(component.GetGraphicsObject(level));
    }
    // Turns the component into XML text, so that tests can look for single attributes without
    // depending on the rest of the element.
    static std::string Written(const CObjectComponent_SkeletalMesh& component)
    {
        CXmlElement written(CString("object"));
        component.WriteToXML(written, true);
        return ToText(written);
    }
};
} // namespace

TEST_F(SkeletalMeshDataTest, WithoutAMeshTheBoundsStayInvalidAndAnUpdateOnlyPlacesSocketRiders)
{
    CObjectComponent_SkeletalMesh* component = NewMeshComponent(
        "<Sockets><Socket name='hand' bone='arm'><Offset x='1' y='2' z='3'/><Attachment component='Rider'/>"
        "</Socket></Sockets>");
    CWorldObject* owner = NewObject("Empty");
    auto* rider = new CObjectComponent_GraphicShape(CIndexedString("Rider", CIndexedString::NoNumber));
    Attach(*owner, rider);
    // Placed away from the origin so that the move made by the update below can be seen.
    rider->SetPosition(C3DVector(5, 5, 5));
    // The socket refers to its rider by component name, and the two must sit on the same owner to
    // meet. The rider is attached first, so it is there when the mesh component arrives.
    Attach(*owner, component);
    EXPECT_FALSE(component->GetBounds().Valid);
    EXPECT_EQ(component->GetPose(), nullptr);
    // The socket names the bone 'arm', which can't be looked up without a mesh. That is no reason
    // for a warning; only a mesh that lacks the bone gives one, as the 'tail' socket shows in a
    // later test.
    EXPECT_EQ(Log.find("WARNING"), std::string::npos) << Log;
    const std::string log = CaptureStdoutOf([&] { component->UpdateAnimation(0.1f); });
    EXPECT_EQ(log, "");
    // Matrices of a socket never updated are the identity: the rider goes to the mesh origin.
    EXPECT_EQ(rider->GetPosition(), C3DVector(0, 0, 0));
    CMatrix4 world;
    // The lookup succeeds although there is no mesh: it depends on the socket's name being known.
    // The owner was never moved, so the world matrix is at the origin too.
    EXPECT_TRUE(component->GetSocketWorldMatrix(CIndexedString("hand", CIndexedString::NoNumber), world));
    EXPECT_EQ(world.GetTranslation(), C3DVector(0, 0, 0));
}

// Two values are followed here: the mode the drawable uses and the mode the component writes. They
// can differ, because a read hands the mode over only if the XML has the attribute.
TEST_F(SkeletalMeshDataTest, SkinningModeIsReadInAnyCaseHandedToLevelZeroAndWrittenForSkinnedMeshesOnly)
{
    struct Case
    {
        const char* Xml;
        ESkinningMode Drawn;
        // Text the written XML must contain, or null if the attribute must be missing altogether.
        // The parts.obj case has null: its drawable still gets SoftGPU, but the mesh is not
        // skinned.
        const char* WrittenMode;
    };
    const Case cases[] = {
        {"<Mesh Resource='figure.amsh' SkinningMode='hArDgPu'/>", SKINNING_HardGPU, "SkinningMode=\"HardGPU\""},
        {"<Mesh Resource='figure.amsh' SkinningMode='SoftCPU'/>", SKINNING_SoftCPU, "SkinningMode=\"SoftCPU\""},
        // No mode name: the mode stays HardCPU, and is handed over all the same.
        {"<Mesh Resource='figure.amsh' SkinningMode='Fastest'/>", SKINNING_HardCPU, "SkinningMode=\"HardCPU\""},
        // No mode at all: the drawable keeps its own start, the field's is written.
        {"<Mesh Resource='figure.amsh'/>", SKINNING_SoftCPU, "SkinningMode=\"HardCPU\""},
        {"<Mesh Resource='parts.obj' SkinningMode='SoftGPU'/>", SKINNING_SoftGPU, nullptr},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh component, so no mode is carried over from the case before. It is
        // released at the end of the turn without ever being attached.
        CSmartPointer<CObjectComponent_SkeletalMesh> component = NewMeshComponent(c.Xml);
        ASSERT_NE(Drawable(*component, 0), nullptr) << Log;
        EXPECT_EQ(Drawable(*component, 0)->GetSkinningMode(), c.Drawn) << c.Xml;
        const std::string written = Written(*component);
        if (c.WrittenMode)
            EXPECT_NE(written.find(c.WrittenMode), std::string::npos) << c.Xml << "\n" << written;
        else
            EXPECT_EQ(written.find("SkinningMode"), std::string::npos) << written;
    }
    // Reading the written element back switches the drawable to the written mode.
    CSmartPointer<CObjectComponent_SkeletalMesh> first = NewMeshComponent("<Mesh Resource='figure.amsh'/>");
    // The first component's drawable runs in SoftCPU, its own start, while the component's field
    // says HardCPU. The written element holds the field, so the second component's drawable ends
    // up in HardCPU.
    CXmlElement written(CString("object"));
    first->WriteToXML(written, true);
    CSmartPointer<CObjectComponent_SkeletalMesh> second =
        new CObjectComponent_SkeletalMesh(Class_CObjectComponent_SkeletalMesh.GetUniqueObjectName());
    CaptureStdoutOf([&] { second->ReadFromXML(written); });
    EXPECT_EQ(Drawable(*second, 0)->GetSkinningMode(), SKINNING_HardCPU);
}

// A level's band runs from its own distance to the next level's. The last level ends at the custom
// cull distance, which is -1 unless a Culling element sets it. With levels at 0 and 500 the bands
// are 0 to 500 and 500 to -1.
TEST_F(SkeletalMeshDataTest, LevelsGetDistanceBandsAtActivation)
{
    Folder.WriteFile("red.mat", "<object class='CResourceObject_Material'/>");
    CObjectComponent_SkeletalMesh* two = NewMeshComponent(
        "<Mesh Resource='figure.amsh'/><LODEntry index='1' distance='500' mesh='parts.obj'/>");
    Attach(*NewObject("Near"), two);
    ASSERT_EQ(two->GetNumLODEntries(), 2u);
    EXPECT_EQ(Drawable(*two, 0)->MinCullDistance, 0.0f);
    EXPECT_EQ(Drawable(*two, 0)->MaxCullDistance, 500.0f);
    EXPECT_EQ(Drawable(*two, 1)->MinCullDistance, 500.0f);
    EXPECT_EQ(Drawable(*two, 1)->MaxCullDistance, -1.0f);
    // One pose for every level, sized by the mesh installed last (the two-part obj here).
    EXPECT_EQ(Drawable(*two, 0)->GetPose(), two->GetPose());
    // The drawables share the component's pose by address, so one animation update moves every
    // level shown.
    EXPECT_EQ(Drawable(*two, 1)->GetPose(), two->GetPose());
    EXPECT_NE(Written(*two).find("<LODEntry index=\"1\" distance=\"500.000000\" mesh=\"parts.obj\""), std::string::npos)
        << Written(*two);

    // Index 3 makes levels 1 and 2 at distance 0, so level 0's far limit is 0: never distance-culled. The failed
    // mesh still leaves the distance, colours and materials; the custom distance is the last level's far limit.
    CObjectComponent_SkeletalMesh* sparse = NewMeshComponent(
        "<Mesh Resource='figure.amsh'/><Culling distance='900'/>"
        "<LODEntry index='3' distance='50' mesh='missing.amsh'><Array><object class='CResourceObject_Material' "
        "Index='0' resource='red.mat'/></Array></LODEntry><LODEntry distance='70'/><LODEntry index='-1'/>");
    EXPECT_EQ(sparse->GetCustomCullDistance(), 900.0f);
    // Still -1 although 900 and the level distances have been read: the bands are worked out when
    // the component is attached, not during the read.
    EXPECT_EQ(Drawable(*sparse, 0)->MaxCullDistance, -1.0f);
    Attach(*NewObject("Sparse"), sparse);
    // Index 3 needs four entries, 0 to 3. The entry without an index and the one with index -1 add
    // none, and the distance 70 must not show up in a level: level 3 keeps its 50 below.
    ASSERT_EQ(sparse->GetNumLODEntries(), 4u);
    EXPECT_EQ(sparse->GetLODDistance(1), 0.0f);
    EXPECT_EQ(sparse->GetLODDistance(3), 50.0f);
    EXPECT_EQ(sparse->GetMeshResource(3), nullptr);
    EXPECT_NE(sparse->GetMaterial(0, 3), nullptr);
    EXPECT_EQ(Drawable(*sparse, 0)->MaxCullDistance, 0.0f);
    // A level whose mesh failed to load gets no drawable, so code that walks the levels has to
    // expect null here. Level 0 differs, as it has a drawable even without a mesh.
    EXPECT_EQ(sparse->GetGraphicsObject(3), nullptr);
}

// Entries are created up to the index given, so an index straight from the data decides how much
// is allocated. The limit of 255 keeps a value like 2000000000 from growing the list.
TEST_F(SkeletalMeshDataTest, IndicesAbove255AreLoggedAndIgnored)
{
    CSmartPointer<CObjectComponent_SkeletalMesh> component = NewMeshComponent(
        "<LODEntry index='2000000000' distance='5'/>"
        "<Sockets><Socket name='hand' bone='arm'><Attachment index='2000000000' component='Rider'/>"
        "<Attachment index='2' component='Lamp'/></Socket></Sockets>");
    // Only level 0 is left, which every component here has from the start.
    EXPECT_EQ(component->GetNumLODEntries(), 1u);
    EXPECT_NE(Log.find("WARNING: LODEntry index 2000000000 is above 255, ignored\n"), std::string::npos) << Log;
    EXPECT_NE(Log.find("WARNING: Attachment index 2000000000 is above 255, ignored\n"), std::string::npos) << Log;
    const CSkeletalSocket* socket = component->GetSocket(CIndexedString("hand", CIndexedString::NoNumber));
    ASSERT_NE(socket, nullptr);
    // Index 2 stretches the list to three names and leaves 0 and 1 empty. The rejected index
    // before it has added nothing.
    ASSERT_EQ(socket->AttachmentNames.size(), 3u);
    EXPECT_EQ(socket->AttachmentNames[0], CString(""));
    EXPECT_EQ(socket->AttachmentNames[1], CString(""));
    EXPECT_EQ(socket->AttachmentNames[2], CString("Lamp"));
}

TEST_F(SkeletalMeshDataTest, TheTreeAnimatesThePoseAndRootMotionOffKeepsTheRootAtTheOrigin)
{
    const std::string xml = "<Mesh Resource='figure.amsh'/><Animation><AnimationBlendTree resource='tree.obx'/>"
                            "<AnimationSet resource='moves.ana'/><RootMotion Enabled='false'/></Animation>";
    CObjectComponent_SkeletalMesh* component = Attach(*NewObject("Waver"), NewMeshComponent(xml));
    ASSERT_NE(component->GetAnimationBlendTree().GetRootNode(), nullptr) << Log;
    EXPECT_FALSE(component->GetRootMotion());
    // Half a second is the middle of the one-second sequence. Without the RootMotion flag the root
    // would be at x 5 and turned by 45 degrees; with the flag off both its translation and its
    // rotation stay at rest.
    component->UpdateAnimation(0.5f);
    const CSkeletalMesh_Pose* pose = component->GetPose();
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->GetBoneData(0)->Translation, C3DVector(0, 0, 0));
    EXPECT_TRUE(pose->GetBoneData(0)->Rotation.IsIdentity());
    // The arm still animates. Its turn goes from 0 to 90 degrees, so halfway it is 45, and the
    // quaternion's Z is the sine of half that angle: sin 22.5 degrees = 0.38268.
    EXPECT_NEAR(pose->GetBoneData(1)->Rotation.Z, 0.3826834f, 1e-4f);
    EXPECT_EQ(Drawable(*component, 0)->GetPose(), pose);

    // Written back: the template as "resources/" + its resource name, the set and the flag.
    const std::string written = Written(*component);
    EXPECT_NE(written.find("<AnimationBlendTree resource=\"resources/"), std::string::npos) << written;
    EXPECT_NE(written.find("moves.ana"), std::string::npos) << written;
    EXPECT_NE(written.find("<RootMotion Enabled=\"false\""), std::string::npos) << written;
    // The same template again keeps the tree; another clears it first.
    CAnimationSource_Base* root = component->GetAnimationBlendTree().GetRootNode();
    CaptureStdoutOf([&] { component->ReadFromXML(*Parse("<object>" + xml + "</object>")); });
    EXPECT_EQ(component->GetAnimationBlendTree().GetRootNode(), root);
    CaptureStdoutOf([&] {
        component->ReadFromXML(*Parse("<object><Animation><AnimationBlendTree resource=''/></Animation></object>"));
    });
    EXPECT_EQ(component->GetAnimationBlendTree().GetRootNode(), nullptr);
    EXPECT_EQ(component->GetBlendTreeTemplate(), nullptr);
}

// Covers reading sockets, tying them to bones and the three spaces a socket is used in: mesh,
// world, and the owner's space that the riders are placed in.
TEST_F(SkeletalMeshDataTest, SocketsRideOnTheirBonesThroughTheOwnersPlacement)
{
    CObjectComponent_SkeletalMesh* component = NewMeshComponent(
        "<Mesh Resource='figure.amsh'/><Sockets>"
        "<Socket name='hand' bone='root'><Attachment component='Old'/></Socket>"
        "<Socket name='hand' bone='arm'><Offset x='0' y='1' z='0'/><Rotation yaw='90' pitch='0' roll='0'/>"
        "<Attachment component='Rider'/></Socket>"
        "<Socket name='lost' bone='tail'/></Sockets><RelativeTranslation x='0' y='0' z='5'/>");
    EXPECT_NE(Log.find("WARNING: couldn't find bone 'tail' for socket 'lost' in '"), std::string::npos) << Log;
    EXPECT_NE(Log.find("figure.amsh'\n"), std::string::npos) << Log;
    const CIndexedString hand("hand", CIndexedString::NoNumber);
    ASSERT_NE(component->GetSocket(hand), nullptr);
    // Two sockets named 'hand' were read and the later one wins as a whole: bone 1 (arm) instead
    // of 0, and the single attachment Rider with no trace of Old.
    EXPECT_EQ(component->GetSocket(hand)->BoneIndex, 1);
    ASSERT_EQ(component->GetSocket(hand)->AttachmentNames.size(), 1u);
    EXPECT_EQ(component->GetSocket(hand)->AttachmentNames[0], CString("Rider"));
    // A bone that isn't found leaves the socket in place on bone 0, the root, so it can still be
    // looked up after the warning.
    EXPECT_EQ(component->GetSocket(CIndexedString("lost", CIndexedString::NoNumber))->BoneIndex, 0);

    CWorldObject* owner = NewObject("Holder");
    auto* rider = Attach(*owner, new CObjectComponent_GraphicShape(CIndexedString("Rider", CIndexedString::NoNumber)));
    Attach(*owner, component);
    // A quarter turn about z and a move: the arm's (1, 0, 0) plus the offset (0, 1, 0), lifted 5 by the relative
    // translation, turned to (-1, 1, 5), then moved.
    owner->SetRotation(CQuaternion(0.0f, 0.0f, 0.70710677f, 0.70710677f));
    owner->SetPosition(C3DVector(100, 0, 0));
    CMatrix4 world, local;
    // No explicit update comes between the owner's move and this call; the matrix must already
    // reflect the new placement. Turning (1, 1, 5) a quarter about z gives (-1, 1, 5), and adding
    // 100 to x gives (99, 1, 5).
    ASSERT_TRUE(component->GetSocketWorldMatrix(hand, world));
    EXPECT_NEAR(world.GetTranslation().X, 99.0f, 1e-4f);
    EXPECT_NEAR(world.GetTranslation().Y, 1.0f, 1e-4f);
    EXPECT_NEAR(world.GetTranslation().Z, 5.0f, 1e-4f);
    ASSERT_TRUE(component->GetSocketLocalToMeshMatrix(hand, local));
    // In mesh space only the bone and the offset count: (1, 0, 0) + (0, 1, 0). The owner's turn
    // and its move by 100 must not show here.
    EXPECT_NEAR(local.GetTranslation().X, 1.0f, 1e-4f);
    EXPECT_NEAR(local.GetTranslation().Y, 1.0f, 1e-4f);
    // The rider gets the translation times the transposed rotation: (1, 1, 0) against a quarter turn.
    component->UpdateSockets();
    // The socket's yaw of 90 degrees is undone on its own translation: the transposed rotation
    // takes (x, y) to (y, -x), so (1, 1) becomes (1, -1). The owner's placement plays no part in
    // the rider's position.
    EXPECT_NEAR(rider->GetPosition().X, 1.0f, 1e-4f);
    EXPECT_NEAR(rider->GetPosition().Y, -1.0f, 1e-4f);

    // Filled with a recognisable value, because a failed lookup must return false and leave the
    // caller's matrix alone.
    CMatrix4 untouched = CMatrix4::TranslationMatrix(C3DVector(7, 7, 7));
    EXPECT_FALSE(component->GetSocketWorldMatrix(CIndexedString("nowhere", CIndexedString::NoNumber), untouched));
    EXPECT_EQ(untouched.GetTranslation(), C3DVector(7, 7, 7));

    const std::string written = Written(*component);
    EXPECT_NE(written.find("<Socket name=\"hand\" bone=\"arm\">"), std::string::npos) << written;
    EXPECT_NE(written.find("<Attachment component=\"Rider\""), std::string::npos) << written;
}

TEST_F(SkeletalMeshDataTest, BoundsAreLevelZerosBoxMovedThenTurnedThenScaled)
{
    CObjectComponent_SkeletalMesh* component = NewMeshComponent(
        "<Mesh Resource='figure.amsh'/><RelativeTranslation x='1' y='0' z='0'/><RenderScale x='2' y='3' z='1'/>");
    Attach(*NewObject("Boxed"), component);
    const C3DBox& box = component->GetBounds();
    ASSERT_TRUE(box.Valid);
    const C3DBox& mesh = component->GetMeshResource(0)->GetBoundingBox();
    // The order matters: for a mesh edge at x 2 the result is (2 + 1) * 2 = 6, whereas scaling
    // before moving would give 2 * 2 + 1 = 5. The expected values come from the mesh's own box, so
    // they follow the Figure data.
    EXPECT_NEAR(box.Min.X, (mesh.Min.X + 1.0f) * 2.0f, 1e-4f);
    EXPECT_NEAR(box.Max.X, (mesh.Max.X + 1.0f) * 2.0f, 1e-4f);
    // There is no translation along y, so only the scale of 3 is left.
    EXPECT_NEAR(box.Max.Y, mesh.Max.Y * 3.0f, 1e-4f);

    std::vector<CString> lines;
    component->GetDebugText(lines);
    ASSERT_FALSE(lines.empty());
    // The mesh's line has to be the last one; whatever the base class adds stands before it.
    EXPECT_EQ(lines.back(), CString("SkelMesh: ") + component->GetMeshResource(0)->GetFileSource().GetDebugLine());
}

TEST_F(SkeletalMeshDataTest, TheSkeletonIsDrawnIntoTheDefaultDebugDrawableOnlyWithAMesh)
{
    CSmartPointer<CGraphicsObject_Debug> target = new CGraphicsObject_Debug(CIndexedString("Bones", CIndexedString::NoNumber));
    // The default renderer is shared by the whole program. It is remembered here and put back at
    // the end, so that later tests don't draw into this test's target.
    CGraphicsObject_Debug* previous = CDebugRender::DefaultRenderer;
    CDebugRender::DefaultRenderer = target.Get();
    CObjectComponent_SkeletalMesh* empty = Attach(*NewObject("Bare"), NewMeshComponent(""));
    empty->RenderSkeleton();
    // Both outcomes count as nothing drawn: no primitive list was made at all, or one was made and
    // stayed empty.
    EXPECT_TRUE(target->GetDebugPrimitiveList().empty() || target->GetDebugPrimitiveList()[0].IsEmpty());
    CObjectComponent_SkeletalMesh* figure = Attach(*NewObject("Figure"), NewMeshComponent("<Mesh Resource='figure.amsh'/>"));
    figure->GetOwner()->SetPosition(C3DVector(0, 0, 50));
    figure->RenderSkeleton();
    ASSERT_FALSE(target->GetDebugPrimitiveList().empty());
    const CGraphicsObject_Debug::CDebugPrimitives& drawn = target->GetDebugPrimitiveList()[0];
    EXPECT_FALSE(drawn.IsEmpty());
    // Everything at the owner's height: the root's arrow starts at the component's own place.
    EXPECT_TRUE(drawn.Bounds.Valid);
    // With the owner at z 50, a lower edge above 40 shows that the bones were drawn in world
    // space. Bones drawn in mesh space would lie around z 0.
    EXPECT_GT(drawn.Bounds.Min.Z, 40.0f);
    EXPECT_GT(drawn.Bounds.Max.X, 0.9f); // the arm's end at x 1
    CDebugRender::DefaultRenderer = previous;
}
