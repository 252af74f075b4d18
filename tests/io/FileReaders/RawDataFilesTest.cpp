// Script (.lua) and shader source (.glsl) files: taken and written back byte for byte, and the raw-data resource.

#include "framework/core/ClassManager.h"
#include "framework/core/ResourceObject_RawData.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader_LuaScript.h"
#include "framework/io/FileReaders/FileReader_RawData.h"
#include "io/FileReaders/ReaderTesting.h"
#include "support/TempWorkingFolder.h"
#include "support/CheckReports.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// One row for each format whose bytes are kept as they are, so that the Lua and raw-data readers
// go through the same checks. Supporting another such format takes a row here and a branch in
// BytesOf.
struct SByteFormat
{
    const char* Extension;
    // A plain function pointer, so the lambdas in the table cannot capture. The caller owns the
    // new reader; the tests put it in a unique_ptr.
    CFileReader* (*MakeReader)();
    // Compared by address with what GetClass() returns, so a derived class would not match.
    const CClass* ResourceClass;
};

const SByteFormat ByteFormats[] = {
    {"lua", [] { return static_cast<CFileReader*>(new CFileReader_LuaScript); }, &Class_CResourceObject_Script},
    {"glsl", [] { return static_cast<CFileReader*>(new CFileReader_RawData); }, &Class_CResourceObject_RawData},
};

// The two classes have no common accessor used here, so the type is tried by cast. A resource of
// neither class gives an empty vector, just like one without text; an emptiness check therefore
// proves nothing about the class.
std::vector<uint8_t> BytesOf(const CResourceObject& resource)
{
    const char* text = nullptr;
    int size = 0;
    if (const auto* script = dynamic_cast<const CResourceObject_Script*>(&resource))
    {
        text = script->GetText();
        size = static_cast<int>(script->GetSize());
    }
    else if (const auto* data = dynamic_cast<const CResourceObject_RawData*>(&resource))
    {
        text = data->GetText();
        size = data->GetSize();
    }
    // A resource without bytes may hold a null text, which must not be used to build a range.
    return text ? std::vector<uint8_t>(text, text + size) : std::vector<uint8_t>();
}

// No terminator is added, so the length has to travel beside the pointer. The array comes from
// new[] and is handed to SetText; nothing in these tests deletes it afterwards.
char* MakeText(const std::string& text)
{
    char* bytes = new char[text.size()];
    std::memcpy(bytes, text.data(), text.size());
    return bytes;
}

// The result is a bare pointer from new. Callers put it into a CSmartPointer at once.
CResourceObject_RawData* MakeRawData(const char* name, const std::string& text)
{
    auto* data = new CResourceObject_RawData(CString(name));
    data->SetText(MakeText(text), static_cast<int>(text.size()));
    return data;
}
} // namespace

TEST(RawDataFiles, BytesAreKeptAsTheyAreAndWrittenBackIdentical)
{
    CTempWorkingFolder folder;
    // A byte-order mark, CR LF, bytes above 127 and a zero byte.
    const std::vector<uint8_t> bytes = {0xEF, 0xBB, 0xBF, 'a', '=', '1', '\r', '\n', 0xE9, 0xFF, 0x00, 'x', '\r', '\n'};
    // Because "blocked" is a file, the folder part of "blocked/a.lua" cannot be created, which
    // makes the last write of each pass fail.
    folder.WriteFile("blocked", "a file, not a folder");
    for (const SByteFormat& format : ByteFormats)
    {
        SCOPED_TRACE(format.Extension);
        const std::unique_ptr<CFileReader> reader(format.MakeReader());
        const std::string path = std::string("resources/src/a.") + format.Extension;
        folder.WriteFile(path, bytes);
        std::unique_ptr<CResourceObject> read(ReadCapturing(*reader, path));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(&read->GetClass(), format.ResourceClass);
        EXPECT_STREQ(read->GetResourceName().c_str(), (std::string("src/a.") + format.Extension).c_str());
        // All 14 bytes must be there. The zero is at index 10, so a reader that measured its text
        // as a C string would stop after 10 bytes, and one that translated line ends would lose
        // the CR bytes.
        EXPECT_EQ(BytesOf(*read), bytes);

        // On the first pass neither "out" nor "deeper" exists, so WriteToFile has to create both
        // levels.
        const std::string written = std::string("resources/out/deeper/a.") + format.Extension;
        ASSERT_TRUE(read->WriteToFile(CFile(written.c_str())));
        EXPECT_EQ(CTempWorkingFolder::ReadFile(folder.Path() + "/" + written), bytes);
        EXPECT_FALSE(read->WriteToFile(CFile((std::string("blocked/a.") + format.Extension).c_str())));
    }
}

TEST(RawDataFiles, EmptyShortAndMissingFiles)
{
    CTempWorkingFolder folder;
    for (const SByteFormat& format : ByteFormats)
    {
        SCOPED_TRACE(format.Extension);
        const std::unique_ptr<CFileReader> reader(format.MakeReader());
        const std::string empty = std::string("resources/src/empty.") + format.Extension;
        folder.WriteFile(empty, std::string());
        std::unique_ptr<CResourceObject> read(ReadCapturing(*reader, empty));
        // An empty file is still a resource, only without bytes; null is kept for a file that
        // cannot be opened, as the missing one below shows.
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(BytesOf(*read).empty());

        // A folder opens but gives none of the bytes its size promises.
        const std::string shortRead = folder.Path() + "/resources/src/folder." + format.Extension;
        // mkdir gets the full path and the reader the relative one. Both name the same directory
        // because the temporary folder is the working folder.
        ASSERT_EQ(mkdir(shortRead.c_str(), 0755), 0);
        read.reset(ReadCapturing(*reader, "resources/src/folder." + std::string(format.Extension)));
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(BytesOf(*read).empty());

        EXPECT_EQ(ReadCapturing(*reader, std::string("resources/src/missing.") + format.Extension), nullptr);
    }
}

TEST(RawData, MadeByNameReportsAndIsEmpty)
{
    CObjectBase* made = nullptr;
    const std::string log = CaptureStdoutOf(
        [&] { made = CClass::GetClassManager()->CreateClassFromName(CString("CResourceObject_RawData")); });
    // The whole output is compared, so a second report would fail the test as well as a missing
    // one.
    EXPECT_EQ(WithoutCheckDetails(log), "Assert!\n");
    auto* data = dynamic_cast<CResourceObject_RawData*>(made);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetText(), nullptr);
    EXPECT_EQ(data->GetSize(), 0);
    EXPECT_STREQ(data->GetResourceName().c_str(), "");
    // The object name and the resource name are separate: the resource name is empty here, yet the
    // object still has a name other than the default one.
    EXPECT_NE(data->GetName(), CIndexedString());
    delete made;
}

TEST(RawData, CopiesAndAssignmentsTakeTheirOwnBytes)
{
    CSmartPointer<CResourceObject_RawData> source = MakeRawData("shaders/a.glsl", "void main() {}");
    // Copy construction takes the bytes but not the identity: the copy has no resource name and an
    // object name of its own.
    CResourceObject_RawData copy(*source);
    EXPECT_STREQ(copy.GetResourceName().c_str(), "");
    EXPECT_NE(copy.GetName(), source->GetName());
    ASSERT_EQ(copy.GetSize(), source->GetSize());
    // Different addresses with equal contents show that the text was duplicated and not shared
    // between the two objects.
    EXPECT_NE(copy.GetText(), source->GetText());
    EXPECT_EQ(BytesOf(copy), BytesOf(*source));

    CSmartPointer<CResourceObject_RawData> other = MakeRawData("shaders/b.glsl", "x");
    *other = *source;
    EXPECT_EQ(BytesOf(*other), BytesOf(*source));
    EXPECT_STREQ(other->GetResourceName().c_str(), "shaders/b.glsl");
    // BytesOf returns a copy, so this snapshot stays valid whatever the self-assignment does. An
    // operator that released its old text before copying would have nothing left to copy from.
    const std::vector<uint8_t> before = BytesOf(*other);
    *other = *other;
    EXPECT_EQ(BytesOf(*other), before);
    CResourceObject_RawData empty(CString("e"));
    *other = empty;
    EXPECT_EQ(other->GetText(), nullptr);
    EXPECT_EQ(other->GetSize(), 0);
}

TEST(RawDataFiles, ForceReloadTakesTheNewBytesAndKeepsThemWhenTheFileIsGone)
{
    CResourceManager& manager = DefaultReaders();
    for (const SByteFormat& format : ByteFormats)
    {
        SCOPED_TRACE(format.Extension);
        // Made anew for each format, and declared before the smart pointer so that the pointer is
        // released first and the folder last.
        CTempWorkingFolder folder;
        const std::string path = std::string("resources/src/r.") + format.Extension;
        folder.WriteFile(path, "first");
        CSmartPointer<CResourceObject> loaded;
        CaptureStdoutOf([&] { loaded = manager.GetResource(CFile(path.c_str()), *format.ResourceClass, true); });
        ASSERT_TRUE(loaded);
        const CIndexedString name = loaded->GetName();

        // The new text has 14 bytes against 5 before, so a reload that replaced the text but kept
        // the old size would show up.
        folder.WriteFile(path, "second, longer");
        CaptureStdoutOf([&] { loaded->ForceReload(); });
        EXPECT_EQ(BytesOf(*loaded), std::vector<uint8_t>({'s', 'e', 'c', 'o', 'n', 'd', ',', ' ', 'l', 'o', 'n', 'g',
                                                          'e', 'r'}));
        EXPECT_EQ(loaded->GetName(), name);
        EXPECT_STREQ(loaded->GetResourceName().c_str(), (std::string("src/r.") + format.Extension).c_str());
        // The manager still returns the very same object, so the reload happened in place and
        // pointers held elsewhere stay good.
        EXPECT_EQ(manager.GetRegisteredResource(loaded->GetResourceName(), *format.ResourceClass), loaded.Get());

        ASSERT_EQ(std::remove((folder.Path() + "/" + path).c_str()), 0);
        CaptureStdoutOf([&] { loaded->ForceReload(); });
        // 14 is the length of "second, longer": a reload that finds no file leaves the last good
        // bytes alone.
        EXPECT_EQ(BytesOf(*loaded).size(), 14u);
    }
}

TEST(ThreadRawData, ReadersSeeTheOldOrTheNewBytesWhileTheyAreReplaced)
{
    CSmartPointer<CResourceObject_RawData> data = MakeRawData("d", "aaaa");
    CSmartPointer<CResourceObject_RawData> longer = MakeRawData("l", "bbbbbbbb");
    std::atomic<bool> done(false);
    std::atomic<int> torn(0);
    std::thread reader([&] {
        while (!done.load())
        {
            // The lock has to span both getters and the copy. Otherwise the pointer to "aaaa"
            // could be paired with size 8, or the array could be replaced while it is being
            // copied.
            CThreadCriticalSection::CScopedLock hold(data->GetLock());
            const char* text = data->GetText();
            const int size = data->GetSize();
            const std::string seen(text, text + size);
            if (seen != "aaaa" && seen != "bbbbbbbb")
                ++torn;
        }
    });
    // The writing side takes no lock here, so the test holds only if assignment and SetText lock
    // the object themselves. The text changes length twice per pass, 400 replacements in all.
    for (int i = 0; i < 200; ++i)
    {
        *data = *longer;
        data->SetText(MakeText("aaaa"), 4);
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

TEST(ThreadFileReaders, ReadersRunOnTwoThreadsAtOnce)
{
    // Registration is finished on this thread before the second one starts asking the manager for
    // readers.
    DefaultReaders();
    CTempWorkingFolder folder;
    folder.WriteFile("resources/t/a.glsl", "void main() {}");
    folder.WriteFile("resources/t/a.lua", "print(1)");
    folder.WriteFile("resources/t/a.mat", "<object class=\"CResourceObject_Material\"/>");
    folder.WriteFile("resources/t/a.ptx", "<object class=\"CResourceObject_ParticleSystem\"/>");
    folder.WriteFile("resources/t/a.sfx", "<object class=\"CResourceObject_Material\"/>");
    const char* const paths[] = {"resources/t/a.glsl", "resources/t/a.lua", "resources/t/a.mat", "resources/t/a.ptx",
                                 "resources/t/a.sfx"};
    std::atomic<int> read(0);
    auto work = [&] {
        for (int round = 0; round < 20; ++round)
        {
            for (const char* path : paths)
            {
                const CFile file(path);
                // Both threads ask the shared manager, and the reader stays the manager's; only
                // the resource it makes is released here. Without a reader the resource is null
                // and is not counted.
                CFileReader* reader = CResourceObject::ResourceManager.GetCompatibleFileReader(file);
                std::unique_ptr<CResourceObject> resource(reader ? reader->ReadFile(file) : nullptr);
                if (resource)
                    ++read;
            }
        }
    };
    // One capture surrounds both threads because standard output belongs to the whole process. The
    // join is inside it so that the second thread has finished printing before the capture ends.
    CaptureStdoutOf([&] {
        std::thread other(work);
        work();
        other.join();
    });
    // Every file but the sample player that holds a material.
    EXPECT_EQ(read.load(), 2 * 20 * 4);
}
