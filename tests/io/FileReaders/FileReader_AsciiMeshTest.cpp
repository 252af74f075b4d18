// The ascii mesh reader and writer.

#include "framework/io/FileReaders/FileReader_AsciiMesh.h"

#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/io/File.h"
#include "io/FileReaders/ReaderTesting.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Puts small mesh texts through the ascii reader, and a mesh built in memory through the writer
// and back. ReadMesh stores a text in a temporary folder and reads it from there, while Banner,
// Bone and Triangle supply pieces from which the tests compose their texts. The tests fix how
// bones are matched to sub-meshes, where reading stops, how vertex weights are reduced, and that
// bad counts or indices still give a usable mesh. Files are named by relative paths, so a
// CTempWorkingFolder must exist before a read or write. The last test reads two files at once from
// separate threads.
CSmartPointer<CResourceObject_RawSegmentedMesh> ReadMesh(CTempWorkingFolder& folder, const std::string& text,
                                                         std::string* log = nullptr)
{
    return WriteAndRead<CResourceObject_RawSegmentedMesh>(folder, CFileReader_AsciiMesh(),
                                                          "resources/meshes/test.amsh", text, log);
}

// The writer's output starts with this line. The reader does not depend on it: the hostile texts
// below leave it out and still give a mesh.
const char* const Banner = "# ascii mesh file exported by QELFramework\n";

// One skeleton entry of four lines; a parent of -1 marks a root. The rotation has length 2 on
// purpose, so that a test can see it normalised to 1.
std::string Bone(int index, int parent, const char* name)
{
    return "bone " + std::to_string(index) + " " + std::to_string(parent) + " \"" + name +
           "\"\ntrans 1 2 3\nrot 0 0 0 2\nscale 1 1 1\n";
}

// One triangle. The number after "vertexindices" counts indices, not "fv" lines: 3 for a single
// line of three.
const char* const Triangle = "vertices 3\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvertexindices 3\nfv 0 1 2\n";

} // namespace

TEST(AsciiMeshReader, EverySubMeshGetsABone)
{
    struct Case
    {
        std::string Text;
        unsigned int SubMeshes;
        int Bones;
    };
    // The expected bone count is the larger of the skeleton's size and the number of sub-meshes: 0
    // and 0 give 0, 0 and 2 give 2, 1 and 3 give 3, 2 and 1 give 2.
    const Case cases[] = {
        {Banner, 0, 0},
        {std::string(Banner) + "beginmesh \"a\"\nendmesh\nbeginmesh \"b\"\nendmesh\n", 2, 2},
        {std::string(Banner) + "skeleton 1\n" + Bone(0, -1, "root") +
             "beginmesh\nendmesh\nbeginmesh\nendmesh\nbeginmesh\nendmesh\n",
         3, 3},
        {std::string(Banner) + "skeleton 2\n" + Bone(0, -1, "root") + Bone(1, 0, "arm") + "beginmesh\nendmesh\n", 1, 2},
    };
    for (const Case& c : cases)
    {
        CTempWorkingFolder folder;
        auto mesh = ReadMesh(folder, c.Text);
        ASSERT_TRUE(mesh.Get()) << c.Text;
        EXPECT_EQ(mesh->GetNumSubMeshes(), c.SubMeshes) << c.Text;
        EXPECT_EQ(mesh->GetNumBones(), c.Bones) << c.Text;
    }
    // Three sub-meshes replace the skeleton of one named bone by three default ones.
    CTempWorkingFolder folder;
    auto replaced = ReadMesh(folder, cases[2].Text);
    EXPECT_EQ(replaced->GetBoneName(0), CIndexedString::EmptyString);
    // Here the two bones suffice for one sub-mesh, so the skeleton is kept with its names, parents
    // and transforms.
    auto kept = ReadMesh(folder, cases[3].Text);
    EXPECT_EQ(kept->GetBoneName(1), Named("arm"));
    const CSkeletalMesh_Bone& arm = *kept->GetSkeletalPose()->GetBoneData(1);
    EXPECT_EQ(arm.ParentBoneIndex, 0);
    EXPECT_FLOAT_EQ(arm.Translation.Z, 3.0f);
    EXPECT_FLOAT_EQ(arm.Rotation.W, 1.0f); // "rot 0 0 0 2" is normalised
}

TEST(AsciiMeshReader, ABlockLineOfAnotherFormStopsReadingWithTheMeshSoFar)
{
    CTempWorkingFolder folder;
    // The second block promises three vertices but has two, so "normals 3" stands where a "v" line
    // is due. Reading ends there.
    auto mesh = ReadMesh(folder, std::string(Banner) + "beginmesh \"first\"\n" + Triangle + "endmesh\n" +
                                     "beginmesh \"second\"\nvertices 3\nv 0 0 0\nv 1 1 1\nnormals 3\nvn 0 0 1\n"
                                     "endmesh\nbeginmesh \"never\"\n");
    ASSERT_TRUE(mesh.Get());
    // "second" counts because "beginmesh" already adds the sub-mesh; "never" comes after the stop
    // and is not reached.
    ASSERT_EQ(mesh->GetNumSubMeshes(), 2u);
    EXPECT_STREQ(mesh->GetSubMesh(0)->GetResourceName().c_str(), "first");
    EXPECT_EQ(mesh->GetSubMesh(0)->GetNumTriangles(), 1u);
    // The second sub-mesh never reached its "endmesh".
    EXPECT_TRUE(mesh->GetSubMesh(1)->Vertices.empty());
}

TEST(AsciiMeshReader, VertexWeightsKeepTheFourHeaviestBonesNormalised)
{
    CTempWorkingFolder folder;
    // "vertexweights 5 3" announces five bone and weight pairs for each of three vertices, one
    // more pair than a vertex can keep. The second sub-mesh has no such block and must end up with
    // an empty list.
    auto mesh = ReadMesh(folder, std::string(Banner) + "beginmesh\n" + Triangle +
                                     "vertexweights 5 3\n"
                                     "vw 2 0.5 5 0.25 -1 0.9 7 0.25 3 0\n"
                                     "vw 1 0.1 2 0.2 3 0.3 4 0.4 5 0.5\n"
                                     "vw -1 1 -2 1 3 0 4 0 5 0\n"
                                     "endmesh\nbeginmesh\n" + Triangle + "endmesh\n");
    ASSERT_TRUE(mesh.Get());
    const std::vector<CVertexInfluences>& influences = mesh->GetSubMesh(0)->VertexInfluences;
    ASSERT_EQ(influences.size(), 3u);
    // Bone -1 is dropped in spite of its weight of 0.9, and bone 3 because it weighs 0. The
    // remaining weights add up to 1, so normalising leaves them as they are.
    EXPECT_EQ(std::vector<int>(influences[0].BoneIndices, influences[0].BoneIndices + 4),
              (std::vector<int>{2, 5, 7, -1}));
    EXPECT_EQ(std::vector<float>(influences[0].Weights, influences[0].Weights + 4),
              (std::vector<float>{0.5f, 0.25f, 0.25f, 0.0f}));
    // Five usable bones compete for four slots. Bone 5 takes the slot of bone 1, the lightest,
    // which is why the result is not sorted by weight.
    EXPECT_EQ(std::vector<int>(influences[1].BoneIndices, influences[1].BoneIndices + 4),
              (std::vector<int>{5, 2, 3, 4}));
    // The kept weights add up to 0.5 + 0.2 + 0.3 + 0.4 = 1.4, by which each is divided.
    EXPECT_FLOAT_EQ(influences[1].Weights[0], 0.5f / 1.4f);
    EXPECT_FLOAT_EQ(influences[1].Weights[3], 0.4f / 1.4f);
    // Nothing to share out: four empty slots, no non-numbers.
    EXPECT_EQ(std::vector<int>(influences[2].BoneIndices, influences[2].BoneIndices + 4),
              (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(influences[2].Weights[0], 0.0f);
    EXPECT_TRUE(mesh->GetSubMesh(1)->VertexInfluences.empty());
}

// Counts in the billions or below zero, indices past their lists, parents outside the skeleton,
// blocks that do not close and a file ending mid-line must neither crash the reader nor make it
// refuse the file.
TEST(AsciiMeshReader, HostileCountsAndIndicesStayInsideTheLists)
{
    const std::string cases[] = {
        "skeleton 2000000000\nbone 0 -1 \"a\"\n",
        "skeleton 2\nbone 7 -1 \"a\"\ntrans 0 0 0\nrot 0 0 0\nscale 1 1 1\nbone 1 5 \"b\"\ntrans 0 0 0\nrot 0 0 0\n"
        "scale 1 1 1\nbone 0 1 \"c\"\n",
        "beginmesh\nvertices 2000000000\nv 1 1 1\nendmesh\n",
        "beginmesh\nvertices -5\nvertexindices 4\nfv 0 1 2\nfv 3 4 5\nendmesh\n",
        "beginmesh\nvertices 1\nv 0 0 0\nvertexindices 3\nfv 0 7 -1\nnormals 1\nvn 0 0 1\n"
        "normalindices 3\nfn 0 9 -3\nendmesh\n",
        "beginmesh\nuvsets 1\nuvs 1 3\n",
        "beginmesh\nuvsets 1\nuvs -1 3\n",
        "beginmesh\nuvindexsets 1\nuvindices 4 3\n",
        "beginmesh\nuvsets 2000000000\nuvindexsets 2000000000\nuvs 0 2\nvt 1 1\nendmesh\n",
        "beginmesh\nvertexweights 2000000000 2\nvw 1 1\nendmesh\n",
        "beginmesh\nvertexweights 1 2000000000\nvw 1 1\nendmesh\n",
        "beginmesh \"a\" 999\nendmesh\nendmesh\n",
        "endmesh\n",
        "beginmesh\nvertices 3\r\nv 1 2 3\r\n\r\nv 1",
    };
    for (const std::string& text : cases)
    {
        CTempWorkingFolder folder;
        std::string log;
        auto mesh = ReadMesh(folder, text, &log);
        ASSERT_TRUE(mesh.Get()) << text;
        // Code that looks up a sub-mesh's bone relies on this index being inside the skeleton,
        // however broken the text was.
        for (unsigned int i = 0; i < mesh->GetNumSubMeshes(); ++i)
            EXPECT_LT(mesh->GetBoneIndexForSubMesh(i), static_cast<unsigned int>(mesh->GetNumBones())) << text;
    }
    CFileReader_AsciiMesh reader;
    CTempWorkingFolder folder;
    // A file that cannot be opened is the one case here that gives null instead of a mesh.
    EXPECT_EQ(reader.ReadFile(CFile("resources/meshes/missing.amsh")), nullptr);
}

TEST(AsciiMeshWriter, AWrittenMeshReadsBackTheSame)
{
    CTempWorkingFolder folder;
    CResourceObject_RawSegmentedMesh mesh(CString("meshes/out.amsh"));
    // Bones 0 and 2 are filled in below; bone 1 keeps its defaults, so the round trip covers an
    // untouched bone as well.
    mesh.SetNumBones(3);
    CSkeletalMesh_Bone bone;
    bone.Translation = C3DVector(1, 2, 3);
    // Already of unit length, as 0.36 + 0.64 = 1, so the reader's normalising does not change it.
    bone.Rotation = CQuaternion(0.0f, 0.6f, 0.0f, 0.8f);
    bone.Scale = C3DVector(2, 2, 2);
    mesh.SetBoneData(0, bone);
    // The same object is used again: bone 2 gets the transform of bone 0 but has bone 0 as its
    // parent.
    bone.ParentBoneIndex = 0;
    mesh.SetBoneData(2, bone);
    mesh.SetBoneName(0, Named("root"));
    mesh.SetBoneName(2, CIndexedString(CString("finger"), 3));
    for (unsigned int s = 0; s < 2; ++s)
    {
        // The second name is 132 characters long, to show that long names survive writing and
        // reading.
        auto* sub = new CResourceObject_RawTriangleMesh(CString((s == 0 ? std::string("body") : "a long name " + std::string(120, 'x')).c_str()));
        CVertexInfluences influence;
        influence.BoneIndices[0] = 2;
        influence.Weights[0] = 1.0f;
        // Only the first sub-mesh gets influences, so the text holds one mesh with a weights block
        // and one without. The UV values 0.25 and 0.75 are exact in binary and in six decimals.
        sub->SetMeshData({C3DVector(0, 0, 0), C3DVector(1, 0, 0), C3DVector(0, 1, 0)}, {0, 1, 2},
                         {C3DVector(0, 0, 1), C3DVector(0, 0, 1), C3DVector(0, 0, 1)}, {},
                         {{C2DVector(0, 0), C2DVector(1, 0), C2DVector(0.25f, 0.75f)}}, {{0, 1, 2}}, {},
                         s == 0 ? std::vector<CVertexInfluences>(3, influence) : std::vector<CVertexInfluences>());
        mesh.AddSubMesh(s, sub, s);
    }
    mesh.ApplyDefaultPose();
    ASSERT_TRUE(mesh.WriteToFile(CFile("resources/meshes/out.amsh")));
    const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(folder.Path() + "/resources/meshes/out.amsh");
    const std::string text(bytes.begin(), bytes.end());
    // Searching backwards from position 0 can match only at the start, so this checks how the text
    // begins.
    EXPECT_EQ(text.rfind("# ascii mesh file exported by QELFramework\n\nskeleton 3\n\nbone 0 -1 \"root\"\n", 0), 0u);
    EXPECT_NE(text.find("\nbone 2 0 \"finger_3\"\n"), std::string::npos);
    // Four pairs are written for each of the three vertices; unused slots appear as bone -1 with
    // weight 0.
    EXPECT_NE(text.find("\nvertexweights 4 3\nvw  2 1.000000  -1 0.000000  -1 0.000000  -1 0.000000\n"),
              std::string::npos);

    CFileReader_AsciiMesh reader;
    CSmartPointer<CResourceObject> read(reader.ReadFile(CFile("resources/meshes/out.amsh")));
    auto* back = dynamic_cast<CResourceObject_RawSegmentedMesh*>(read.Get());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetNumBones(), 3);
    ASSERT_EQ(back->GetNumSubMeshes(), 2u);
    for (int b = 0; b < 3; ++b)
    {
        // A numbered name comes back as one text.
        EXPECT_EQ(back->GetBoneName(b).GetString(), mesh.GetBoneName(b).GetString()) << b;
        const CSkeletalMesh_Bone& was = *mesh.GetSkeletalPose()->GetBoneData(b);
        const CSkeletalMesh_Bone& is = *back->GetSkeletalPose()->GetBoneData(b);
        EXPECT_EQ(is.ParentBoneIndex, was.ParentBoneIndex) << b;
        EXPECT_FLOAT_EQ(is.Translation.Y, was.Translation.Y) << b;
        EXPECT_FLOAT_EQ(is.Scale.X, was.Scale.X) << b;
        // The same rotation, perhaps with the opposite sign.
        const float dot = is.Rotation.X * was.Rotation.X + is.Rotation.Y * was.Rotation.Y +
                          is.Rotation.Z * was.Rotation.Z + is.Rotation.W * was.Rotation.W;
        // For unit quaternions a dot product of 1 or -1 means the same rotation. The tolerance
        // leaves room for the six decimals in the text.
        EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << b;
    }
    for (unsigned int s = 0; s < 2; ++s)
    {
        const CResourceObject_RawTriangleMesh& was = *mesh.GetSubMesh(s);
        const CResourceObject_RawTriangleMesh& is = *back->GetSubMesh(s);
        EXPECT_EQ(is.GetResourceName(), was.GetResourceName());
        // Bone 0 is expected for both, although the sub-meshes were added with 0 and 1 as the last
        // argument.
        EXPECT_EQ(back->GetBoneIndexForSubMesh(s), 0u);
        EXPECT_EQ(is.VertexIndices, was.VertexIndices);
        EXPECT_EQ(is.UVIndexSets, was.UVIndexSets);
        ASSERT_EQ(is.Vertices.size(), was.Vertices.size());
        EXPECT_FLOAT_EQ(is.Vertices[2].Y, 1.0f);
        ASSERT_EQ(is.Normals.size(), 3u);
        EXPECT_FLOAT_EQ(is.Normals[1].Z, 1.0f);
        // at() throws when a list is missing, so a lost UV set fails the test instead of reading
        // out of bounds.
        EXPECT_FLOAT_EQ(is.UVSets.at(0).at(2).Y, 0.75f);
        ASSERT_EQ(is.VertexInfluences.size(), was.VertexInfluences.size());
        if (!is.VertexInfluences.empty())
        {
            EXPECT_EQ(is.VertexInfluences[1].BoneIndices[0], 2);
        }
    }
    // A plain file stands where the path needs a folder, so the writer cannot create its file and
    // must report false.
    folder.WriteFile("blocked", "a file, not a folder");
    EXPECT_FALSE(mesh.WriteToFile(CFile("blocked/out.amsh")));
}

// Two reads at once must not share any line or token state.
TEST(ThreadAsciiMeshReader, ConcurrentReadsKeepTheirOwnLines)
{
    CTempWorkingFolder folder;
    // All 300 vertices of a file share one x value, so a single line taken from the other file
    // shows up as a wrong X.
    auto text = [](const char* x) {
        std::string mesh = std::string(Banner) + "beginmesh\nvertices 300\n";
        for (int i = 0; i < 300; ++i)
            mesh += std::string("v ") + x + " 0 0\n";
        return mesh + "endmesh\n";
    };
    folder.WriteFile("resources/meshes/one.amsh", text("1"));
    folder.WriteFile("resources/meshes/two.amsh", text("2"));
    std::atomic<int> good{0};
    // Each thread has its own reader and shares just the counter. A missing mesh or a wrong vertex
    // count makes the round count as 0.
    auto read = [&good](const char* path, float x) {
        CFileReader_AsciiMesh reader;
        for (int round = 0; round < 5; ++round)
        {
            CSmartPointer<CResourceObject> resource(reader.ReadFile(CFile(path)));
            auto* mesh = static_cast<CResourceObject_RawSegmentedMesh*>(resource.Get());
            const CResourceObject_RawTriangleMesh* sub = mesh ? mesh->GetSubMesh(0) : nullptr;
            bool same = sub && sub->Vertices.size() == 300;
            for (size_t k = 0; same && k < sub->Vertices.size(); ++k)
                same = sub->Vertices[k].X == x;
            good += same;
        }
    };
    std::thread a(read, "resources/meshes/one.amsh", 1.0f);
    std::thread b(read, "resources/meshes/two.amsh", 2.0f);
    // Both threads use good and the files in folder, so they must have finished before the result
    // is read and these locals go away.
    a.join();
    b.join();
    // Two threads with five rounds each; fewer than 10 means that a round failed or mixed its
    // lines.
    EXPECT_EQ(good.load(), 10);
}
