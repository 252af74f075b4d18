/*
 * Checks CFile against real files in a temporary working folder, from the text of a path to the
 * bytes behind it. The path tests feed tables of inputs through construction, joining and
 * splitting, and compare the stored text, because the spelling decides which format, and so which
 * kind of access, a path gets. The later tests follow the open state through opening, reading,
 * caching in memory, assigning and closing, and the last two do so over HTTP with a local server.
 * The game directory is static state shared by the whole process, so a test that needs one sets it
 * for its own scope.
 */
#include "framework/io/File.h"
#include "support/LocalHttpServer.h"
#include "support/TempWorkingFolder.h"
#include "support/CheckReports.h"
#include "support/CStringText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A file whose stored path is exactly the text (the empty path takes a part unchanged).
CFile Raw(const char* path) { return CFile() + path; }

class FileTest : public ::testing::Test
{
protected:
    // Relative paths resolve against this folder, which is why the expected results below start
    // with its path.
    CTempWorkingFolder Folder;
    // Must stay declared after Folder: members are initialised in declaration order, and this one
    // reads the path from it.
    const std::string Wd = Folder.Path();
};

// Sets the game directory for one scope. The destructor sets an empty path rather than the
// previous one, so scopes must not be nested. It also runs when an ASSERT leaves the test early,
// which keeps the folder from leaking into the next test.
struct SGameFolder
{
    explicit SGameFolder(const char* folder) { CFile::SetGameDirectory(CFile(folder)); }
    ~SGameFolder() { CFile::SetGameDirectory(CFile("")); }
};
}  // namespace

// The first characters choose the format: a slash of either kind is absolute, "~" is the game
// folder, lower-case "http:" with something after it is a web path, and the rest is relative.
// Relative and game paths are put in lower case, while absolute and web paths keep their letters.
TEST_F(FileTest, PathForms_ChooseFormatAndNormalise)
{
    // The folder ends in a slash, so "~" alone also expands to a path with a slash at its end.
    SGameFolder game("resources/hollowpinestorm/");
    struct SCase
    {
        const char* Text;
        CFile::EPathFormat Format;
        std::string Path;
    };
    const SCase cases[] = {
        {"", CFile::PathFormat_Relative, Wd},
        {"Textures\\Car.PNG", CFile::PathFormat_Relative, Wd + "/textures/car.png"},
        {"/Data\\X.bin", CFile::PathFormat_Absolute, "/Data/X.bin"},
        {"\\x", CFile::PathFormat_Absolute, "/x"},
        {"~", CFile::PathFormat_Game, Wd + "/resources/hollowpinestorm/"},
        {"~/levels/Track1.xml", CFile::PathFormat_Game, Wd + "/resources/hollowpinestorm/levels/track1.xml"},
        {"http:x", CFile::PathFormat_Http, "http:x"},
        {"http://Host/A.txt", CFile::PathFormat_Http, "http://Host/A.txt"},
        {"http:", CFile::PathFormat_Relative, Wd + "/http:"},
        {"HTTP://host/X", CFile::PathFormat_Relative, Wd + "/http://host/x"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Text);
        const CFile file(c.Text);
        // The static check on the raw text and the format stored by the constructor have to agree.
        EXPECT_EQ(CFile::DeterminePathFormat(c.Text), c.Format);
        EXPECT_EQ(file.GetPathFormat(), c.Format);
        EXPECT_EQ(Str(file.GetFullPathName()), c.Path);
    }
    // A leading backslash counts as absolute even before it is turned into a slash.
    EXPECT_TRUE(CFile::IsPathAbsolute("\\a"));
    EXPECT_FALSE(CFile::IsPathAbsolute(""));
}

// Joining leaves exactly one slash between the sides, whether both, one or neither brought one,
// and puts the added part in lower case. An empty left side adds no slash and keeps the letters,
// which Raw relies on. An empty right side changes nothing, so "a" does not become "a/".
TEST_F(FileTest, PathForms_AppendOneComponent)
{
    EXPECT_EQ(Str((Raw("/a/") + "/Sub").GetFullPathName()), "/a/sub");
    EXPECT_EQ(Str((Raw("/a") + "/Sub").GetFullPathName()), "/a/sub");
    EXPECT_EQ(Str((Raw("a") + "B").GetFullPathName()), "a/b");
    EXPECT_EQ(Str((Raw("a/") + "B").GetFullPathName()), "a/b");
    EXPECT_EQ(Str((CFile() + "Mixed").GetFullPathName()), "Mixed");
    EXPECT_EQ(Str((Raw("a") + "").GetFullPathName()), "a");
    // The result keeps the format of the left side.
    EXPECT_EQ((CFile("~") + "x").GetPathFormat(), CFile::PathFormat_Game);
}

// The working folder is cut from the front of the path. The flag decides whether a game path keeps
// its "~" or shows the real folder. It does not work backwards: a relative path that happens to
// lie in the game folder is not shortened to "~".
TEST_F(FileTest, PathForms_RelativeNames)
{
    SGameFolder game("resources/hollowpinestorm/");
    EXPECT_EQ(Str(CFile("Textures/Car.png").GetRelativePathName(false)), "textures/car.png");
    EXPECT_EQ(Str(CFile("~/levels/a.xml").GetRelativePathName(false)), "resources/hollowpinestorm/levels/a.xml");
    EXPECT_EQ(Str(CFile("~/levels/a.xml").GetRelativePathName(true)), "~/levels/a.xml");
    EXPECT_EQ(Str(CFile("resources/hollowpinestorm/a.xml").GetRelativePathName(true)), "resources/hollowpinestorm/a.xml");
    EXPECT_EQ(Str(CFile("/elsewhere/A").GetRelativePathName(false)), "/elsewhere/A");
    // This folder only begins with the same letters as the working folder, so a plain prefix
    // comparison would cut it wrongly.
    EXPECT_EQ(Str(CFile((Wd + "2/A").c_str()).GetRelativePathName(false)), Wd + "2/A");
    // The working folder followed by a slash is found further along the path too. The first
    // occurrence is followed by "2" and does not match, the second does, and everything up to its
    // slash goes, leaving "A".
    EXPECT_EQ(Str(CFile((Wd + "2/" + Wd + "/A").c_str()).GetRelativePathName(false)), "A");
    EXPECT_EQ(Str(CFile("").GetRelativePathName(false)), "");
    EXPECT_EQ(Str(CFile("http://h/A").GetRelativePathName(true)), "http://h/A");
    EXPECT_EQ(Str(CFile::GetGameDirectory().GetFullPathName()), Wd + "/resources/hollowpinestorm/");
    // The name comes first, then its folder in brackets without the leading "resources/".
    EXPECT_EQ(Str(CFile("~/levels/a.xml").GetDebugLine()), "a.xml [hollowpinestorm/levels/]");
}

// One slash at the end is ignored when looking for the name, so "a/b/" is the entry "b" in "a/".
// The extension starts after the first dot of the name, not the last: "track.tar.gz" gives "track"
// and "tar.gz", and ".hidden" has an empty name. The folder includes the drive, the parent path
// leaves it out.
TEST_F(FileTest, NameParts_SplitThePath)
{
    struct SCase
    {
        const char* Path;
        const char* Folder;
        const char* Parent;
        const char* Drive;
        const char* NameWithExtension;
        const char* Name;
        const char* Extension;
    };
    const SCase cases[] = {
        {"a/b/", "a/", "a/", "", "b", "b", ""},
        {"a", "", "", "", "a", "a", ""},
        {"", "", "", "", "", "", ""},
        {"C:/dir/f.txt", "C:/dir/", "/dir/", "C:", "f.txt", "f", "txt"},
        {"/x/track.tar.gz", "/x/", "/x/", "", "track.tar.gz", "track", "tar.gz"},
        {"/x/.hidden", "/x/", "/x/", "", ".hidden", "", "hidden"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Path);
        // Raw keeps the text as it stands. The ordinary constructor would put the working folder
        // in front of "a/b/" and "C:/dir/f.txt".
        const CFile file = Raw(c.Path);
        EXPECT_EQ(Str(file.GetFolder()), c.Folder);
        EXPECT_EQ(Str(file.GetParentPath()), c.Parent);
        EXPECT_EQ(Str(file.GetDrive()), c.Drive);
        EXPECT_EQ(Str(file.GetFileNameWithExtension()), c.NameWithExtension);
        EXPECT_EQ(Str(file.GetFileName()), c.Name);
        EXPECT_EQ(Str(file.GetFileNameExtension()), c.Extension);
    }
    // Joined with nothing in between, the four parts give the path back, so one of them must carry
    // the dot that GetFileNameExtension leaves out.
    CString drive, folder, name, extension;
    Raw("C:/dir/f.txt").SplitPath(drive, folder, name, extension);
    EXPECT_EQ(Str(drive + folder + name + extension), "C:/dir/f.txt");
}

// The extension is passed without its dot and added as spelled, so "/d/f" with "PNG" becomes
// "/d/f.PNG". An existing extension is exchanged only when Replace is set; otherwise "f.jpg" stays
// as it is.
TEST_F(FileTest, NameParts_EnsureExtension)
{
    struct SCase
    {
        const char* Path;
        const char* Extension;
        bool Replace;
        const char* Expected;
    };
    const SCase cases[] = {
        {"/d/f.png", "PNG", false, "/d/f.png"}, {"/d/f.jpg", "PNG", false, "/d/f.jpg"},
        {"/d/f.jpg", "png", true, "/d/f.png"},  {"/d/f", "PNG", false, "/d/f.PNG"},
        {"/d/f", "PNG", true, "/d/f.PNG"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Path);
        CFile file(c.Path);
        file.EnsureExtension(c.Extension, c.Replace);
        EXPECT_EQ(Str(file.GetFullPathName()), c.Expected);
    }
}

// The copy number is the run of digits between the last underscore and the extension. No digits
// after the underscore count as 0 and give 1, and "2a" is not a number, so a new "_0" is added.
// Leading zeros are lost: 007 becomes 8. The twenty nines do not fit in 64 bits, yet must still
// carry into a twenty-first digit.
TEST_F(FileTest, NameParts_CopyNumbers)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/d/shot.png", "/d/shot_0.png"},
        {"/d/shot_9.png", "/d/shot_10.png"},
        {"/d/shot_9", "/d/shot_10"},
        {"/d/shot_.png", "/d/shot_1.png"},
        {"/d/shot_2a.png", "/d/shot_2a_0.png"},
        {"/d/shot_007.png", "/d/shot_8.png"},
        {"/d/shot_99999999999999999999.png", "/d/shot_100000000000000000000.png"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        CFile file(c.first);
        file.IncrementCopyNumber();
        EXPECT_EQ(Str(file.GetFullPathName()), c.second);
    }

    // With shot.png and shot_0.png both taken, the first free name is shot_1.png. The result tells
    // whether the name had to change.
    Folder.WriteFile("shot.png", "0");
    Folder.WriteFile("shot_0.png", "1");
    CFile taken("shot.png");
    EXPECT_TRUE(taken.MakeUnique());
    EXPECT_EQ(Str(taken.GetFullPathName()), Wd + "/shot_1.png");
    CFile free("free.png");
    EXPECT_FALSE(free.MakeUnique());
    // Exists answers true for web paths, so counting up until a name is free would never end for
    // them.
    CFile web("http://host/shot.png");
    EXPECT_FALSE(web.MakeUnique());
}

// A folder contains what lies below it at any depth, but not itself, with or without a slash at
// the end. Whole components are compared, ignoring case: "/a/bc/x" starts with the text "/a/b" but
// is not inside it.
TEST_F(FileTest, NameParts_SubfoldersCompareWholeComponents)
{
    struct SCase
    {
        const char* Path;
        const char* Folder;
        bool Inside;
    };
    const SCase cases[] = {
        {"/a/b/x", "/a/b", true},   {"/a/b/x", "/a/b/", true}, {"/A/B/x", "/a/b", true},
        {"/a/bc/x", "/a/b", false}, {"/a/b", "/a/b", false},   {"/a/b/", "/a/b", false},
        {"/a/b/c/d", "/a", true},   {"/x", "/", true},         {"/a", "/a/b", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.Path) + " in " + c.Folder);
        EXPECT_EQ(CFile(c.Path).IsInSubfolderOf(CFile(c.Folder)), c.Inside);
    }
}

// The whole last component has to match, including its case, so "a." is not the current directory.
// Absolute paths are used because they keep ".SVN" in capitals. A bare ".." with no slash before
// it is not recognised.
TEST_F(FileTest, NameParts_SpecialEntries)
{
    EXPECT_TRUE(CFile("/x/.svn").IsIgnoredFile());
    EXPECT_FALSE(CFile("/x/.SVN").IsIgnoredFile());
    EXPECT_TRUE(CFile("/x/..").IsParentDirectoryFile());
    EXPECT_TRUE(CFile("/x/.").IsCurrentDirectoryFile());
    EXPECT_FALSE(CFile("/x/a.").IsCurrentDirectoryFile());
    EXPECT_FALSE(Raw("..").IsParentDirectoryFile());
}

TEST_F(FileTest, Folders_UserFoldersAreInTheProgramsOwnDataFolder)
{
    const std::string data = Folder.UserData();
    EXPECT_EQ(Str(CFile::GetUserDataDirectory().GetFullPathName()), data);
    EXPECT_EQ(Str(CFile::GetUserGameDirectory().GetFullPathName()), data + "/game");
    EXPECT_EQ(Str(CFile::GetUserEditorDirectory().GetFullPathName()), data + "/editor");
    EXPECT_EQ(Str(CFile::GetUserLogDirectory().GetFullPathName()), data + "/logs");

    // The text must match exactly: one line for each folder made, parents before children. This
    // works only while HOME starts without a ".local" folder.
    testing::internal::CaptureStdout();
    CFile::ValidateAppDirectories();
    std::string expected;
    for (const std::string& made : {Folder.Home() + "/.local", Folder.Home() + "/.local/share", data, data + "/game",
                                    data + "/editor", data + "/logs"})
        expected += "Creating folder " + made + "\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    EXPECT_TRUE(CFile::GetUserLogDirectory().IsDirectory());
    // Nothing but the data folder's parents appears in HOME.
    std::vector<std::string> inHome;
    // The iterator does not descend, so the folders made below ".local" do not show up here.
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Home()))
        inHome.push_back(entry.path().filename().string());
    EXPECT_EQ(inHome, std::vector<std::string>{".local"});

    // Only the folders leading to the file are made; the last component, "a.sav", is taken as the
    // file name.
    testing::internal::CaptureStdout();
    CFile("saves/slot/a.sav").ValidatePath();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Creating folder " + Wd + "/saves\nCreating folder " + Wd + "/saves/slot\n");
}

// The search goes down through subfolders and returns the name as it is spelled on disk. That
// matters because a relative path built from text would be put in lower case and miss "Target.TXT"
// on a file system that tells case apart.
TEST_F(FileTest, Folders_SearchFindsNestedFilesIgnoringCase)
{
    Folder.WriteFile("data/one/two/Target.TXT", "t");
    Folder.WriteFile("data/other.txt", "o");
    const CFile found = CFile("data").SearchForFile("target.txt");
    EXPECT_EQ(Str(found.GetFullPathName()), Wd + "/data/one/two/Target.TXT");
    EXPECT_EQ(CFile("data").SearchForFile("missing.txt"), CFile::NonExistant);
    // The starting point may also be a file.
    EXPECT_EQ(Str(CFile("data/other.txt").SearchForFile("OTHER.txt").GetFullPathName()), Wd + "/data/other.txt");
}

// Opening, seeking and closing work on a const CFile, so const says nothing about its open state.
// The file holds ten bytes, which makes each count below easy to follow.
TEST_F(FileTest, OpenState_ReadsSeeksAndCaches)
{
    Folder.WriteFile("f.bin", "0123456789");
    const CFile file("f.bin");
    EXPECT_EQ(file.GetFileSize(), 10u);
    FILE* handle = nullptr;
    ASSERT_TRUE(file.Open(&handle, CFile::OpenMode_ReadBinary));
    EXPECT_NE(handle, nullptr);
    char buffer[16] = {};
    // Counts are in whole items: three items of 4 bytes are asked for, two fit in ten bytes, and
    // the position ends at 8 rather than 10.
    EXPECT_EQ(file.Read(buffer, 4, 3), 2u);
    EXPECT_EQ(file.GetPosition(), 8u);
    // Reads the two bytes left after position 8 but does not move the position.
    EXPECT_EQ(file.ReadUnbuffered(buffer, 1, 16), 2u);
    EXPECT_EQ(file.GetPosition(), 8u);

    ASSERT_TRUE(file.CacheInMemory());
    EXPECT_TRUE(file.IsHeldInMemory());
    // The last argument is the offset, independent of the current position: 7 leaves three bytes,
    // and 10, the end, leaves none.
    EXPECT_EQ(file.ReadBuffered(buffer, 1, 16, 7), 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(file.ReadBuffered(buffer, 1, 16, 10), 0u);
    // Seeking past the end is accepted and the position stays at 12; the read then gives nothing.
    file.Seek(12);
    EXPECT_EQ(file.Read(buffer, 1, 4), 0u);
    EXPECT_EQ(file.GetPosition(), 12u);
    file.Close();
    EXPECT_FALSE(file.IsHeldInMemory());

    // Without a buffer in memory, ReadBuffered reports a failed check and returns 0.
    testing::internal::CaptureStdout();
    EXPECT_EQ(file.ReadBuffered(buffer, 1, 1, 0), 0u);
    EXPECT_EQ(WithoutCheckDetails(testing::internal::GetCapturedStdout()), "Assert!\n");

    const CFile never("never.bin");
    never.Close();
    EXPECT_EQ(never.Read(buffer, 1, 1), 0u);
    EXPECT_FALSE(never.Open(nullptr, CFile::OpenMode_ReadBinary));
}

// The source is closed and destroyed before the copy is read, so a shared buffer would already be
// gone.
TEST_F(FileTest, OpenState_AssignmentNeverSharesTheBuffer)
{
    Folder.WriteFile("f.bin", "abcdef");
    CFile copy;
    {
        const CFile source("f.bin");
        ASSERT_TRUE(source.Open(nullptr, CFile::OpenMode_ReadBinary));
        ASSERT_TRUE(source.CacheInMemory());
        // Assignment takes over the open state and the bytes in memory, unlike construction from
        // another file.
        copy = source;
        // A copy made by construction starts closed.
        const CFile constructed(source);
        EXPECT_FALSE(constructed.IsHeldInMemory());
        source.Close();
    }
    char buffer[8] = {};
    copy.Seek(0);
    EXPECT_EQ(copy.Read(buffer, 1, 8), 6u);
    EXPECT_STREQ(buffer, "abcdef");
    // Assigning a file to itself must not release the buffer before copying from it.
    const CFile& alias = copy;
    copy = alias;
    EXPECT_TRUE(copy.IsHeldInMemory());
    copy.Close();
}

TEST_F(FileTest, OpenState_ExistsCopiesAndDeletes)
{
    Folder.WriteFile("src.txt", "content");
    // Found because relative paths are put in lower case.
    EXPECT_TRUE(CFile("SRC.txt").Exists());
    EXPECT_FALSE(CFile("nothing.txt").Exists());
    // A web path counts as existing without proof that a server answers, so true is no promise
    // that Open will succeed.
    EXPECT_TRUE(CFile("http://127.0.0.1:1/never-contacted").Exists());

    CFile target("copy.txt");
    EXPECT_TRUE(CFile("src.txt").CopyTo(target));
    EXPECT_EQ(CTempWorkingFolder::ReadFile(Wd + "/copy.txt"), std::vector<uint8_t>({'c', 'o', 'n', 't', 'e', 'n', 't'}));
    // CopyTo does not make missing folders; ValidatePath does that.
    CFile missingTarget("no/such/folder/copy.txt");
    EXPECT_FALSE(CFile("src.txt").CopyTo(missingTarget));
    EXPECT_FALSE(CFile("nothing.txt").CopyTo(target));

    target.Delete();
    EXPECT_FALSE(target.Exists());
    Folder.WriteFile("data/inside.txt", "x");
    CFile folder("data");
    // Delete leaves a folder with a file in it in place.
    folder.Delete();
    EXPECT_TRUE(folder.IsDirectory());
}

// The web tests run a local server thread, so ThreadSanitizer runs them too.
class ThreadFileTest : public FileTest
{
};

TEST_F(ThreadFileTest, OpenState_WebFilesAreFetchedWhole)
{
    // The length is given because the text holds a zero byte, where a plain C string would end: 3
    // + 1 + 7 = 11. The server's handler refers to this string, so it must be declared first and
    // outlive the server.
    const std::string body("web\0content", 11);
    CLocalHttpServer server([&body](int socket, const std::string&, int) {
        CLocalHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n" + body);
    });
    const CFile file(server.Url("/f").c_str());
    EXPECT_EQ(file.GetPathFormat(), CFile::PathFormat_Http);
    // Starts as a non-null value, so the check for null below proves that Open wrote to it. A web
    // file has its bytes in memory and no FILE to hand out.
    FILE* handle = reinterpret_cast<FILE*>(&handle);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(file.Open(&handle, CFile::OpenMode_ReadBinary));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(file.GetFileSize(), 11u);
    char content[16] = {};
    EXPECT_EQ(file.Read(content, 1, sizeof(content)), 11u);
    EXPECT_EQ(std::string(content, 11), body);
    // Held in memory: opening again asks the server nothing.
    ASSERT_TRUE(file.Open(nullptr, CFile::OpenMode_ReadBinary));
    EXPECT_EQ(server.GetRequests().size(), 1u);
    // A search limited to position 0 asks whether the request starts with "GET ".
    EXPECT_EQ(server.GetRequests()[0].rfind("GET ", 0), 0u);
    EXPECT_NE(server.GetRequests()[0].find("/f HTTP/1.1"), std::string::npos);

    CFile copy("copy.bin");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(file.CopyTo(copy));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(CTempWorkingFolder::ReadFile(Wd + "/copy.bin"), std::vector<uint8_t>(body.begin(), body.end()));
}

TEST_F(ThreadFileTest, OpenState_FailedWebFetchLeavesTheFileClosed)
{
    int port = 0;
    {
        // This server exists only to obtain a port number. It is gone at the closing brace, so the
        // fetch below meets a port where it no longer listens.
        CLocalHttpServer gone([](int, const std::string&, int) {});
        port = gone.GetPort();
    }
    const CFile file(CString::Printf("http://127.0.0.1:%d/f", port));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(file.Open(nullptr, CFile::OpenMode_ReadBinary));
    testing::internal::GetCapturedStdout();
    // A failed fetch must leave no partial content behind, and reading the closed file gives 0
    // rather than an error.
    EXPECT_FALSE(file.IsHeldInMemory());
    char content[4];
    EXPECT_EQ(file.Read(content, 1, 4), 0u);
}
