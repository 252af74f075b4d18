/*
 * Checks the file class against a real disk: listing folders, creating them, finding the working
 * and user data folders, asking for sizes and kinds, and opening files from a package or from
 * disk. Each test works in a temporary working folder of its own, builds the files it needs there
 * and compares full paths below that folder. What the code reports on standard output is captured
 * and compared as well, so the wording and order of those messages are part of what is tested. A
 * package has to be registered before a file in it can be opened.
 */
#include "framework/core/LogOutput.h"
#include "framework/io/File.h"
#include "framework/io/GameComponent_FileIOManager.h"
#include "framework/io/PackageManager.h"
#include "support/TempWorkingFolder.h"

#include "WadWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// Directory entries come in no defined order, so the names are sorted before they are compared
// with a fixed list.
std::vector<std::string> Names(const std::vector<CFile>& files)
{
    std::vector<std::string> names;
    for (const CFile& file : files)
        names.push_back(file.GetFullPathName().c_str());
    std::sort(names.begin(), names.end());
    return names;
}

class HostFileTest : public ::testing::Test
{
protected:
    CTempWorkingFolder Folder;
    // Initialised from Folder, which must therefore stay declared before it.
    const std::string Wd = Folder.Path();
};
}  // namespace

TEST_F(HostFileTest, Listing_MatchesExtensionsExactly)
{
    for (const char* name : {"a.xml", "b.XML", "c.b.xml", "d.txt", "noext", "sub/e.xml"})
        Folder.WriteFile(std::string("list/") + name, "x");
    const std::string list = Wd + "/list/";
    // The comparison is exact: b.XML fails on its case, and c.b.xml does not count as xml either,
    // so more than the part after the last dot matters.
    const std::vector<CString> xml = {"xml"};

    // The folder path with or without its trailing "/" lists the same paths, never with "//".
    for (const char* folder : {"list/", "list"})
    {
        SCOPED_TRACE(folder);
        std::vector<CFile> found;
        CFile(folder).GetFilesInDirectory(found, false, xml);
        EXPECT_EQ(Names(found), std::vector<std::string>({list + "a.xml"}));
    }

    std::vector<CFile> found;
    // An empty list of extensions matches nothing; it does not mean every file.
    CFile("list").GetFilesInDirectory(found, false, {});
    EXPECT_TRUE(found.empty());
    CFile("list").GetFilesInDirectory(found, false, {"txt", ""});
    EXPECT_EQ(Names(found), std::vector<std::string>({list + "d.txt", list + "noext", list + "sub"}));

    found.clear();
    // The walk goes down into sub although the folder itself does not match and is not listed.
    CFile("list").GetFilesInDirectory(found, true, xml);
    EXPECT_EQ(Names(found), std::vector<std::string>({list + "a.xml", list + "sub/e.xml"}));

    found.clear();
    CFile("list").GetAllFilesInDirectory(found, true);
    EXPECT_EQ(Names(found), std::vector<std::string>({list + "a.xml", list + "b.XML", list + "c.b.xml",
                                                      list + "d.txt", list + "noext", list + "sub",
                                                      list + "sub/e.xml"}));

    found.clear();
    // Neither a plain file nor a missing path is a folder to list, and both add nothing.
    CFile("list/a.xml").GetAllFilesInDirectory(found, true);
    CFile("missing").GetAllFilesInDirectory(found, true);
    EXPECT_TRUE(found.empty());
}

TEST_F(HostFileTest, Listing_UnreadableFolderIsLogged)
{
    Folder.WriteFile("locked/a.xml", "x");
    // No descriptor left for opendir (permissions would not stop root): the folder exists but cannot be opened.
    testing::internal::CaptureStdout();
    // Log once first: the sanitizers check the log's lock on its first use, and that check needs a descriptor.
    CLogOutput::OutputString(CString());
    // The system hands out the lowest free descriptor number, so this one tells how many are in
    // use below it. With 0 to 4 open it would be 5, and a limit of 5 then allows only 0 to 4,
    // leaving none for opendir. The capture above must already be running, since it needs a
    // descriptor too.
    const int lowestFree = open("/dev/null", O_RDONLY);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &previous), 0);
    // Copying the old limits keeps the hard limit as it was, so the soft one can be raised again
    // afterwards.
    rlimit exhausted = previous;
    exhausted.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &exhausted), 0);
    std::vector<CFile> found;
    CFile("locked").GetAllFilesInDirectory(found, false);
    // Has to come before the captured output is fetched, because that opens a file and would fail
    // under the lowered limit.
    setrlimit(RLIMIT_NOFILE, &previous);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error opening dir\n");
    EXPECT_TRUE(found.empty());
}

TEST_F(HostFileTest, Folders_CreateEveryMissingLevel)
{
    Folder.WriteFile("a/keep", "");
    testing::internal::CaptureStdout();
    // Only a exists, so two levels are missing. The doubled slash counts as one separator: the
    // messages name a/b and a/b/c and no empty level between them.
    CFile::CreateDirectory((Wd + "/a/b//c").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Creating folder " + Wd + "/a/b\nCreating folder " + Wd + "/a/b/c\n");
    EXPECT_TRUE(CFile("a/b/c").IsDirectory());
    struct stat info;
    ASSERT_EQ(stat((Wd + "/a/b/c").c_str(), &info), 0);
    // Only the owner's bits are compared, since the process's umask may take away those of the
    // group and others.
    EXPECT_EQ(info.st_mode & 0700, 0700u);

    testing::internal::CaptureStdout();
    CFile::CreateDirectory((Wd + "/a/b/c").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(HostFileTest, Folders_FailedCreationIsReported)
{
    Folder.WriteFile("plain", "a file, not a folder");
    testing::internal::CaptureStdout();
    // A plain file stands where a parent folder would be needed, so the system refuses. The
    // attempt is announced before the error is reported.
    CFile::CreateDirectory((Wd + "/plain/sub").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Creating folder " + Wd + "/plain/sub\nERROR: could not create folder " +
                                                          Wd + "/plain/sub: Not a directory\n");
    EXPECT_FALSE(CFile("plain/sub").IsDirectory());
}

TEST_F(HostFileTest, Folders_WorkingAndUserDataFolderOfItsOwn)
{
    EXPECT_EQ(std::string(CFile::GetWorkingDirectory().GetFullPathName().c_str()), Wd);
    EXPECT_EQ(CFile::GetWorkingDirectory().GetPathFormat(), CFile::PathFormat_Absolute);
    EXPECT_EQ(std::string(CFile::GetCookedResourceDirectory().c_str()), "resources");
    EXPECT_EQ(std::string(CFile::GetUserDataDirectory().GetFullPathName().c_str()), Folder.UserData());
    // The program's own folder below XDG_DATA_HOME when that is an absolute path, else below HOME's default data
    // folder, else in the working folder: never HOME itself. (The temporary folder restores both variables.)
    const struct
    {
        const char* DataHome;
        bool Home;
        std::string Expected;
    } cases[] = {{"/data/elsewhere", true, "/data/elsewhere/hollowpine"},
                 {"relative/data", true, Folder.UserData()},
                 {"", true, Folder.UserData()},
                 {"/data/elsewhere", false, "/data/elsewhere/hollowpine"},
                 {nullptr, false, Wd + "/hollowpine"}};
    for (const auto& entry : cases)
    {
        if (entry.DataHome)
            setenv("XDG_DATA_HOME", entry.DataHome, 1);
        else
            unsetenv("XDG_DATA_HOME");
        if (entry.Home)
            setenv("HOME", Folder.Home().c_str(), 1);
        else
            unsetenv("HOME");
        // The variables are read on every call and not remembered from the first, or the cases
        // after the first could not get their own answers.
        EXPECT_EQ(std::string(CFile::GetUserDataDirectory().GetFullPathName().c_str()), entry.Expected)
            << (entry.DataHome ? entry.DataHome : "(unset)") << (entry.Home ? " with HOME" : " without HOME");
    }
}

TEST_F(HostFileTest, Stat_SizesAndKinds)
{
    Folder.WriteFile("five.bin", "12345");
    EXPECT_EQ(CFile("five.bin").GetFileSize(), 5u);
    // A missing file also has size 0, so the size alone cannot tell it from an empty one.
    EXPECT_EQ(CFile("none.bin").GetFileSize(), 0u);
    EXPECT_TRUE(CFile("five.bin").InternalExists());
    EXPECT_FALSE(CFile("five.bin").IsDirectory());
    EXPECT_TRUE(CFile("").IsDirectory());
    EXPECT_EQ(CFile("five.bin").GetFileModifiedTime(), 0u);
    EXPECT_TRUE(WantsWrite("w+b"));
    EXPECT_FALSE(WantsWrite("rb"));
}

TEST_F(HostFileTest, Open_ReadsFromThePackageAndWritesToDisk)
{
    CWadWriter writer;
    writer.Add("packed.txt", "from the package", EWadEntryMode::Stored);
    Folder.WriteFile("host.wad", writer.Build());
    ASSERT_TRUE(CGameComponent_FileIOManager::RegisterPackageFile(CFile("host.wad"), false));

    const CFile packed("packed.txt");
    FILE* handle = nullptr;
    ASSERT_TRUE(packed.Open(&handle, CString("rb")));
    ASSERT_NE(packed.GetPackagedData(), nullptr);
    EXPECT_EQ(std::string(packed.GetPackagedData()->PackageFile->GetFullPathName().c_str()), Wd + "/host.wad");
    char text[32] = {};
    // Asks for 32 bytes and gets the 16 the entry holds. The rest of the array stays zero and ends
    // the string for the comparison below.
    EXPECT_EQ(packed.Read(text, 1, sizeof(text)), 16u);
    EXPECT_STREQ(text, "from the package");
    packed.Close();

    // Opening for writing bypasses the package although it holds this name: the packaged data is
    // gone and the handle is an ordinary file, created in the working folder.
    ASSERT_TRUE(packed.Open(&handle, CString("wb")));
    EXPECT_EQ(packed.GetPackagedData(), nullptr);
    EXPECT_EQ(std::fwrite("disk", 1, 4, handle), 4u);
    // Closing flushes the written bytes, which the check below then reads from disk.
    packed.Close();
    EXPECT_EQ(CTempWorkingFolder::ReadFile(Wd + "/packed.txt"), std::vector<uint8_t>({'d', 'i', 's', 'k'}));
}
