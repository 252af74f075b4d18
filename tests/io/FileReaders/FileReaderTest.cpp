// The reader base, the default readers and converters as the framework registers them, and the object template and
// Lua script readers.

#include "framework/io/FileReaders/FileReader.h"

#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/core/ClassManager.h"
#include "framework/core/ObjectConverterBase.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_2DVectorGraphicsScene.h"
#include "framework/graphics/ResourceObject_DynamicTexture.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/ResourceObject_SkeletalMesh.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/io/FileReaders/FileReader_LuaScript.h"
#include "framework/io/FileReaders/FileReader_ObjectTemplate.h"
#include "framework/physics/ResourceObject_CollisionMesh.h"
#include "framework/physics/ResourceObject_CollisionMesh2D.h"
#include "framework/UI/UIMaterial.h"
#include "io/FileReaders/ReaderTesting.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The smallest reader that can be instantiated. It reads nothing, because the tests that use it
// look only at the lists of formats and output classes; the using declaration makes AddOutputClass
// callable from them.
class CTestReader : public CFileReader
{
public:
    using CFileReader::AddOutputClass;
    CResourceObject* ReadFile(const CFile&) const override { return nullptr; }
};

// Going through DefaultReaders on each use spares a test from relying on another one to have
// registered the readers. Repeated calls have to leave the list as it is, since the order test
// compares it in full.
CResourceManager& Manager()
{
    return DefaultReaders();
}

// Returns the resource to the caller, who owns it: the tests below put a result they expect into a
// unique_ptr. Pass a log to check what the reader printed.
CResourceObject* Read(const CFileReader& reader, const char* path, std::string* log = nullptr)
{
    return ReadCapturing(reader, path, log);
}
} // namespace

TEST(FileReader, ExtensionsMatchInAnyLetterCaseAndExactLength)
{
    struct Case
    {
        const char* Probe;
        bool Reads;
    };
    // The probes around "tmat" rule out looser matching: "tma" is a mere prefix, "tmat " shows
    // that nothing is trimmed, and "old.tmat" shows that a matching end is not enough.
    const Case cases[] = {{"tmat", true}, {"TMAT", true}, {"Tmat", true}, {"tma", false},
                          {"tmat ", false}, {"old.tmat", false}, {"", false}};
    CTestReader reader;
    reader.AddSupportedReadFormat("tmat");
    // The same extension in other letters is a duplicate: the list stays at one entry.
    reader.AddSupportedReadFormat("TMAT");
    EXPECT_EQ(reader.GetReadFormats().size(), 1u);
    for (const Case& c : cases)
        EXPECT_EQ(reader.CanReadFormat(c.Probe), c.Reads) << '"' << c.Probe << '"';
    // Reading and writing are separate lists, so a format added for reading does not become
    // writable.
    EXPECT_FALSE(reader.CanWriteFormat("tmat"));
    // The explicit length keeps the zero inside the string. The probe has four characters like
    // "tmat" but differs from the third on, so equal length alone must not match.
    EXPECT_FALSE(reader.CanReadFormat(CString("tm\0t", 4)));
}

TEST(FileReader, OutputClassesAnswerForTheirRegisteredAncestors)
{
    CTestReader reader;
    // With no class added, even the common resource base gets no for an answer.
    EXPECT_FALSE(reader.CanOutputClass(Class_CResourceObject));
    reader.AddOutputClass(Class_CUIMaterial);
    // A repeated class is kept once, as the size below shows.
    reader.AddOutputClass(Class_CUIMaterial);
    EXPECT_EQ(reader.GetOutputClasses().size(), 1u);
    EXPECT_TRUE(reader.CanOutputClass(Class_CUIMaterial));
    // Only CUIMaterial was added. Its ancestors answer too, because a caller who asks for a
    // material can use a CUIMaterial; the texture class is not among those ancestors and is
    // refused.
    EXPECT_TRUE(reader.CanOutputClass(Class_CResourceObject_Material));
    EXPECT_TRUE(reader.CanOutputClass(Class_CResourceObject));
    EXPECT_FALSE(reader.CanOutputClass(Class_CResourceObject_Texture));
}

TEST(DefaultReaders, RegisteredInOrderWithTheirWriteFlagsAndOutputClasses)
{
    // Writes tells whether the manager also offers the reader as a writer. Outputs lists the class
    // names in the order in which the reader holds them.
    struct Row
    {
        const char* Extension;
        bool Writes;
        std::vector<const char*> Outputs;
    };
    // Row order is registration order, so a reader added in the middle needs its row there. Output
    // classes repeat between rows, as with tga, png and pvr, so the extension and not the class
    // identifies a reader.
    const std::vector<Row> rows = {
        {"obx", true, {"CResourceObject_ObjectTemplate"}},
        {"hmp", true, {"CResourceObject_Heightmap"}},
        {"pth", true, {"CResourceObject_PathData"}},
        {"dlx", false, {"CResourceObject_DialogueTree"}},
        {"dtex", false, {"CResourceObject_DynamicTexture", "CResourceObject_DynamicTexture_2DVectorGraphicsScene"}},
        {"tga", true, {"CResourceObject_Texture"}},
        {"png", true, {"CResourceObject_Texture"}},
        {"ogg", false, {"CResourceObject_AudioData"}},
        {"mp3", false, {"CResourceObject_StreamingAudioData"}},
        {"obj", true, {"CResourceObject_RawSegmentedMesh"}},
        {"abc", false, {"CResourceObject_Font"}},
        {"ttf", false, {"CResourceObject_ScalableFont"}},
        {"mat", true, {"CResourceObject_Material", "CUIMaterial"}},
        {"tmat", true, {"CResourceObject_TerrainMaterial"}},
        {"ter", true, {"CResourceObject_Terrain"}},
        {"flip", false, {"CResourceObject_FlipbookTexture"}},
        {"shd", false, {"CResourceObject_Shader"}},
        {"amsh", true, {"CResourceObject_RawSegmentedMesh"}},
        {"ana", true, {"CResourceObject_AnimationSet"}},
        {"vcol", true, {"CResourceObject_SegmentedMeshColorData"}},
        {"ptx", true, {"CResourceObject_ParticleSystem"}},
        {"dcl", true, {"CResourceObject_DecalData"}},
        {"pvr", false, {"CResourceObject_Texture"}},
        {"lua", false, {"CResourceObject_Script"}},
        {"tlmp", true, {"CResourceObject_2DTileMap"}},
        {"tlsh", true, {"CResourceObject_2DTileSheet"}},
        {"an2d", true, {"CResourceObject_2DAnimationSet"}},
        {"glsl", false, {"CResourceObject_RawData"}},
        {"sfx", true, {"CResourceObject_AudioSamplePlayer"}},
        {"pmat", true, {"CResourceObject_PhysicsMaterial"}},
        {"swav", false, {"CResourceObject_StreamingAudioData"}},
    };
    std::vector<CString> extensions;
    Manager().GetRegisteredFileExtensions(extensions);
    // Checked first because the loop reads extensions by row index.
    ASSERT_EQ(extensions.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const Row& row = rows[i];
        EXPECT_STREQ(extensions[i].c_str(), row.Extension);
        // The test creates no such file: the lookup needs only the name's extension.
        const CFile file(CString((std::string("/x/file.") + row.Extension).c_str()));
        CFileReader* reader = Manager().GetCompatibleFileReader(file);
        ASSERT_NE(reader, nullptr) << row.Extension;
        // One extension for each default reader, so a row of the table stands for one whole
        // reader.
        EXPECT_EQ(reader->GetReadFormats().size(), 1u);
        // Compares pointers: a writable format must give the very object that reads it, and a
        // read-only one must give null.
        EXPECT_EQ(Manager().GetCompatibleFileWriter(file), row.Writes ? reader : nullptr) << row.Extension;
        // Equal sizes are required before the loop indexes the reader's classes by the row's.
        ASSERT_EQ(reader->GetOutputClasses().size(), row.Outputs.size()) << row.Extension;
        for (size_t k = 0; k < row.Outputs.size(); ++k)
            EXPECT_STREQ(reader->GetOutputClasses()[k]->GetName().c_str(), row.Outputs[k]);
    }
    // Letter case of the extension does not matter: both names lead to the same reader object.
    EXPECT_EQ(Manager().GetCompatibleFileReader(CFile("/x/ROCK.PNG")), Manager().GetCompatibleFileReader(CFile("/x/a.png")));
    EXPECT_EQ(Manager().GetCompatibleFileReader(CFile("/x/a.svg")), nullptr);
    // The name ends in ".tmat", yet the dot inside it defeats the lookup. Resource names therefore
    // cannot carry an extra dot and still find their reader.
    EXPECT_EQ(Manager().GetCompatibleFileReader(CFile("/x/rock.old.tmat")), nullptr);
}

TEST(DefaultConverters, SourceClassMustMatchExactly)
{
    Manager();
    // The material becomes an owner of the texture, so the texture lives on the heap.
    CSmartPointer<CResourceObject_Texture> texture = new CResourceObject_Texture(CString("t.png"));
    CResourceObject_DynamicTexture dynamic(CString("d.dtex"));
    // The converted object belongs to the caller. It is declared after the texture and so is
    // destroyed before it.
    std::unique_ptr<CResourceObject> material(Manager().ConvertResource(*texture, Class_CResourceObject_Material));
    ASSERT_TRUE(material);
    // Comparing addresses of class objects asks for exactly this class, where IsA would also let a
    // derived material through.
    EXPECT_EQ(&material->GetClass(), &Class_CResourceObject_Material);
    EXPECT_STREQ(material->GetResourceName().c_str(), "t.png");
    // The same target that a plain texture converts to has no converter for a dynamic texture, so
    // the source class is not widened.
    EXPECT_EQ(Manager().GetResourceConverter(dynamic, Class_CResourceObject_Material), nullptr);

    // This overload takes two classes instead of an object, so converters can be looked up without
    // building a source.
    CObjectConverterBase* meshes =
        Manager().GetResourceConverter(Class_CResourceObject_RawSegmentedMesh, Class_CResourceObject_SegmentedMesh);
    ASSERT_NE(meshes, nullptr);
    CResourceObject_SegmentedMesh segmented(CString("m"));
    // The converter checks its source again when it runs: a segmented mesh is not the raw mesh it
    // was registered for, and the result is null.
    EXPECT_EQ(meshes->Convert(segmented), nullptr);
    // One converter object serves both mesh targets, hence the comparison with the pointer found
    // above. Asking for the resource base finds it as well.
    EXPECT_EQ(Manager().GetResourceConverter(Class_CResourceObject_RawSegmentedMesh, Class_CResourceObject_SkeletalMesh),
              meshes);
    EXPECT_EQ(Manager().GetResourceConverter(Class_CResourceObject_RawSegmentedMesh, Class_CResourceObject), meshes);
    // The collision meshes are registered under the object base, not the resource class.
    EXPECT_NE(Manager().GetResourceConverter(Class_CResourceObject_RawSegmentedMesh, Class_CResourceObject_CollisionMesh),
              nullptr);
    // The effect of that registration: a converter filed under the object base is not found for
    // CResourceObject, but is found for CObjectBase in the next check. It also means the raw mesh
    // lookup for CResourceObject above cannot land on the collision mesh converter.
    EXPECT_EQ(Manager().GetResourceConverter(Class_CResourceObject_2DVectorGraphicsScene, Class_CResourceObject),
              nullptr);
    EXPECT_NE(Manager().GetResourceConverter(Class_CResourceObject_2DVectorGraphicsScene, Class_CObjectBase), nullptr);
    EXPECT_NE(Manager().GetResourceConverter(Class_CResourceObject_AudioData, Class_CResourceObject_AudioSamplePlayer),
              nullptr);
}

TEST(ObjectTemplateReader, ReadsAPrototypeOfAnyRegisteredClass)
{
    CTempWorkingFolder folder;
    // The tag is in capitals on purpose. The reader accepts it, and the kept element reports its
    // name as "object" further down.
    folder.WriteFile("resources/templates/crate.obx", "<OBJECT class=\"CWorldObject\" name=\"Crate\"/>");
    CFileReader_ObjectTemplate reader;
    std::unique_ptr<CResourceObject> read(Read(reader, "resources/templates/crate.obx"));
    auto* objectTemplate = dynamic_cast<CResourceObject_ObjectTemplate*>(read.get());
    ASSERT_NE(objectTemplate, nullptr);
    // The resource name is the path without its leading "resources/" folder.
    EXPECT_STREQ(objectTemplate->GetResourceName().c_str(), "templates/crate.obx");
    ASSERT_TRUE(objectTemplate->TemplateObject);
    // The prototype has the class named in the file's attribute, compared by address and so
    // exactly.
    EXPECT_EQ(&objectTemplate->TemplateObject->GetClass(), &Class_CWorldObject);
    EXPECT_STREQ(objectTemplate->TemplateObject->GetName().GetString().c_str(), "Crate");
    ASSERT_NE(objectTemplate->TemplateXmlElement, nullptr);
    EXPECT_STREQ(objectTemplate->TemplateXmlElement->getTagName().c_str(), "object");
    // The class can be had from the file alone, through a static call that needs no reader and
    // hands back no template.
    EXPECT_EQ(CFileReader_ObjectTemplate::PeekTemplateClass(CFile("resources/templates/crate.obx")), &Class_CWorldObject);
}

TEST(ObjectTemplateReader, BadFilesGiveNullWithTheirLogLines)
{
    CTempWorkingFolder folder;
    // Three ways to be wrong: no content at all, a root with another tag, and the right tag with a
    // class that is not registered.
    folder.WriteFile("resources/t/notxml.obx", "");
    folder.WriteFile("resources/t/other.obx", "<thing class=\"CWorldObject\"/>");
    folder.WriteFile("resources/t/unknown.obx", "<object class=\"CNoSuchClass\"/>");
    CFileReader_ObjectTemplate reader;
    std::string log;
    EXPECT_EQ(Read(reader, "resources/t/missing.obx", &log), nullptr);
    // The whole log is compared, so a missing file must print this one line and nothing else.
    EXPECT_EQ(log, "XML TEMPLATE ERR: Non-existent file : resources/t/missing.obx\n");
    EXPECT_EQ(Read(reader, "resources/t/notxml.obx", &log), nullptr);
    // After the document's own report comes the reader's line with the parse error.
    EXPECT_NE(log.find("XML TEMPLATE ERR: not enough input : resources/t/notxml.obx\n"), std::string::npos) << log;
    // Another root element is refused silently. The empty log also relies on the read replacing
    // the text left by the previous call instead of appending to it.
    EXPECT_EQ(Read(reader, "resources/t/other.obx", &log), nullptr);
    EXPECT_EQ(log, "");
    // Peeking applies the same rule: the class attribute is valid, but under the wrong tag it does
    // not count.
    EXPECT_EQ(CFileReader_ObjectTemplate::PeekTemplateClass(CFile("resources/t/other.obx")), nullptr);
    // Only the class name is searched for, so the wording around it may change without breaking
    // the test.
    EXPECT_EQ(Read(reader, "resources/t/unknown.obx", &log), nullptr);
    EXPECT_NE(log.find("CNoSuchClass"), std::string::npos) << log;
}

TEST(ObjectTemplateReader, WritesAndReadsBack)
{
    CTempWorkingFolder folder;
    // The prototype's name carries the number 4, to show below that the number survives the file
    // as part of "Barrel_4".
    CResourceObject_ObjectTemplate objectTemplate(CString("a.obx"), *new CWorldObject(CIndexedString("Barrel", 4)),
                                                  nullptr);
    // Neither "new" nor "folder" exists yet: writing has to create both.
    const CFile target("resources/new/folder/barrel.obx");
    ASSERT_TRUE(objectTemplate.WriteToFile(target));
    const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(folder.Path() + "/resources/new/folder/barrel.obx");
    const std::string text(bytes.begin(), bytes.end());
    // A search backwards from position 0 can match only at the start, so this checks that the
    // element opens the file with nothing before it.
    EXPECT_EQ(text.rfind("<object class=\"CWorldObject\"", 0), 0u) << text;
    CFileReader_ObjectTemplate reader;
    std::unique_ptr<CResourceObject> read(Read(reader, "resources/new/folder/barrel.obx"));
    auto* back = dynamic_cast<CResourceObject_ObjectTemplate*>(read.get());
    ASSERT_TRUE(back && back->TemplateObject);
    // Text and number come back joined by an underscore, which is how the indexed name prints.
    EXPECT_STREQ(back->TemplateObject->GetName().GetString().c_str(), "Barrel_4");
    // Nothing to write without a prototype, and nothing where no folder can be made.
    CResourceObject_ObjectTemplate* empty = nullptr;
    // The constructor runs inside the capture because of what it may print, so the object is made
    // with new and deleted by hand after the check.
    CaptureStdoutOf([&] { empty = new CResourceObject_ObjectTemplate(CString("empty")); });
    EXPECT_FALSE(empty->WriteToFile(CFile("resources/empty.obx")));
    delete empty;
    // A plain file takes the name that the target's folder would need, so the folder cannot be
    // created whatever rights the test runs with.
    folder.WriteFile("blocked", "a file, not a folder");
    EXPECT_FALSE(objectTemplate.WriteToFile(CFile("blocked/x.obx")));
}

TEST(LuaScriptReader, KeepsTheBytesAsTheyAreAndWritesThemBack)
{
    CTempWorkingFolder folder;
    // Eleven bytes that careless handling would change: a UTF-8 byte order mark, a carriage return
    // with line feed, a lone high byte, and a zero followed by one more character. A reader that
    // stopped at the zero would report 9 bytes.
    const std::vector<uint8_t> bytes = {0xEF, 0xBB, 0xBF, 'a', '=', '1', '\r', '\n', 0xE9, 0x00, 'x'};
    folder.WriteFile("resources/scripts/a.lua", bytes);
    // An empty file is a valid script of size 0, unlike the missing file further down, which gives
    // null.
    folder.WriteFile("resources/scripts/empty.lua", std::string());
    CFileReader_LuaScript reader;
    std::unique_ptr<CResourceObject> read(Read(reader, "resources/scripts/a.lua"));
    auto* script = dynamic_cast<CResourceObject_Script*>(read.get());
    ASSERT_NE(script, nullptr);
    EXPECT_STREQ(script->GetResourceName().c_str(), "scripts/a.lua");
    ASSERT_EQ(script->GetSize(), bytes.size());
    // Compares by size and not as a C string, since the text contains a zero byte.
    EXPECT_EQ(std::vector<uint8_t>(script->GetText(), script->GetText() + script->GetSize()), bytes);

    std::unique_ptr<CResourceObject> empty(Read(reader, "resources/scripts/empty.lua"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(static_cast<CResourceObject_Script&>(*empty).GetSize(), 0u);
    EXPECT_EQ(Read(reader, "resources/scripts/missing.lua"), nullptr);

    // The two folders of the target do not exist beforehand; the writer makes them and puts out
    // the same eleven bytes.
    ASSERT_TRUE(script->WriteToFile(CFile("resources/out/deeper/a.lua")));
    EXPECT_EQ(CTempWorkingFolder::ReadFile(folder.Path() + "/resources/out/deeper/a.lua"), bytes);
    // With a file in the folder's place the writer must report failure by returning false.
    folder.WriteFile("blocked", "a file, not a folder");
    EXPECT_FALSE(script->WriteToFile(CFile("blocked/a.lua")));
}

TEST(LuaScriptReader, ScriptsComeThroughTheResourceManager)
{
    CTempWorkingFolder folder;
    folder.WriteFile("resources/scripts/b.lua", "print(1)");
    // Declared outside the lambda so that both results are still held when they are compared.
    CSmartPointer<CResourceObject> first, second;
    CaptureStdoutOf([&] {
        first = Manager().GetResource(CFile("resources/scripts/b.lua"), Class_CResourceObject_Script, true);
        // Only the lower-case file was written. Folder and file name differ in letter case here,
        // and the manager must still answer with the resource it already holds.
        second = Manager().GetResource(CFile("resources/Scripts/B.LUA"), Class_CResourceObject_Script, true);
    });
    ASSERT_TRUE(first);
    // Pointer equality proves that the second request did not load another copy.
    EXPECT_EQ(first.Get(), second.Get());
    // "print(1)" has eight characters, and no closing zero is counted.
    EXPECT_EQ(static_cast<CResourceObject_Script&>(*first).GetSize(), 8u);
}
