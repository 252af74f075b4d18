// The readers and writers of the XML object resource files: terrain materials, shaders, physics materials, particle
// systems, materials and sample players, and what the object template reader shares with them.

#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/core/ClassManager.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/ResourceObject_Shader.h"
#include "framework/graphics/ResourceObject_TerrainMaterial.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader_AudioSamplePlayer.h"
#include "framework/io/FileReaders/FileReader_Material.h"
#include "framework/io/FileReaders/FileReader_ObjectTemplate.h"
#include "framework/io/FileReaders/FileReader_ParticleSystem.h"
#include "framework/io/FileReaders/FileReader_PhysicsMaterial.h"
#include "framework/io/FileReaders/FileReader_Shader.h"
#include "framework/io/FileReaders/FileReader_TerrainMaterial.h"
#include "framework/io/XmlElement.h"
#include "framework/physics/ResourceObject_PhysicsMaterial.h"
#include "framework/UI/UIMaterial.h"
#include "io/FileReaders/ReaderTesting.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// The resource name each probe saw while it was read.
std::string NameWhileReading;
} // namespace

// Probes: one class derived from each member's resource class, noting the resource name it has while it is read.
#define NAME_PROBE(Base)                                                                                               \
    class CNameProbe_##Base : public Base                                                                              \
    {                                                                                                                  \
    public:                                                                                                            \
        DECLARE_OBJECT_CLASS()                                                                                         \
        explicit CNameProbe_##Base(const CString& name) : Base(name) {}                                                \
        void ReadFromXML(const CXmlElement& element) override                                                          \
        {                                                                                                              \
            Base::ReadFromXML(element);                                                                                \
            NameWhileReading = GetResourceName().c_str();                                                              \
        }                                                                                                              \
    };                                                                                                                 \
    DECLARE_OBJECT_CLASS_RECORD(CNameProbe_##Base)                                                                     \
    IMPLEMENT_OBJECT_CLASS_RECORD(CNameProbe_##Base, &Class_##Base, return new CNameProbe_##Base(CString::EmptyString);)

// Each probe is created with an empty name, so any name it sees in ReadFromXML was set by the
// reader between creating the object and reading it. The files ask for a probe by its class name,
// which is why the probes need class records of their own.
NAME_PROBE(CResourceObject_TerrainMaterial)
NAME_PROBE(CResourceObject_Shader)
NAME_PROBE(CResourceObject_PhysicsMaterial)
NAME_PROBE(CResourceObject_ParticleSystem)
NAME_PROBE(CResourceObject_Material)
NAME_PROBE(CResourceObject_AudioSamplePlayer)

namespace
{
// One row per file format. It holds what differs between the readers, so the tests can run the
// same steps over all six and take the expected results from the row.
struct SMember
{
    const char* Extension;
    // Makes a new reader that the caller owns.
    std::function<CFileReader*()> MakeReader;
    const CClass* ResourceClass;
    // The class record of the name probe derived from ResourceClass. It serves both to check that
    // derived classes are accepted and to see when the name is set.
    const CClass* Probe;
    // A registered class of another kind, and the reader's line for it (empty: the reader says nothing).
    const char* WrongClass;
    // The complete expected output, compared for equality. It contains the stem "rock", so the
    // file with the wrong class must be written under that stem.
    std::string WrongClassLine;
    // True if text that does not parse and a missing file are reported with the "XML TEMPLATE ERR"
    // prefix; false if the reader just returns null.
    bool LogsParseErrors;
    // True if the resource gets its name only after ReadFromXML, in which case the probe sees an
    // empty name.
    bool NameAfterReading;
    // Gives the static WriteFile functions, each of which takes its own resource type, one common
    // signature.
    std::function<bool(const CFile&, const CResourceObject&)> Write;
};

// Binds the reader and resource types into lambdas, so the row itself needs no template
// parameters. The class records are stored by address and must outlive the row; the ones passed in
// are global.
template <class Reader, class Resource>
SMember Member(const char* extension, const CClass& resourceClass, const CClass& probe, const char* wrongClass,
               std::string wrongClassLine, bool logsParseErrors, bool nameAfterReading)
{
    return {extension,
            [] { return new Reader; },
            &resourceClass,
            &probe,
            wrongClass,
            std::move(wrongClassLine),
            logsParseErrors,
            nameAfterReading,
            [](const CFile& file, const CResourceObject& resource) {
                // The cast is to a reference, so a resource of the wrong class throws
                // std::bad_cast here and does not reach the writer as null. The tests pass a
                // resource made from the same row.
                return Reader::WriteFile(file, dynamic_cast<const Resource&>(resource));
            }};
}

// Returns a new vector on each call; a range-based for keeps it alive for the whole loop. The
// material row uses a terrain material as its wrong class, since the plain material that the other
// rows use is right for it. The particle system row is the odd one: it refuses without a line,
// reports parse errors and names the resource late.
std::vector<SMember> Members()
{
    return {
        Member<CFileReader_TerrainMaterial, CResourceObject_TerrainMaterial>(
            "tmat", Class_CResourceObject_TerrainMaterial, Class_CNameProbe_CResourceObject_TerrainMaterial,
            "CResourceObject_Material",
            "Warning: CFileReader_TerrainMaterial attempting to read 'rock', which is not a valid terrain material "
            "file\n",
            false, false),
        Member<CFileReader_Shader, CResourceObject_Shader>(
            "shd", Class_CResourceObject_Shader, Class_CNameProbe_CResourceObject_Shader, "CResourceObject_Material",
            "Warning: CFileReader_Shader attempting to read rock, which is not a valid shader file\n", false, false),
        Member<CFileReader_PhysicsMaterial, CResourceObject_PhysicsMaterial>(
            "pmat", Class_CResourceObject_PhysicsMaterial, Class_CNameProbe_CResourceObject_PhysicsMaterial,
            "CResourceObject_Material",
            "Warning: CFileReader_PhysicsMaterial attempting to read 'rock', which is not a valid physics material "
            "file\n",
            false, false),
        Member<CFileReader_ParticleSystem, CResourceObject_ParticleSystem>(
            "ptx", Class_CResourceObject_ParticleSystem, Class_CNameProbe_CResourceObject_ParticleSystem,
            "CResourceObject_Material", "", true, true),
        Member<CFileReader_Material, CResourceObject_Material>(
            "mat", Class_CResourceObject_Material, Class_CNameProbe_CResourceObject_Material,
            "CResourceObject_TerrainMaterial",
            "Warning: CFileReader_Material attempting to read 'rock', which is not a valid material file\n", false,
            false),
        Member<CFileReader_AudioSamplePlayer, CResourceObject_AudioSamplePlayer>(
            "sfx", Class_CResourceObject_AudioSamplePlayer, Class_CNameProbe_CResourceObject_AudioSamplePlayer,
            "CResourceObject_Material",
            "Warning: CFileReader_AudioSamplePlayer attempting to read 'rock', which is not a valid audio player "
            "file\n",
            false, false),
    };
}

// For the "mat" row and the stem "good" this gives "resources/set/good.mat", whose resource name
// is "set/good.mat". The checks on names below rely on that folder.
std::string Path(const SMember& member, const char* stem)
{
    return std::string("resources/set/") + stem + "." + member.Extension;
}
} // namespace

TEST(XmlObjectFiles, EachReaderMakesItsResourceAndRefusesOtherFilesWithItsOwnLines)
{
    // Comes before the folder below: the first call makes a temporary working folder of its own
    // and drops it again, so the two do not overlap.
    DefaultReaders();
    CTempWorkingFolder folder;
    for (const SMember& member : Members())
    {
        SCOPED_TRACE(member.Extension);
        const std::unique_ptr<CFileReader> reader(member.MakeReader());
        const std::string className = member.ResourceClass->GetName().c_str();
        // Shared by the reads below. ReadCapturing assigns to it and does not append, so each
        // check sees only the output of the read just before it.
        std::string log;

        // The root tag in any letter case; the resource name is the path after "/resources/".
        folder.WriteFile(Path(member, "good"), "<OBJECT class=\"" + className + "\" name=\"Good\"/>");
        std::unique_ptr<CResourceObject> read(ReadCapturing(*reader, Path(member, "good"), &log));
        ASSERT_NE(read, nullptr) << log;
        // The addresses of the class records are compared, so this asks for exactly the member's
        // class.
        EXPECT_EQ(&read->GetClass(), member.ResourceClass);
        EXPECT_EQ(read->GetResourceName(), CString(("set/good." + std::string(member.Extension)).c_str()));
        EXPECT_TRUE(reader->CanOutputClass(read->GetClass()));

        // A derived class passes; ptx is read before it is named, the others are named first.
        folder.WriteFile(Path(member, "probe"),
                         "<object class=\"" + std::string(member.Probe->GetName().c_str()) + "\"/>");
        // A marker that no reader would set. It tells a probe whose ReadFromXML was not called
        // from one that was called while its name was still empty, which is the right result for
        // ptx.
        NameWhileReading = "unread";
        read.reset(ReadCapturing(*reader, Path(member, "probe")));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(&read->GetClass(), member.Probe);
        // For "mat" the probe must have seen "set/probe.mat", for "ptx" an empty string. The next
        // check shows that both end up with the full name.
        EXPECT_EQ(NameWhileReading, member.NameAfterReading ? "" : "set/probe." + std::string(member.Extension));
        EXPECT_EQ(read->GetResourceName(), CString(("set/probe." + std::string(member.Extension)).c_str()));

        // No "class": the class manager's line for the empty name.
        folder.WriteFile(Path(member, "classless"), "<object name=\"x\"/>");
        // Without the attribute the class is looked up under an empty name. That fails in the
        // class manager, before any reader's own check of the kind, so the line is the same for
        // all members.
        EXPECT_EQ(ReadCapturing(*reader, Path(member, "classless"), &log), nullptr);
        EXPECT_EQ(log, "ERROR: CreateClassFromName(): '' not found.\n");

        // A registered class of the wrong kind: made, deleted, reported by the member's own line.
        folder.WriteFile(Path(member, "rock"), std::string("<object class=\"") + member.WrongClass + "\"/>");
        // Makes sure the class is registered. If it were not, the read would fail because the
        // class is unknown, and the refusal of a wrong kind would go untested.
        CClass* wrong = CClass::GetClassManager()->GetClassFromName(member.WrongClass);
        ASSERT_NE(wrong, nullptr);
        // Counted before the read because other objects of this class may already be alive. An
        // equal count afterwards shows that the refused object was deleted and not leaked.
        const size_t before = LiveObjectsOf(*wrong);
        EXPECT_EQ(ReadCapturing(*reader, Path(member, "rock"), &log), nullptr);
        EXPECT_EQ(log, member.WrongClassLine);
        EXPECT_EQ(LiveObjectsOf(*wrong), before);

        // A root other than "object": nothing, silently.
        folder.WriteFile(Path(member, "other"), "<thing class=\"" + className + "\"/>");
        // The class attribute is the right one here, so it is the root tag alone that makes the
        // reader give up.
        EXPECT_EQ(ReadCapturing(*reader, Path(member, "other"), &log), nullptr);
        EXPECT_EQ(log, "");

        // Not XML, and missing: only ptx reports, as a template would.
        folder.WriteFile(Path(member, "text"), "not xml at all");
        EXPECT_EQ(ReadCapturing(*reader, Path(member, "text"), &log), nullptr);
        const std::string templateLine = "XML TEMPLATE ERR: ";
        // The parser's own message stands between the prefix and this ending, so the two ends are
        // searched for separately and the middle is left open.
        const std::string textLine = " : " + Path(member, "text") + "\n";
        if (member.LogsParseErrors)
            EXPECT_TRUE(log.find(templateLine) != std::string::npos && log.find(textLine) != std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
        EXPECT_EQ(ReadCapturing(*reader, Path(member, "missing"), &log), nullptr);
        // Here the message is fixed and the whole log is compared. For ptx it reads "XML TEMPLATE
        // ERR: Non-existent file : resources/set/missing.ptx" and a line end.
        EXPECT_EQ(log, member.LogsParseErrors
                           ? "XML TEMPLATE ERR: Non-existent file : " + Path(member, "missing") + "\n"
                           : std::string());
    }
}

TEST(XmlObjectFiles, WritersMakeFoldersAndWriteTheRootObjectThatReadsBack)
{
    DefaultReaders();
    CTempWorkingFolder folder;
    // A file in the place of a folder, so that writing below "blocked" has to fail.
    folder.WriteFile("blocked", "a file, not a folder");
    for (const SMember& member : Members())
    {
        SCOPED_TRACE(member.Extension);
        // Made by name, the way a reader makes it. The static cast is right because the name comes
        // from the row's resource class; a null result stays null through the cast and stops the
        // test at the next check.
        CSmartPointer<CResourceObject> resource(
            static_cast<CResourceObject*>(CClass::GetClassManager()->CreateClassFromName(member.ResourceClass->GetName())));
        ASSERT_TRUE(resource);
        // Sets the object name, which is written into the file as content. The resource name is
        // another matter: it comes from the path when the file is read.
        resource->SetName(CIndexedString(CString("Written"), CIndexedString::NoNumber));
        // Neither "new" nor "deeper" exists on the first pass, so the writer must create the
        // folders itself.
        const std::string path = std::string("resources/new/deeper/w.") + member.Extension;
        ASSERT_TRUE(member.Write(CFile(path.c_str()), *resource));
        const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(folder.Path() + "/" + path);
        const std::string text(bytes.begin(), bytes.end());
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: nothing may stand before the root object, and "class" must be its first
        // attribute.
        EXPECT_EQ(text.rfind("<object class=\"" + std::string(member.ResourceClass->GetName().c_str()) + "\"", 0), 0u)
            << text;
        const std::string rootTag = text.substr(0, text.find('>'));
        // In "<object class=" the attribute begins at index 8. A search from 9 skips it and finds
        // only a second one, which would make the root tag malformed XML.
        EXPECT_EQ(rootTag.find("class=", 9), std::string::npos) << rootTag;

        const std::unique_ptr<CFileReader> reader(member.MakeReader());
        std::string log;
        // Reads back with a new reader, so nothing kept from the writing can help it.
        std::unique_ptr<CResourceObject> back(ReadCapturing(*reader, path, &log));
        ASSERT_NE(back, nullptr) << log;
        EXPECT_EQ(&back->GetClass(), member.ResourceClass);
        // A terrain material reads and writes only its own children, not the object's name.
        if (member.ResourceClass == &Class_CResourceObject_TerrainMaterial)
            EXPECT_STRNE(back->GetName().GetString().c_str(), "Written");
        else
            EXPECT_STREQ(back->GetName().GetString().c_str(), "Written");

        const std::string blocked = std::string("blocked/w.") + member.Extension;
        // The failure must be returned to the caller, and no partial file may be left behind.
        EXPECT_FALSE(member.Write(CFile(blocked.c_str()), *resource));
        EXPECT_FALSE(CFile(blocked.c_str()).Exists());
    }
}

TEST(XmlObjectFiles, ResourcesWithAFormatWriteThemselvesAndTheOthersDoNot)
{
    DefaultReaders();
    CTempWorkingFolder folder;
    CSmartPointer<CResourceObject_TerrainMaterial> terrain = new CResourceObject_TerrainMaterial(CString("t"));
    CSmartPointer<CResourceObject_ParticleSystem> particles = new CResourceObject_ParticleSystem(CString("p"));
    CSmartPointer<CResourceObject_PhysicsMaterial> physics = new CResourceObject_PhysicsMaterial(CString("m"));
    CSmartPointer<CResourceObject_AudioSamplePlayer> player = new CResourceObject_AudioSamplePlayer(CString("s"));
    CSmartPointer<CUIMaterial> ui = new CUIMaterial();
    // These calls go through the resource's own WriteToFile and not through a reader's static
    // WriteFile, so what a class can do here may differ from what its reader can do.
    EXPECT_TRUE(terrain->WriteToFile(CFile("resources/w/t.tmat")));
    EXPECT_TRUE(particles->WriteToFile(CFile("resources/w/p.ptx")));
    EXPECT_TRUE(ui->WriteToFile(CFile("resources/w/u.mat")));
    // Physics materials and sample players return false here, although the test above writes both
    // formats through WriteFile of their readers. Code that saves any resource by WriteToFile has
    // to check the result.
    EXPECT_FALSE(physics->WriteToFile(CFile("resources/w/m.pmat")));
    EXPECT_FALSE(player->WriteToFile(CFile("resources/w/s.sfx")));
    EXPECT_FALSE(CFile("resources/w/m.pmat").Exists());
    EXPECT_FALSE(CFile("resources/w/s.sfx").Exists());

    // The UI material comes back as one through the material reader.
    CFileReader_Material reader;
    std::unique_ptr<CResourceObject> back(ReadCapturing(reader, "resources/w/u.mat"));
    ASSERT_NE(back, nullptr);
    // The file keeps the class of the object that was written, so the UI material does not come
    // back as a plain material.
    EXPECT_EQ(&back->GetClass(), &Class_CUIMaterial);

    // Exporting picks the material reader by its write extension, which writes nothing through that road.
    EXPECT_FALSE(CResourceObject::ResourceManager.ExportResource(ui.Get(), CFile("resources/w/x.mat")));
    EXPECT_FALSE(CFile("resources/w/x.mat").Exists());
    // The same path is written directly after the refused export. This shows that the export did
    // not fail because of the path.
    EXPECT_TRUE(ui->WriteToFile(CFile("resources/w/x.mat")));
    EXPECT_TRUE(CFile("resources/w/x.mat").Exists());
}

TEST(XmlObjectFiles, MaterialFileOfTheUIClassOrOfAnotherKind)
{
    DefaultReaders();
    CTempWorkingFolder folder;
    // Upper-case root tag together with a class other than the plain material: the material reader
    // has to accept both at once.
    folder.WriteFile("resources/ui/panels/button.mat", "<OBJECT class=\"CUIMaterial\"/>");
    folder.WriteFile("resources/ui/panels/ground.v2.mat", "<object class=\"CResourceObject_TerrainMaterial\"/>");
    CFileReader_Material reader;
    std::string log;
    std::unique_ptr<CResourceObject> read(ReadCapturing(reader, "resources/ui/panels/button.mat", &log));
    ASSERT_NE(read, nullptr) << log;
    EXPECT_EQ(&read->GetClass(), &Class_CUIMaterial);
    // The warning names the file without its folders and everything from its first ".".
    EXPECT_EQ(ReadCapturing(reader, "resources/ui/panels/ground.v2.mat", &log), nullptr);
    // From "resources/ui/panels/ground.v2.mat" the line keeps only "ground": the folders go, and
    // so does ".v2.mat" and not just ".mat".
    EXPECT_EQ(log, "Warning: CFileReader_Material attempting to read 'ground', which is not a valid material file\n");
}

TEST(XmlObjectFiles, PeekingNamesTheClassAndCreatesNothing)
{
    DefaultReaders();
    CTempWorkingFolder folder;
    folder.WriteFile("resources/fx/sparks.ptx", "<object class=\"CResourceObject_ParticleSystem\"/>");
    // A particle system under the template extension: the answer comes from the class attribute,
    // not from the file's extension.
    folder.WriteFile("resources/fx/crate.obx", "<object class=\"CResourceObject_ParticleSystem\"/>");
    // Names a registered class under a root that is not "object", so peeking must give null in
    // spite of the good attribute.
    folder.WriteFile("resources/fx/odd.ptx", "<particles class=\"CResourceObject_ParticleSystem\"/>");
    // Taken before the first peek, so that the comparison at the end covers all four of them.
    const size_t before = LiveObjectsOf(Class_CResourceObject_ParticleSystem);
    EXPECT_EQ(CFileReader_ParticleSystem::PeekTemplateClass(CFile("resources/fx/sparks.ptx")),
              &Class_CResourceObject_ParticleSystem);
    EXPECT_EQ(CFileReader_ObjectTemplate::PeekTemplateClass(CFile("resources/fx/crate.obx")),
              &Class_CResourceObject_ParticleSystem);
    std::string log = CaptureStdoutOf([] {
        EXPECT_EQ(CFileReader_ParticleSystem::PeekTemplateClass(CFile("resources/fx/odd.ptx")), nullptr);
        EXPECT_EQ(CFileReader_ParticleSystem::PeekTemplateClass(CFile("resources/fx/missing.ptx")), nullptr);
    });
    // A peek that finds nothing is an ordinary answer, unlike a failed read of the same format.
    // Only the template error prefix is ruled out here; other output would pass.
    EXPECT_EQ(log.find("XML TEMPLATE ERR"), std::string::npos) << log;
    EXPECT_EQ(LiveObjectsOf(Class_CResourceObject_ParticleSystem), before);
}

TEST(XmlObjectFiles, ObjectTemplateHoldsAnObjectOfAnyRegisteredClass)
{
    DefaultReaders();
    CTempWorkingFolder folder;
    // A component is not a resource, so the reader cannot return it as one. It returns a
    // CResourceObject_ObjectTemplate with the component inside.
    folder.WriteFile("resources/templates/part.obx", "<object class=\"CObjectComponent_PlayerInput\" name=\"Part\"/>");
    CFileReader_ObjectTemplate reader;
    std::unique_ptr<CResourceObject> read(ReadCapturing(reader, "resources/templates/part.obx"));
    // Only a typed view of the object that "read" still owns. If the read failed, the cast of null
    // gives null and the next check stops the test.
    auto* objectTemplate = dynamic_cast<CResourceObject_ObjectTemplate*>(read.get());
    ASSERT_TRUE(objectTemplate && objectTemplate->TemplateObject);
    EXPECT_EQ(&objectTemplate->TemplateObject->GetClass(), &Class_CObjectComponent_PlayerInput);
}

TEST(XmlObjectFiles, AFileNamingItselfLoadsOnce)
{
    DefaultReaders();
    CTempWorkingFolder folder;
    // The object's template is the file it stands in, so resolving the attribute asks for a file
    // whose own load has not finished. Without a stop this would go round without end.
    folder.WriteFile("resources/templates/self.obx",
                     "<object class=\"CObjectComponent_PlayerInput\" template=\"resources/templates/self.obx\"/>");
    // Declared outside the lambda so that the loaded resource outlives the capture.
    CSmartPointer<CResourceObject> loaded;
    const std::string log = CaptureStdoutOf([&] {
        // Goes through the manager and not through a bare reader, as a load in the running program
        // would, with the default readers registered above.
        loaded = CResourceObject::ResourceManager.GetResource(CFile("resources/templates/self.obx"),
                                                              Class_CResourceObject_ObjectTemplate, true);
    });
    // The reference to itself is reported but does not spoil the load: the resource is still
    // returned, and the log carries the line about it.
    EXPECT_TRUE(loaded) << log;
    EXPECT_NE(log.find("names itself"), std::string::npos) << log;
}
