// The resource manager on a manager of the test's own, with readers and resource classes of the test's own.

#include "framework/core/ResourceManager.h"

#include "framework/core/ObjectConverterBase.h"
#include "framework/core/ResourceObject.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Counts its OnUnregister calls per object, so that a test can tell one unregistration from two.
class CTestStone : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestStone(const CString& name) : CResourceObject(name) {}
    void OnUnregister() override { ++Unregistered; }
    int Unregistered = 0;
};
IMPLEMENT_OBJECT_CLASS_RECORD(CTestStone, &Class_CResourceObject, return new CTestStone(CString::EmptyString);)

// What a stone converts to.
class CTestStatue : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestStatue(const CString& name) : CResourceObject(name) {}
    // Passes on the stone's resource name and nothing else, so stone and statue end up under one
    // name and are told apart by class alone. The file source that the conversion test finds on a
    // statue does not come from here.
    explicit CTestStatue(const CTestStone& stone) : CResourceObject(stone.GetResourceName()) {}
};
IMPLEMENT_OBJECT_CLASS_RECORD(CTestStatue, &Class_CResourceObject, return new CTestStatue(CString::EmptyString);)

// Neither fits a stone nor converts to one.
class CTestPebble : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestPebble(const CString& name) : CResourceObject(name) {}
};
IMPLEMENT_OBJECT_CLASS_RECORD(CTestPebble, &Class_CResourceObject, return new CTestPebble(CString::EmptyString);)

namespace
{
// One counter for every stone reader in the process. The fixture's constructor sets it back to 0,
// which is what lets tests compare it with absolute numbers.
std::atomic<int> StonesRead{0};

// Reads ".stone" files as stones; with a wrong declaration it claims to make pebbles.
class CTestStoneReader : public CFileReader
{
public:
    // The declared output class and what ReadFile makes are independent: with declareStone false
    // the reader announces pebbles and still returns stones, the mismatch that the
    // undeclared-class test needs.
    explicit CTestStoneReader(bool declareStone = true, const char* extension = "stone")
    {
        AddSupportedReadFormat(extension);
        AddOutputClass(declareStone ? Class_CTestStone : Class_CTestPebble);
    }
    // Ignores the file's content and returns a new stone under a fixed name. A direct LoadResource
    // leaves that name in place, while a stone got through GetResource carries the name derived
    // from its file, such as rocks/big.stone.
    CResourceObject* ReadFile(const CFile&) const override
    {
        ++StonesRead;
        return new CTestStone(CString("named by the reader"));
    }
};

std::atomic<int> BrokenRead{0};

// Reads nothing from ".broken" files, as a reader does from a damaged file.
class CTestBrokenReader : public CFileReader
{
public:
    CTestBrokenReader()
    {
        AddSupportedReadFormat("broken");
        AddOutputClass(Class_CTestStone);
    }
    CResourceObject* ReadFile(const CFile&) const override
    {
        ++BrokenRead;
        return nullptr;
    }
};

class CTestStoneWriter : public CTestStoneReader
{
public:
    CTestStoneWriter() { AddSupportedWriteFormat("stone"); }
    bool WriteFile(CResourceObject* resource, const CFile&) const override
    {
        Written = resource;
        return true;
    }
    mutable CResourceObject* Written = nullptr;
};

class ResourceManagerTest : public testing::Test
{
protected:
    ResourceManagerTest()
    {
        Manager.RegisterFileReader(*new CTestStoneReader());
        Manager.RegisterResourceConverter(*new CObjectConverter_Simple<CTestStone, CTestStatue>(Class_CTestStone,
                                                                                              Class_CTestStatue));
        Folder.WriteFile("resources/rocks/big.stone", "x");
        Folder.WriteFile("resources/rocks/cracked.broken", "x");
        StonesRead = 0;
        BrokenRead = 0;
    }

    // The smart pointer makes the caller an owner. Where a test drops the result within the same
    // statement and nobody else holds the resource, it is deleted there, so a test that compares
    // two lookups keeps the first result in a variable.
    CSmartPointer<CResourceObject> Get(const char* path, const CClass& required)
    {
        return CSmartPointer<CResourceObject>(Manager.GetResource(CFile(path), required, true));
    }

    // Declared before Manager, so it is built first and destroyed last: the working folder still
    // exists while the manager goes.
    CTempWorkingFolder Folder;
    CResourceManager Manager;
};
} // namespace

TEST(ResourceName, TakenAfterTheFirstResourcesFolderInAnyCase)
{
    // Where the folder name occurs twice the first one counts: /d/resources/a/resources/b.png
    // gives a/resources/b.png. A path without it is returned whole, and one that ends with it
    // gives an empty name.
    struct Case
    {
        const char* Path;
        const char* Name;
    };
    const Case cases[] = {
        {"/app/native/resources/textures/rock.tga", "textures/rock.tga"},
        {"/data/Resources/Fonts/Big.abc", "Fonts/Big.abc"},
        {"/data/RESOURCES/x.png", "x.png"},
        {"/d/resources/a/resources/b.png", "a/resources/b.png"},
        {"/tmp/rock.tga", "/tmp/rock.tga"},
        {"/d/resources/", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CResourceObject::GetResourceNameForFile(CFile(c.Path)).c_str(), c.Name) << c.Path;
    // A relative path comes out in lower case, Textures/Rock.TGA as textures/rock.tga, whereas the
    // absolute paths above keep their letters.
    CTempWorkingFolder folder;
    EXPECT_STREQ(CResourceObject::GetResourceNameForFile(CFile("Resources/Textures/Rock.TGA")).c_str(),
                 "textures/rock.tga");
}

TEST(ResourceObject, CopyKeepsNameFileAndTimeUnderANewObjectName)
{
    CTestStone stone(CString("rocks/a.stone"));
    stone.SetFileSource(CFile("/nowhere/a.stone"));
    CTestStone copy(stone);
    EXPECT_EQ(copy.GetResourceName(), stone.GetResourceName());
    EXPECT_EQ(copy.GetFileSource().GetFullPathName(), stone.GetFileSource().GetFullPathName());
    EXPECT_EQ(copy.GetFileModifiedTime(), stone.GetFileModifiedTime());
    // Resource names may repeat between a stone and its copy, but object names may not, so the
    // copy has to get a new one.
    EXPECT_NE(copy.GetName(), stone.GetName());
    EXPECT_FALSE(CTestStone(CString("no file")).NeedsReload());
    SetResourceName(nullptr, "ignored");
}

// The first lookup loads the file and the later ones are served from the registry, whatever way
// the path is spelt. Keeping first alive matters: with no owner left the stone would be deleted
// and the next lookup would read the file again.
TEST_F(ResourceManagerTest, GetResource_OneObjectForOneFileWhateverTheLetterCase)
{
    const std::string log = CaptureStdoutOf([this] {
        CSmartPointer<CResourceObject> first = Get("resources/rocks/big.stone", Class_CTestStone);
        ASSERT_TRUE(first);
        EXPECT_STREQ(first->GetResourceName().c_str(), "rocks/big.stone");
        EXPECT_EQ(Get("RESOURCES/Rocks/BIG.stone", Class_CTestStone).Get(), first.Get());
        // An absolute path keeps its case, which no file on disk has; the registered name still matches.
        const std::string upper = Folder.Path() + "/RESOURCES/ROCKS/Big.STONE";
        EXPECT_EQ(Get(upper.c_str(), Class_CTestStone).Get(), first.Get());
        EXPECT_EQ(Get("resources/rocks/big.stone", Class_CResourceObject).Get(), first.Get());
    });
    EXPECT_EQ(StonesRead, 1);
    EXPECT_NE(log.find("CResourceManager::LoadResource : resources/rocks/big.stone\n"), std::string::npos) << log;
}

TEST_F(ResourceManagerTest, GetResource_MissingFileOrUnknownExtensionGivesNullAndALogLine)
{
    const std::string missing = CaptureStdoutOf([this] { EXPECT_FALSE(Get("resources/rocks/none.stone", Class_CTestStone)); });
    EXPECT_EQ(missing, "WARNING: CResourceManager::LoadResource() '" + Folder.Path() +
                           "/resources/rocks/none.stone' doesn't exist\n");
    Folder.WriteFile("resources/rocks/big.svg", "x");
    // Ends in .stone and still finds no reader, so more than the text after the last dot is
    // matched against the readers' extensions.
    Folder.WriteFile("resources/rocks/big.old.stone", "x");
    for (const char* path : {"resources/rocks/big.svg", "resources/rocks/big.old.stone"})
    {
        const std::string log = CaptureStdoutOf([this, path] { EXPECT_FALSE(Get(path, Class_CTestStone)); });
        EXPECT_EQ(log, "WARNING: no file reader for " + Folder.Path() + "/" + path + "\n");
    }
    EXPECT_EQ(StonesRead, 0);
}

// A damaged file is read, and reported, once however often it is asked for; changed, or once the registry is
// emptied, it is read again.
TEST_F(ResourceManagerTest, LoadResource_AFileItsReaderGaveNothingForIsNotReadAgainUntilItChanges)
{
    Manager.RegisterFileReader(*new CTestBrokenReader());
    // The first of the four asks logs its load and calls the reader; the other three return null
    // from the remembered failure, without a log line.
    std::string log = CaptureStdoutOf([this] {
        for (int ask = 0; ask < 4; ++ask)
            EXPECT_FALSE(Get("resources/rocks/cracked.broken", Class_CTestStone));
    });
    EXPECT_EQ(BrokenRead, 1);
    EXPECT_EQ(log, "CResourceManager::LoadResource : resources/rocks/cracked.broken\n");

    Folder.WriteFile("resources/rocks/cracked.broken", "xy");
    CaptureStdoutOf([this] { EXPECT_FALSE(Get("resources/rocks/cracked.broken", Class_CTestStone)); });
    EXPECT_EQ(BrokenRead, 2);
    CaptureStdoutOf([this] {
        Manager.DeleteResources();
        EXPECT_FALSE(Get("resources/rocks/cracked.broken", Class_CTestStone));
    });
    EXPECT_EQ(BrokenRead, 3);
}

class ThreadResourceManagerTest : public ResourceManagerTest
{
protected:
    // The base constructor has already made cracked.broken and zeroed the counters. Registering
    // the reader here, before a test starts its thread, keeps registration out of the race being
    // tested.
    ThreadResourceManagerTest() { Manager.RegisterFileReader(*new CTestBrokenReader()); }
};

TEST_F(ThreadResourceManagerTest, FailedReadsAreRememberedUnderTheLock)
{
    auto ask = [this] {
        for (int i = 0; i < 50; ++i)
            Manager.GetResource(CFile("resources/rocks/cracked.broken"), Class_CTestStone, true);
    };
    // The second thread is joined inside the capture, so all its output is caught and the counter
    // is final before it is compared. The hundred asks may cause one read or two, depending on
    // whether both threads start before the first failure is noted.
    CaptureStdoutOf([&] {
        std::thread other(ask);
        ask();
        other.join();
    });
    // Both threads may read it before either has recorded the failure, never more.
    EXPECT_LE(BrokenRead, 2);
}

// A lookup on another thread (a level loading) never meets a resource half deleted by its last owner's release.
TEST_F(ThreadResourceManagerTest, ALookupMeetsAResourceWhoseLastOwnerLetsGoOnlyWholeOrGone)
{
    std::atomic<bool> done{false};
    // The lookup reads each listed resource's class and name under the registry's lock.
    std::thread reader([&] {
        while (!done.load())
            Manager.GetRegisteredResource("rocks/x.stone", Class_CTestStone);
    });
    // Each round registers a stone and drops its only owner at the closing brace, so 2000
    // deletions run against the lookups. The reader thread must not use the pointer it gets,
    // because the stone can be deleted as soon as the lookup returns.
    for (int i = 0; i < 2000; ++i)
    {
        CSmartPointer<CTestStone> stone(new CTestStone(CString("rocks/x.stone")));
        Manager.RegisterResource(*stone);
    }
    done = true;
    reader.join();
    EXPECT_EQ(Manager.GetRegisteredResource("rocks/x.stone", Class_CTestStone), nullptr);
}

TEST(ResourceManager, AResourceReleasedAfterItsManagerIsGoneTouchesNothingOfIt)
{
    CSmartPointer<CResourceObject> stone(new CTestStone(CString("rocks/x.stone")));
    auto manager = std::make_unique<CResourceManager>();
    manager->RegisterResource(*stone);
    manager.reset();
    CWeakPointer<CResourceObject> watcher(stone.Get());
    stone = nullptr;
    EXPECT_FALSE(watcher);
}

TEST_F(ResourceManagerTest, GetResource_ConvertsToTheRequiredClassAndRegistersTheResult)
{
    CSmartPointer<CResourceObject> statue;
    // Reads the file as a stone and converts that with the registered converter, since no reader
    // declares statues. Both objects are registered under rocks/big.stone.
    CaptureStdoutOf([&] { statue = Get("resources/rocks/big.stone", Class_CTestStatue); });
    ASSERT_TRUE(statue);
    EXPECT_EQ(&statue->GetClass(), &Class_CTestStatue);
    EXPECT_STREQ(statue->GetResourceName().c_str(), "rocks/big.stone");
    EXPECT_EQ(statue->GetFileSource().GetFullPathName(), CFile("resources/rocks/big.stone").GetFullPathName());
    // The stone it came from stays registered while it lives; nothing holds it here, so hold it now.
    std::vector<CResourceObject*> stones;
    Manager.GetRegisteredResources(stones, "rocks/big.stone", Class_CTestStone);
    ASSERT_EQ(stones.size(), 1u);
    // From here on the test owns the stone, so the lookups below cannot delete it when their
    // temporary results end.
    CSmartPointer<CResourceObject> stone(stones[0]);
    EXPECT_EQ(Get("resources/rocks/big.stone", Class_CTestStatue).Get(), statue.Get());
    EXPECT_EQ(Get("resources/rocks/big.stone", Class_CTestStone).Get(), stone.Get());
    EXPECT_EQ(StonesRead, 1);
    std::vector<CResourceObject*> all;
    EXPECT_EQ(Manager.GetResourcesOfType(all, Class_CResourceObject), 2);
}

TEST_F(ResourceManagerTest, GetResource_SameNameOfAnotherClassBlocksLoading)
{
    // The pebble takes the name but neither is a stone nor converts to one. GetResource then gives
    // null without trying the file, as the empty log and the count of 0 show.
    CSmartPointer<CResourceObject> pebble(new CTestPebble(CString("rocks/big.stone")));
    Manager.RegisterResource(*pebble);
    const std::string log = CaptureStdoutOf([this] { EXPECT_FALSE(Get("resources/rocks/big.stone", Class_CTestStone)); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(StonesRead, 0);
}

TEST_F(ResourceManagerTest, LoadResource_UndeclaredClassIsReportedAndStillReturned)
{
    CResourceManager manager;
    manager.RegisterFileReader(*new CTestStoneReader(false));
    std::unique_ptr<CResourceObject> loaded;
    const std::string log =
        CaptureStdoutOf([&] { loaded.reset(manager.LoadResource(CFile("resources/rocks/big.stone"))); });
    ASSERT_TRUE(loaded);
    EXPECT_STREQ(loaded->GetResourceName().c_str(), "named by the reader");
    EXPECT_NE(log.find("Filereader produced unexpected resource type"), std::string::npos) << log;
}

TEST_F(ResourceManagerTest, RegisterResource_OnceUnnamedGetsAWarningNameAndFreedSlotsAreReused)
{
    CSmartPointer<CResourceObject> a(new CTestStone(CString("a")));
    CSmartPointer<CResourceObject> b(new CTestStone(CString("b")));
    Manager.RegisterResource(*a);
    Manager.RegisterResource(*a);
    Manager.RegisterResource(*b);
    std::vector<CResourceObject*> found;
    EXPECT_EQ(Manager.GetResourcesOfType(found, Class_CTestStone), 2);

    // Deletes a and leaves a gap in front of b. The next registration fills it, which is why
    // unnamed comes before b in the list further down.
    a = nullptr;
    CSmartPointer<CResourceObject> unnamed(new CTestStone(CString::EmptyString));
    unnamed->SetFileSource(CFile("/nowhere/c.stone"));
    const std::string log = CaptureStdoutOf([&] { Manager.RegisterResource(*unnamed); });
    EXPECT_NE(log.find("Resource from file '/nowhere/c.stone' has no name!"), std::string::npos) << log;
    EXPECT_STREQ(unnamed->GetResourceName().c_str(), "WARNING: Un-named resource from : /nowhere/c.stone");
    // The list still holds the pointer to the deleted a and must be emptied before it is used
    // again.
    found.clear();
    Manager.GetResourcesOfType(found, Class_CTestStone);
    // The freed first slot is taken before the registry grows.
    EXPECT_EQ(found, (std::vector<CResourceObject*>{unnamed.Get(), b.Get()}));
}

TEST_F(ResourceManagerTest, UnregisterCallsOnUnregisterAndLeavesTheResourceAlive)
{
    CSmartPointer<CTestStone> stone(new CTestStone(CString("rocks/x.stone")));
    Manager.RegisterResource(*stone);
    Manager.UnregisterResource(*stone);
    // A repeated call must find nothing to do, or OnUnregister would run twice and the count would
    // be 2.
    Manager.UnregisterResource(*stone);
    EXPECT_EQ(stone->Unregistered, 1);
    EXPECT_EQ(Manager.GetRegisteredResource("rocks/x.stone", Class_CTestStone), nullptr);
}

TEST_F(ResourceManagerTest, DeleteResources_DeletesLiveResourcesAndHoldersReadNull)
{
    CSmartPointer<CResourceObject> held;
    CaptureStdoutOf([&] { held = Get("resources/rocks/big.stone", Class_CTestStone); });
    CWeakPointer<CResourceObject> watcher(held.Get());
    ASSERT_TRUE(held);
    // Deletes resources even while owners remain. The smart and weak pointers turn null instead of
    // dangling, so a holder has to test its pointer after such a call.
    Manager.DeleteResources();
    EXPECT_FALSE(held);
    EXPECT_FALSE(watcher);
    std::vector<CResourceObject*> found;
    EXPECT_EQ(Manager.GetResourcesOfType(found, Class_CResourceObject), 0);
}

TEST_F(ResourceManagerTest, ReloadAllChangedResources_WithNothingNewerOnlyLogs)
{
    CSmartPointer<CResourceObject> held;
    CaptureStdoutOf([&] { held = Get("resources/rocks/big.stone", Class_CTestStone); });
    EXPECT_EQ(CaptureStdoutOf([this] { Manager.ReloadAllChangedResources(); }), "Not reimporting unchanged files\n");
}

TEST_F(ResourceManagerTest, ReadersWritersAndWhatAFileCanProduce)
{
    auto* writer = new CTestStoneWriter();
    Manager.RegisterFileReader(*writer);
    // The second registration of the same writer is ignored; the two listed extensions are those
    // of the fixture's reader and of the writer.
    Manager.RegisterFileReader(*writer);
    std::vector<CString> extensions;
    Manager.GetRegisteredFileExtensions(extensions);
    // Two readers of one extension list it twice; the first registered still reads it.
    ASSERT_EQ(extensions.size(), 2u);
    EXPECT_STREQ(extensions[1].c_str(), "stone");
    EXPECT_NE(Manager.GetCompatibleFileReader(CFile("x.STONE")), writer);
    EXPECT_EQ(Manager.GetCompatibleFileWriter(CFile("x.Stone")), writer);
    EXPECT_EQ(Manager.GetCompatibleFileReader(CFile("x.pebble")), nullptr);

    // None of these files exist: the answer comes from the extension, the classes its reader
    // declares and the converters that start from those classes. A statue is possible by way of a
    // stone, a pebble is not.
    EXPECT_TRUE(Manager.CanProduceResourceFromFile(Class_CTestStone, CFile("x.stone")));
    EXPECT_TRUE(Manager.CanProduceResourceFromFile(Class_CTestStatue, CFile("x.stone")));
    EXPECT_FALSE(Manager.CanProduceResourceFromFile(Class_CTestPebble, CFile("x.stone")));
    EXPECT_FALSE(Manager.CanProduceResourceFromFile(Class_CTestStone, CFile("x.pebble")));

    CTestStone stone(CString("s"));
    EXPECT_TRUE(Manager.ExportResource(&stone, CFile("out.stone")));
    EXPECT_EQ(writer->Written, &stone);
    EXPECT_FALSE(Manager.ExportResource(&stone, CFile("out.pebble")));
}
