// The Wavefront OBJ reader with its MTL libraries, and the OBJ writer.

#include "framework/io/FileReaders/FileReader_OBJ.h"

#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"
#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader_PNG.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "io/FileReaders/ReaderTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Runs OBJ texts, some with a material library beside them, through the reader and checks the
// meshes, then writes a mesh and reads it back. Faces pick from the file's lists of positions,
// texture coordinates and normals, and each corner becomes a vertex of its own in the sub-mesh of
// the current group, which also gets a bone carrying the group's name. Library and "usemtl" lines
// fill the mesh's material list, and each triangle stores an index into it. Read writes the text
// to a fixed path first, while ReadFile takes a file that is already there; both work in the
// fixture's temporary folder.
class OBJFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // The shader every material gets is loaded by its registered reader.
        DefaultReaders();
        Folder.WriteFile("resources/shaders/default_lit_fogon.shd", "<object class=\"CResourceObject_Shader\"/>");
    }

    // Each call overwrites the same test.obj, so a test can read several texts in turn. A library
    // the text names must be written to resources/meshes before the call.
    CSmartPointer<CResourceObject_RawSegmentedMesh> Read(const std::string& text, std::string* log = nullptr)
    {
        return WriteAndRead<CResourceObject_RawSegmentedMesh>(Folder, CFileReader_OBJ(), "resources/meshes/test.obj",
                                                              text, log);
    }

    // Writes nothing first, which suits missing files and files the writer has just made. A result
    // of another type fails the comparison, as the cast gives null and read is not; a null result
    // passes and is left to the caller.
    static CSmartPointer<CResourceObject_RawSegmentedMesh> ReadFile(const char* path, std::string* log = nullptr)
    {
        CResourceObject* read = ReadCapturing(CFileReader_OBJ(), path, log);
        auto* mesh = dynamic_cast<CResourceObject_RawSegmentedMesh*>(read);
        EXPECT_EQ(mesh, read);
        return mesh;
    }

    CTempWorkingFolder Folder;
};

// Line i of each list belongs to corner i, so "i/i/i" always names a matching set. The corners run
// counter-clockwise in the plane z = 0, so normals generated for faces such as 1, 2, 3 point along
// +Z, like the listed ones.
const char* const Square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                           "vn 0 0 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\n";

// Reduces positions to one number each, so that a whole vertex list can be compared in a single
// line.
std::vector<float> Xs(const std::vector<C3DVector>& list)
{
    std::vector<float> xs;
    for (const C3DVector& v : list)
        xs.push_back(v.X);
    return xs;
}
} // namespace

TEST_F(OBJFile, FacesNeedSlashedCornersAndFanOut)
{
    // Bare numbers add nothing but still open the mesh "default".
    auto bare = Read(std::string(Square) + "f 1 2 3\n");
    ASSERT_TRUE(bare.Get());
    ASSERT_EQ(bare->GetNumSubMeshes(), 1u);
    EXPECT_EQ(bare->GetSubMesh(0)->GetNumTriangles(), 0u);
    // The bone carries the group's name without a number split off, and there is one bone for the
    // one sub-mesh.
    EXPECT_EQ(bare->GetBoneName(0), CIndexedString(CString("default"), CIndexedString::NoNumber));
    EXPECT_EQ(bare->GetNumBones(), 1);

    // The second face has two corners, too few for a triangle, and adds nothing.
    auto quad = Read(std::string(Square) + "o quad\nf 1/1/1 2/2/2 3/3/3 4/4/4\nf 1/1/1 2/2/2\n");
    ASSERT_TRUE(quad.Get());
    const CResourceObject_RawTriangleMesh& sub = *quad->GetSubMesh(0);
    EXPECT_STREQ(sub.GetResourceName().c_str(), "meshes/test.obj_submesh");
    // Triangles (1, 2, 3) and (1, 3, 4), fully de-indexed.
    EXPECT_EQ(Xs(sub.Vertices), (std::vector<float>{0, 1, 1, 0, 1, 0}));
    // X is 0 for corner 1 as well as corner 4; Y = 1 shows that the fan ended on corner 4.
    EXPECT_FLOAT_EQ(sub.Vertices[5].Y, 1.0f);
    EXPECT_EQ(sub.VertexIndices, (std::vector<unsigned int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(quad->GetBoneName(0), CIndexedString(CString("quad"), CIndexedString::NoNumber));
}

TEST_F(OBJFile, MissingNormalsAreGeneratedAndMissingCoordinatesAreZero)
{
    auto mesh = Read(std::string(Square) + "g uvonly\nf 1/1 2/2 3/3\ng normalsonly\nf 1//1 2//2 3//3\n");
    ASSERT_TRUE(mesh.Get());
    ASSERT_EQ(mesh->GetNumSubMeshes(), 2u);
    const CResourceObject_RawTriangleMesh& uvOnly = *mesh->GetSubMesh(0);
    ASSERT_EQ(uvOnly.Normals.size(), 3u);
    // The generated normal is that of the face: the edges (1, 0, 0) and (1, 1, 0) from corner 1
    // give +Z.
    EXPECT_NEAR(uvOnly.Normals[0].Z, 1.0f, 1e-5f);
    ASSERT_EQ(uvOnly.UVSets.size(), 1u);
    // "vt 1 0" is stored flipped.
    EXPECT_FLOAT_EQ(uvOnly.UVSets[0][1].X, 1.0f);
    EXPECT_FLOAT_EQ(uvOnly.UVSets[0][1].Y, 1.0f);
    const CResourceObject_RawTriangleMesh& normalsOnly = *mesh->GetSubMesh(1);
    // The set is filled up with one zero pair per corner, so it stays as long as the vertex list.
    ASSERT_EQ(normalsOnly.UVSets.at(0).size(), 3u);
    for (const C2DVector& t : normalsOnly.UVSets[0])
        EXPECT_TRUE(t.X == 0.0f && t.Y == 0.0f);
    EXPECT_FLOAT_EQ(normalsOnly.Normals.at(2).Z, 1.0f);
}

TEST_F(OBJFile, TextureCoordinatesAreFlippedAndKeywordsKeepTheirCase)
{
    // If "V 5 5 5" counted, corner 3 would be that point and not (0, 1, 0), and "F" would add a
    // second triangle. The third number of "vt" is ignored, and 0.75 is stored as 1 - 0.75 = 0.25.
    auto mesh = Read("v 0 0 0\nv 1 0 0\nV 5 5 5\nv 0 1 0\nvt 0.25 0.75 0.5\nvt 0 0\nvt 0 0\n"
                     "f 1/1 2/2 3/3\nF 3/1 3/1 3/1\n");
    ASSERT_TRUE(mesh.Get());
    const CResourceObject_RawTriangleMesh& sub = *mesh->GetSubMesh(0);
    ASSERT_EQ(sub.GetNumTriangles(), 1u);
    EXPECT_FLOAT_EQ(sub.Vertices[2].Y, 1.0f); // the upper-case "V" line is no vertex
    EXPECT_FLOAT_EQ(sub.UVSets[0][0].X, 0.25f);
    EXPECT_FLOAT_EQ(sub.UVSets[0][0].Y, 0.25f);
}

TEST_F(OBJFile, CarriageReturnsAndAMissingLastBreakReadLikeLineFeeds)
{
    // The face stands before the coordinates and the normal it names, so its numbers can be
    // resolved only once the whole file has been read. The normal on the last line, which has no
    // break, keeps its length of 7.
    auto mesh = Read("v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1/1/1 2/2/1 3/3/1\r\nvt 0 0\r\nvt 0 0\r\nvt 0 0\r\nvn 0 0 7");
    ASSERT_TRUE(mesh.Get());
    const CResourceObject_RawTriangleMesh& sub = *mesh->GetSubMesh(0);
    ASSERT_EQ(sub.GetNumTriangles(), 1u);
    EXPECT_FLOAT_EQ(sub.Normals.at(0).Z, 7.0f);
}

TEST_F(OBJFile, GroupsAndMaterialsGetTheirOwnSlots)
{
    // Library keywords are matched in any case, unlike those of the OBJ file: "KD" replaces the
    // red set by "Kd", and "NewMtl" opens a material. Material names keep their case. The missing
    // texture file of "Blue" brings no report.
    Folder.WriteFile("resources/meshes/test.mtl", "# colours\nKs 1 1 1\nnewmtl red\nKd 1 0 0\nd 0.5\nKD 0.5 0.5 0.5\n"
                                                  "NewMtl green\nkd 0 1 0\nNEWMTL Blue\nmap_Kd resources/missing.png\n");
    std::string log;
    // The first face precedes any group and opens the slot "default", so "a" is slot 1 and "b"
    // slot 2. The last "usemtl" has no face after it and still adds a material.
    auto mesh = Read(std::string(Square) + "f 1/1/1 2/2/2 3/3/3\nmtllib test.mtl\ng a\ng b\nusemtl green\n"
                                           "f 1/1/1 2/2/2 3/3/3\nusemtl red\nf 1/1/1 3/3/3 4/4/4\nusemtl Blue\n",
                     &log);
    ASSERT_TRUE(mesh.Get());
    // Only the "Ks" before any "newmtl" is reported.
    EXPECT_EQ(CountReports(log), 1u) << log;
    ASSERT_EQ(mesh->GetNumSubMeshes(), 3u);
    EXPECT_EQ(mesh->GetNumBones(), 3);
    // A face without any "usemtl" before it gets index 0, even though no material exists at that
    // point.
    EXPECT_EQ(mesh->GetSubMesh(0)->MaterialIndices, (std::vector<unsigned int>{0}));
    EXPECT_EQ(mesh->GetSubMesh(1)->GetNumTriangles(), 0u); // "g a" right before "g b"
    EXPECT_EQ(mesh->GetBoneIndexForSubMesh(1), 1u);
    // Indices follow the order of the library, not that of use: green is 1 and red is 0.
    EXPECT_EQ(mesh->GetSubMesh(2)->MaterialIndices, (std::vector<unsigned int>{1, 0}));

    // red, green and Blue from the library, then a default for "usemtl Blue": the name "usemtl" builds is lower-cased.
    ASSERT_EQ(mesh->GetNumMaterials(), 4u);
    const CResourceObject_Material& red = *mesh->GetMaterial(0);
    EXPECT_STREQ(red.GetResourceName().c_str(), "meshes/test.mtl.red");
    EXPECT_EQ(red.GetDiffuseColor(0), CColor(0.5f, 0.5f, 0.5f, 0.5f)); // "Kd" keeps the alpha that "d" set
    EXPECT_EQ(mesh->GetMaterial(1)->GetDiffuseColor(0).g, 1.0f);
    EXPECT_STREQ(mesh->GetMaterial(2)->GetResourceName().c_str(), "meshes/test.mtl.Blue");
    EXPECT_STREQ(mesh->GetMaterial(3)->GetResourceName().c_str(), "meshes/test.mtl.blue");
    // The default material made by "usemtl" must have the shader as well as the three from the
    // library.
    for (unsigned int i = 0; i < mesh->GetNumMaterials(); ++i)
    {
        const CResourceObject_Shader* shader = mesh->GetMaterial(i)->GetShaderResource(0);
        ASSERT_NE(shader, nullptr);
        EXPECT_STREQ(shader->GetResourceName().c_str(), "shaders/default_lit_fogon.shd");
    }
}

TEST_F(OBJFile, AMaterialChosenBeforeAnyLibraryIsADefaultOneBesideTheLibrarys)
{
    Folder.WriteFile("resources/meshes/test.mtl", "newmtl red\nKd 1 0 0\n");
    // The first "usemtl" adds a default material at index 0. The library then adds its own "red"
    // at index 1, and the second "usemtl" finds that one, so the two triangles differ.
    auto mesh = Read(std::string(Square) + "usemtl red\nf 1/1/1 2/2/2 3/3/3\nmtllib test.mtl\nusemtl red\n"
                                           "f 1/1/1 3/3/3 4/4/4\n");
    ASSERT_TRUE(mesh.Get());
    // The name "usemtl" builds without a library is not the library's, so the library's "red" stays apart.
    ASSERT_EQ(mesh->GetNumMaterials(), 2u);
    EXPECT_STRNE(mesh->GetMaterial(0)->GetResourceName().c_str(), "meshes/test.mtl.red");
    // Compared with a newly made material, so the test holds whatever the default colour is.
    EXPECT_EQ(mesh->GetMaterial(0)->GetDiffuseColor(0), CResourceObject_Material(CString("fresh")).GetDiffuseColor(0));
    EXPECT_STREQ(mesh->GetMaterial(1)->GetResourceName().c_str(), "meshes/test.mtl.red");
    EXPECT_EQ(mesh->GetMaterial(1)->GetDiffuseColor(0).r, 1.0f);
    EXPECT_EQ(mesh->GetSubMesh(0)->MaterialIndices, (std::vector<unsigned int>{0, 1}));
    ASSERT_NE(mesh->GetMaterial(0)->GetShaderResource(0), nullptr);
}

TEST_F(OBJFile, ADiffuseMapThatExistsBecomesTheMaterialsTexture)
{
    CResourceObject_Texture bark(CString("bark"), 4, 4, PF_RGBA8888);
    bark.ResetImage(CColor(0.5f, 0.25f, 0.0f, 1.0f));
    Folder.WriteFile("resources/textures/keep", ""); // the PNG writer makes no folders
    ASSERT_TRUE(CFileReader_PNG::WriteFile(CFile("resources/textures/bark.png"), bark));
    // The path is taken from the working folder, not from the library's folder.
    Folder.WriteFile("resources/meshes/test.mtl", "newmtl bark\nmap_Kd resources/textures/bark.png\n"
                                                  "newmtl lost\nmap_Kd textures/bark.png\n");
    std::string log;
    auto mesh = Read(std::string(Square) + "mtllib test.mtl\nusemtl bark\nf 1/1/1 2/2/2 3/3/3\n", &log);
    ASSERT_TRUE(mesh.Get());
    ASSERT_EQ(mesh->GetNumMaterials(), 2u);
    const CResourceObject_Texture* texture = mesh->GetMaterial(0)->GetTexture(0, 0);
    ASSERT_NE(texture, nullptr) << log;
    // The resource name is the path without the leading "resources/".
    EXPECT_STREQ(texture->GetResourceName().c_str(), "textures/bark.png");
    EXPECT_EQ(texture->GetWidth(), 4u);
    // Taken from the library's point of view "textures/bark.png" may look right, but the working
    // folder has no such path. The material is kept without a texture, and nothing is reported.
    EXPECT_EQ(mesh->GetMaterial(1)->GetTexture(0, 0), nullptr);
    EXPECT_EQ(CountReports(log), 0u) << log;
}

TEST_F(OBJFile, FacesNamingMissingVerticesAreLeftOut)
{
    struct Case
    {
        const char* Face;
        unsigned int Triangles;
    };
    // The first case is the good one. The others use 0, a negative number, numbers past the four
    // entries of a list, one too large for 32 bits, and an empty position. In the last case just
    // corner 4 is wrong, yet the triangle 1, 2, 3 goes too: a face is kept or dropped as a whole.
    const Case cases[] = {
        {"f 1/1/1 2/2/2 3/3/3", 1}, {"f 0/1/1 2/2/2 3/3/3", 0}, {"f -1/1/1 2/2/2 3/3/3", 0},
        {"f 1/1/1 2/2/2 9/3/3", 0}, {"f 1/9/1 2/2/2 3/3/3", 0}, {"f 1/1/1 2/2/2 3/3/99999999999", 0},
        {"f /1/1 2/2/2 3/3/3", 0},  {"f 1/1/1 2/2/2 3/3/3 5/4/4", 0},
    };
    // The faces left out are counted in one line that names the file.
    const std::string warning = std::string("WARNING: OBJ file '") +
                                CFile("resources/meshes/test.obj").GetFullPathName().c_str() + "' has ";
    const std::string leftOut = " naming a vertex, texture coordinate or normal it does not have: they are left out\n";
    for (const Case& c : cases)
    {
        std::string log;
        auto mesh = Read(std::string(Square) + c.Face + "\nf 2/2/2 3/3/3 4/4/4\n", &log);
        // The good face added after each case must survive, which accounts for the + 1 below.
        ASSERT_TRUE(mesh.Get()) << c.Face;
        const CResourceObject_RawTriangleMesh& sub = *mesh->GetSubMesh(0);
        EXPECT_EQ(sub.GetNumTriangles(), c.Triangles + 1) << c.Face;
        // There is one material index per triangle, so a dropped face must not leave an index
        // behind.
        EXPECT_EQ(sub.MaterialIndices.size(), c.Triangles + 1) << c.Face;
        // The good case must stay without the warning, the others must have it.
        EXPECT_EQ(log.find(warning) != std::string::npos, c.Triangles == 0) << log;
        if (c.Triangles == 0)
        {
            // The last case counts as 1 although its four corners would have made two triangles:
            // faces are counted, not triangles.
            EXPECT_NE(log.find(warning + "1 faces" + leftOut), std::string::npos) << log;
        }
    }
    std::string log;
    // One bad face in each of two groups gives a single total of 2 for the file.
    Read(std::string(Square) + "f 1/1/1 2/2/2 7/3/3\ng other\nf 9/1/1 2/2/2 3/3/3 4/4/4\n", &log);
    EXPECT_NE(log.find(warning + "2 faces" + leftOut), std::string::npos) << log;
    // Normals on some corners only cannot be matched to the corners: all are generated.
    auto mixed = Read(std::string(Square) + "f 1/1/1 2/2/1 3/3/1\nf 1/1 3/3 4/4\n");
    // The first face brings 3 normals for 6 corners in all. Generating them anew gives 6, one per
    // vertex.
    ASSERT_EQ(mixed->GetSubMesh(0)->Normals.size(), 6u);
    EXPECT_NEAR(mixed->GetSubMesh(0)->Normals[5].Z, 1.0f, 1e-5f);
}

TEST_F(OBJFile, AFileThatIsItsOwnLibraryAndTextureIsReadOnce)
{
    // The OBJ reader passes over the library lines and the library reader over the geometry.
    const std::string text = std::string(Square) + "mtllib test.obj\nnewmtl self\nmap_Kd resources/meshes/test.obj\n"
                                                   "usemtl self\nf 1/1/1 2/2/2 3/3/3\n";
    // As library, the file gives the material "self"; as texture, it is asked for again in the
    // middle of its own load.
    Folder.WriteFile("resources/meshes/test.obj", text);
    CSmartPointer<CResourceObject> loaded;
    std::string log = CaptureStdoutOf([&] {
        // Loaded through the resource manager, not by calling the reader, so that the request made
        // by "map_Kd" meets a load already under way. It must be turned down with a message, or
        // the load would start itself again without end.
        loaded = CResourceObject::ResourceManager.GetResource(CFile("resources/meshes/test.obj"),
                                                              Class_CResourceObject_RawSegmentedMesh, true);
    });
    auto* mesh = dynamic_cast<CResourceObject_RawSegmentedMesh*>(loaded.Get());
    ASSERT_NE(mesh, nullptr) << log;
    ASSERT_EQ(mesh->GetNumMaterials(), 1u);
    EXPECT_STREQ(mesh->GetMaterial(0)->GetResourceName().c_str(), "meshes/test.obj.self");
    EXPECT_NE(log.find("is asked for while it is being loaded"), std::string::npos) << log;
    EXPECT_EQ(mesh->GetSubMesh(0)->MaterialIndices, (std::vector<unsigned int>{0}));
}

TEST_F(OBJFile, FilesWithoutGeometryOrThatCannotBeOpenedGiveNothing)
{
    // A vertex and a material open no mesh. It takes a face line, and even one of bare numbers is
    // enough, as the first test shows.
    EXPECT_EQ(Read("# nothing\nv 1 2 3\nusemtl x\n").Get(), nullptr);
    EXPECT_EQ(Read("").Get(), nullptr);
    EXPECT_EQ(ReadFile("resources/meshes/missing.obj").Get(), nullptr);
}

TEST_F(OBJFile, WriterRunsOffsetsOnAcrossSubMeshesAndReadsBack)
{
    // The first group has 4 triangles, so 12 corners, and the second has 1. OBJ numbers start at 1
    // and run on through the file, so the second group's face must be written as 13, 14, 15.
    auto mesh = Read(std::string(Square) + "v 2 2 2\nv 3 3 3\nv 4 4 4\nv 5 5 5\n"
                                           "vt 0.5 0.25\nvt 0 0\nvt 0 0\nvt 0 0\nvn 0 1 0\nvn 0 1 0\nvn 0 1 0\nvn 0 1 0\n"
                                           "g first\nf 1/1/1 2/2/2 3/3/3\nf 1/1/1 3/3/3 4/4/4\nf 5/5/5 6/6/6 7/7/7\n"
                                           "f 5/5/5 7/7/7 8/8/8\ng second\nf 1/5/1 2/6/2 3/7/3\n");
    ASSERT_TRUE(mesh.Get());
    // The second sub-mesh gets a fourth index: it is not written.
    mesh->GetSubMesh(1)->VertexIndices.push_back(0);
    // Nothing has made resources/out before, so this also shows that the write gets its folder.
    ASSERT_TRUE(CFileReader_OBJ().WriteFile(mesh.Get(), CFile("resources/out/written.obj")));
    const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(Folder.Path() + "/resources/out/written.obj");
    const std::string text(bytes.begin(), bytes.end());
    // rfind with position 0 can match at the start alone, so the text must begin with these lines.
    EXPECT_EQ(text.rfind("# wavefront obj file exported by QELFramework\n# submesh meshes/test.obj_submesh\n"
                         "g meshes/test.obj_submesh\nv 0.000000 0.000000 0.000000\n",
                         0),
              0u);
    EXPECT_NE(text.find("\nf 1/1/1 2/2/2 3/3/3\n"), std::string::npos);
    EXPECT_NE(text.find("\nf 13/13/13 14/14/14 15/15/15\n"), std::string::npos);
    // Number 16 would belong to the fourth index, which is left over after the last full triangle.
    EXPECT_EQ(text.find("16/"), std::string::npos);
    // The stored coordinate (0.5, 0.75) goes out as it came in.
    EXPECT_NE(text.find("\nvt 0.500000 0.250000\n"), std::string::npos);

    auto back = ReadFile("resources/out/written.obj");
    ASSERT_TRUE(back.Get());
    ASSERT_EQ(back->GetNumSubMeshes(), 2u);
    EXPECT_EQ(back->GetSubMesh(1)->GetNumTriangles(), 1u);
    const std::vector<C2DVector>& uvs = back->GetSubMesh(0)->UVSets.at(0);
    const std::vector<C2DVector>& before = mesh->GetSubMesh(0)->UVSets.at(0);
    ASSERT_EQ(uvs.size(), before.size());
    // Exact comparison works because 0, 0.25, 0.5, 0.75 and 1 are exact both in six decimals and
    // as floats, and so is the flip 1 - y.
    for (size_t k = 0; k < uvs.size(); ++k)
        EXPECT_TRUE(uvs[k].X == before[k].X && uvs[k].Y == before[k].Y) << k;

    // A resource that is not a raw segmented mesh is refused, here by the writer and below through
    // the manager.
    CResourceObject_Material material(CString("not a mesh"));
    EXPECT_FALSE(CFileReader_OBJ().WriteFile(&material, CFile("resources/out/no.obj")));
    // The resource manager picks the writer by the target's extension.
    CaptureStdoutOf([&] {
        EXPECT_TRUE(CResourceObject::ResourceManager.ExportResource(mesh.Get(), CFile("resources/out/export.obj")));
        EXPECT_FALSE(CResourceObject::ResourceManager.ExportResource(&material, CFile("resources/out/material.obj")));
    });
    const std::vector<uint8_t> exported = CTempWorkingFolder::ReadFile(Folder.Path() + "/resources/out/export.obj");
    // The same text under another file name: the target's path does not enter the output.
    EXPECT_EQ(std::string(exported.begin(), exported.end()), text);
    // "blocked" is a file, so no folder of that name can be made and the write has to fail.
    Folder.WriteFile("blocked", "a file, not a folder");
    EXPECT_FALSE(CFileReader_OBJ::WriteFile(CFile("blocked/x.obj"), *mesh));
}
