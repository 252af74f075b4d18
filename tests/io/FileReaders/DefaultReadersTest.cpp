// Every default reader, in registration order: one small file of its extension loaded through the resource manager.

#include "framework/core/Class.h"
#include "framework/core/ClassManager.h"
#include "framework/core/ResourceObject.h"
#include "io/FileReaders/ReaderTesting.h"
#include "io/FileReaders/BinaryFileBytes.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// A saved fuzz input without its selector byte.
std::vector<uint8_t> FuzzSeed(const std::string& relative, bool hasSelector = true)
{
    // Binary mode keeps the bytes as stored. A file that cannot be opened yields no bytes, so the
    // stream iterators give an empty vector instead of an error.
    std::ifstream in(std::string(TEST_DATA_DIR) + "/fuzz/" + relative, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Records a failure naming the seed and carries on. The emptiness test on the next step is
    // still needed, because erasing the first element of an empty vector is undefined.
    EXPECT_FALSE(bytes.empty()) << relative;
    if (hasSelector && !bytes.empty())
        bytes.erase(bytes.begin());
    return bytes;
}

// Takes the characters without a closing zero, so the sample holds exactly the text as written.
std::vector<uint8_t> Text(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A single empty element whose class attribute is the only content: enough for the XML readers
// below that need no child elements or further attributes.
std::vector<uint8_t> XmlObject(const char* className)
{
    return Text(std::string("<object class=\"") + className + "\"/>");
}

// Extension serves twice: as the name expected from the manager and as the ending of the sample's
// file name. ClassName is looked up at run time, so a misspelt one fails the test instead of the
// build.
struct SSample
{
    const char* Extension;
    const char* ClassName;
    std::vector<uint8_t> Bytes;
};
} // namespace

TEST(DefaultReaders, OneFileOfEachExtensionLoadsInRegistrationOrder)
{
    // Must exist before the samples are written and loaded, since both use paths relative to it.
    CTempWorkingFolder folder;
    // Registers the readers before the manager is asked for its extensions; what they print on the
    // way is captured.
    CaptureStdoutOf([] { DefaultReaders(); });
    // The rows are compared with the registered extensions index by index, so a new reader needs
    // its row at the same place. Some samples name others by path: ter names sample.tmat, flip
    // names sample.tga, tlmp names sample.tlsh and an2d names sample.flip. In the tlmp row, 25 is
    // the length of "resources/all/sample.tlsh".
    const std::vector<SSample> samples = {
        {"obx", "CResourceObject_ObjectTemplate", FuzzSeed("object_template/crate.obx", false)},
        {"hmp", "CResourceObject_Heightmap",
         CFileBytes().Text("HMAP").U32(48).U32(1).U32(1).U32(1).F32(1).F32(1).U32(0).Zeros(16).F32(2).Data},
        {"pth", "CResourceObject_PathData",
         CFileBytes().Text("PATH").U32(1).Vec(0, 0, 0).Vec(9, 9, 9).U32(0).U32(0).Data},
        {"dlx", "CResourceObject_DialogueTree",
         Text("<object class=\"CResourceObject_DialogueTree\"><DialogueNode id=\"0\">Hello</DialogueNode></object>")},
        {"dtex", "CResourceObject_DynamicTexture", FuzzSeed("referring_files/dtex-picture.bin")},
        {"tga", "CResourceObject_Texture", GreyTga(2, 2)},
        {"png", "CResourceObject_Texture", FuzzSeed("media_files/png-rgb.bin")},
        {"ogg", "CResourceObject_AudioData", FuzzSeed("media_files/ogg-mono.bin")},
        {"mp3", "CResourceObject_StreamingAudioData", Text("music")},
        {"obj", "CResourceObject_RawSegmentedMesh", Text("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")},
        {"abc", "CResourceObject_Font", FuzzSeed("referring_files/abc-small.bin")},
        {"ttf", "CResourceObject_ScalableFont", FuzzSeed("media_files/ttf-small.bin")},
        {"mat", "CResourceObject_Material", XmlObject("CResourceObject_Material")},
        {"tmat", "CResourceObject_TerrainMaterial", XmlObject("CResourceObject_TerrainMaterial")},
        {"ter", "CResourceObject_Terrain",
         CFileBytes()
             .Text("TERR")
             .U32(1)
             .U32(1)
             .U32(1)
             .U32(1)
             .U32(1)
             .WideZ("resources/all/sample.tmat")
             .U32(0)
             .U8(255)
             .Data},
        {"flip", "CResourceObject_FlipbookTexture",
         Text("<object class=\"CResourceObject_FlipbookTexture\"><Texture "
              "resource=\"resources/all/sample.tga\"/></object>")},
        {"shd", "CResourceObject_Shader", FuzzSeed("graphics_files/lit-shd.bin")},
        {"amsh", "CResourceObject_RawSegmentedMesh", FuzzSeed("mesh_files/amsh_body")},
        {"ana", "CResourceObject_AnimationSet", FuzzSeed("mesh_files/ana_walk")},
        {"vcol", "CResourceObject_SegmentedMeshColorData", FuzzSeed("mesh_files/vcol_bytes")},
        {"ptx", "CResourceObject_ParticleSystem", XmlObject("CResourceObject_ParticleSystem")},
        {"dcl", "CResourceObject_DecalData", CFileBytes().Text("DECA").U32(16).U32(1).U32(1).Zeros(36).Data},
        {"pvr", "CResourceObject_Texture", FuzzSeed("media_files/pvr-rgb.bin")},
        {"lua", "CResourceObject_Script", Text("function Sample() end\n")},
        {"tlmp", "CResourceObject_2DTileMap",
         CFileBytes()
             .Text("TILM")
             .U32(20)
             .U32(2)
             .U32(1)
             .U16(1)
             .U16(1)
             .U32(25)
             .Text("resources/all/sample.tlsh")
             .U32(0)
             .Data},
        {"tlsh", "CResourceObject_2DTileSheet",
         Text("<2DTileSheet Resource=\"resources/all/sample.tga\" TileSizeX=\"1\" TileSizeY=\"1\"/>")},
        {"an2d", "CResourceObject_2DAnimationSet",
         Text("<2DAnimationSet><Sequence Name=\"idle\"><Flipbook Resource=\"resources/all/sample.flip\"/></Sequence>"
              "</2DAnimationSet>")},
        {"glsl", "CResourceObject_RawData", Text("void main() {}\n")},
        {"sfx", "CResourceObject_AudioSamplePlayer", XmlObject("CResourceObject_AudioSamplePlayer")},
        {"pmat", "CResourceObject_PhysicsMaterial", XmlObject("CResourceObject_PhysicsMaterial")},
        {"swav", "CResourceObject_StreamingAudioData", FuzzSeed("media_files/swav-stereo.bin")},
    };
    std::vector<CString> extensions;
    CResourceObject::ResourceManager.GetRegisteredFileExtensions(extensions);
    // Stops here on a different count, since the loop indexes both lists with one counter.
    ASSERT_EQ(extensions.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(extensions[i], CString(samples[i].Extension)) << i;

    // Files that refer to others find them all in place.
    for (const SSample& sample : samples)
        folder.WriteFile(std::string("resources/all/sample.") + sample.Extension, sample.Bytes);
    // Loading waits for a second loop because a sample may name one further down the table: ter
    // comes before nothing it needs, but tlmp needs tlsh, which is written after it.
    for (const SSample& sample : samples)
    {
        // Adds the extension to failure messages inside the loop, which otherwise would not tell
        // which sample failed.
        SCOPED_TRACE(sample.Extension);
        const CClass* expected = CClass::GetClassManager()->GetClassFromName(CString(sample.ClassName));
        // Checked before the lambda below dereferences it.
        ASSERT_TRUE(expected);
        // Declared outside the lambda and filled through its reference capture, so that the result
        // outlives the captured call.
        CResourceObject* resource = nullptr;
        CaptureStdoutOf([&] {
            resource = CResourceObject::ResourceManager.GetResource(
                CFile((std::string("resources/all/sample.") + sample.Extension).c_str()), *expected, true);
        });
        ASSERT_TRUE(resource);
        // Accepts the expected class or one derived from it, and prints the actual class name on
        // failure.
        EXPECT_TRUE(resource->GetClass().IsA(*expected)) << resource->GetClass().GetName().c_str();
    }
    // The manager is shared by the whole process, so the loaded samples are dropped here and do
    // not stay behind for later tests.
    CaptureStdoutOf([] { CResourceObject::ResourceManager.DeleteResources(); });
}
