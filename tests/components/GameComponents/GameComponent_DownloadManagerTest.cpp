// The download manager against a server on 127.0.0.1: downloads run in parallel on threads of their own, land in
// folders made for them, and only a package that arrived whole is registered; an empty or failed download is a
// failure; a manager destroyed mid-transfer stops its downloads at once.

#include "framework/components/GameComponents/GameComponent_DownloadManager.h"

#include "WadWriter.h"
#include "framework/game/GameFramework.h"
#include "framework/io/GameComponent_FileIOManager.h"
#include "framework/io/PackageManager.h"
#include "support/LocalHttpServer.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// Serves a fixed set of paths; the others get 404. A path listed as stalled sends its bytes and then holds on.
class ThreadDownloadManager : public testing::Test
{
protected:
    // Answers each request from the three maps. A stalled reply wins over a whole answer, which
    // wins over a plain body; a path in none of them gets the 404.
    ThreadDownloadManager()
        : Server([this](int socket, const std::string& request, int) {
              // For "GET /a.wad HTTP/1.1" the path starts at 4 and runs to the next space, giving
              // "/a.wad".
              const size_t start = request.find(' ') + 1;
              std::string path = request.substr(start, request.find(' ', start) - start);
              if (path.find("//") != std::string::npos)
                  path = path.substr(path.find('/', path.find("//") + 2));
              std::string reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
              bool stall = false;
              {
                  // The lock covers only the lookup. The reply is sent and the stall waited out
                  // without it, or one stalled connection would block Serve and every other
                  // request.
                  std::lock_guard<std::mutex> hold(Lock);
                  if (Bodies.count(path))
                      reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(Bodies[path].size()) +
                              "\r\n\r\n" + Bodies[path];
                  if (Answers.count(path))
                      reply = Answers[path];
                  if (Stalled.count(path))
                  {
                      reply = Stalled[path];
                      stall = true;
                  }
              }
              CLocalHttpServer::Send(socket, reply);
              if (stall)
                  CLocalHttpServer::WaitForClose(socket);
          })
    {
    }
    void SetUp() override { CaptureStdoutOf([] { NewTestFramework(); }); }
    void TearDown() override
    {
        CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
    }
    void Serve(const std::string& path, const std::string& body)
    {
        std::lock_guard<std::mutex> hold(Lock);
        Bodies[path] = body;
    }
    // Updates until no item is left, bounded.
    bool Finish(CGameComponent_DownloadManager& manager)
    {
        // The polling calls Update itself, since nothing else drives the manager here. An empty
        // list means that no download is left, not that they succeeded: failed items disappear as
        // well.
        return WaitUntil([&] {
            manager.Update(0.0f);
            return manager.GetItemStates().empty();
        });
    }
    // Builds a wad in memory with one compressed entry, whose text can be varied to tell two
    // packages apart. The bytes are copied by range, so zeros among them do not cut the string
    // short.
    static std::string Package(const std::string& level = "bonus level")
    {
        CWadWriter writer;
        writer.Add("resources/bonus/level.txt", level, EWadEntryMode::Compressed);
        const std::vector<uint8_t> bytes = writer.Build();
        return std::string(bytes.begin(), bytes.end());
    }
    static std::string Read(const CFile& file)
    {
        std::string content(file.GetFileSize(), '\0');
        // Shrinks the string to the number of bytes actually read, so a short read shows up as a
        // difference in content.
        content.resize(file.Read(&content[0], 1, static_cast<unsigned int>(content.size())));
        return content;
    }

    CTempWorkingFolder Folder;
    std::mutex Lock;
    std::map<std::string, std::string> Bodies;
    // Whole replies, status line and all.
    std::map<std::string, std::string> Answers;
    std::map<std::string, std::string> Stalled;
    // Declared last, so it starts after the lock and the maps its handler uses, and is destroyed
    // before them.
    CLocalHttpServer Server;
};

} // namespace

TEST_F(ThreadDownloadManager, TwoQueuedDownloadsGetTheirIndicesAndOnlyAWadIsRegistered)
{
    Serve("/a.wad", Package());
    Serve("/b.wad", Package());
    CGameComponent_DownloadManager manager(CIndexedString("dl", CIndexedString::NoNumber));
    // The folders do not exist yet and the extension is in capitals; the file must arrive and be
    // registered all the same.
    const std::string upper = Folder.Path() + "/new/folders/X.WAD";
    // A name with a second dot is not taken for a package, even though it ends in .wad. The
    // download itself still goes through.
    const std::string dotted = Folder.Path() + "/a.b.wad";
    const std::string log = CaptureStdoutOf([&] {
        manager.QueueDownload(CString(Server.Url("/a.wad").c_str()), CString(upper.c_str()));
        manager.QueueDownload(CString(Server.Url("/b.wad").c_str()), CString(dotted.c_str()));
        // Both items are listed right after queueing. They stay listed until Update collects them,
        // so the count holds however fast the transfers are.
        EXPECT_EQ(manager.GetItemStates().size(), 2u);
        EXPECT_TRUE(Finish(manager));
    });
    EXPECT_NE(log.find("Queue download[0] url:" + Server.Url("/a.wad") + " -> file: " + upper + "\n"),
              std::string::npos);
    EXPECT_NE(log.find("Queue download[1] url:" + Server.Url("/b.wad") + " -> file: " + dotted + "\n"),
              std::string::npos);
    EXPECT_NE(log.find("COnlinePlatform_HVK: connecting to url: " + Server.Url("/b.wad") + "\n"), std::string::npos);
    EXPECT_EQ(CTempWorkingFolder::ReadFile(upper).size(), Package().size());
    EXPECT_TRUE(CGameComponent_FileIOManager::IsPackageRegistered(CFile(CString(upper.c_str()))));
    EXPECT_FALSE(CGameComponent_FileIOManager::IsPackageRegistered(CFile(CString(dotted.c_str()))));
}

TEST_F(ThreadDownloadManager, EmptyAndFailedDownloadsAreFailuresAndNeverRegistered)
{
    // A proper 200 reply with a length of zero, which still counts as a failure.
    Serve("/empty.wad", "");
    {
        std::lock_guard<std::mutex> hold(Lock);
        Stalled["/cut.wad"] = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + Package();
    }
    CGameComponent_DownloadManager manager(CIndexedString("dl", CIndexedString::NoNumber));
    const std::string empty = Folder.Path() + "/empty.wad";
    const std::string missing = Folder.Path() + "/missing.wad";
    std::string log = CaptureStdoutOf([&] {
        manager.QueueDownload(CString(Server.Url("/empty.wad").c_str()), CString(empty.c_str()));
        // State 2 is reached without a single Update, because the transfer ends on its own thread.
        // The item then waits in that state until Finish collects it.
        EXPECT_TRUE(WaitUntil([&] { return manager.GetItemStates() == std::vector<int>{2}; }));
        EXPECT_TRUE(Finish(manager));
        // Nothing is served under this path, so the server answers 404.
        manager.QueueDownload(CString(Server.Url("/missing.wad").c_str()), CString(missing.c_str()));
        EXPECT_TRUE(Finish(manager));
    });
    EXPECT_NE(log.find("Download failed - zero size file: " + Server.Url("/empty.wad") + "\n"), std::string::npos);
    EXPECT_NE(log.find("Download failed: " + Server.Url("/missing.wad") + "\n"), std::string::npos);
    EXPECT_TRUE(CTempWorkingFolder::ReadFile(empty).empty());
    EXPECT_FALSE(CGameComponent_FileIOManager::IsPackageRegistered(CFile(CString(empty.c_str()))));
    EXPECT_FALSE(CGameComponent_FileIOManager::IsPackageRegistered(CFile(CString(missing.c_str()))));
}

TEST_F(ThreadDownloadManager, ADestroyedManagerStopsADownloadInMidTransfer)
{
    {
        std::lock_guard<std::mutex> hold(Lock);
        // Announces 100000 bytes, sends only the small package and then keeps the connection open,
        // so the transfer can never complete by itself.
        Stalled["/cut.wad"] = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + Package();
    }
    const std::string cut = Folder.Path() + "/cut.wad";
    CaptureStdoutOf([&] {
        CSmartPointer<CGameComponent_DownloadManager> manager(
            new CGameComponent_DownloadManager(CIndexedString("dl", CIndexedString::NoNumber)));
        manager->QueueDownload(CString(Server.Url("/cut.wad").c_str()), CString(cut.c_str()));
        // Waits until the server has seen the request; otherwise the manager might be destroyed
        // before the download had begun.
        EXPECT_TRUE(WaitUntil([&] { return !Server.GetRequests().empty(); }));
        const auto start = std::chrono::steady_clock::now();
        // Drops the only reference and so destroys the manager. The server holds on until the
        // client closes, so waiting for the rest of the data would never end; the two-second limit
        // shows that the transfer is cut off.
        manager = nullptr;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    });
    EXPECT_FALSE(CGameComponent_FileIOManager::IsPackageRegistered(CFile(CString(cut.c_str()))));
}

TEST_F(ThreadDownloadManager, AnAnswerOtherThan200FailsAndLeavesTheTargetAndThePackageTableAlone)
{
    const std::string before = "what was here before";
    const std::string target = Folder.WriteFile("kept.wad", before);
    CGameComponent_DownloadManager manager(CIndexedString("dl", CIndexedString::NoNumber));
    for (const char* status : {"403 Forbidden", "503 Service Unavailable", "400 Bad Request"})
    {
        SCOPED_TRACE(status);
        {
            std::lock_guard<std::mutex> hold(Lock);
            // The body is a complete, valid package, so the status alone has to make the download
            // fail.
            Answers["/kept.wad"] = std::string("HTTP/1.1 ") + status + "\r\nContent-Length: " +
                                   std::to_string(Package().size()) + "\r\n\r\n" + Package();
        }
        const std::string log = CaptureStdoutOf([&] {
            manager.QueueDownload(CString(Server.Url("/kept.wad").c_str()), CString(target.c_str()));
            EXPECT_TRUE(Finish(manager));
        });
        EXPECT_NE(log.find("Download failed - status " + std::string(status, 3) + ": " + Server.Url("/kept.wad") + "\n"),
                  std::string::npos)
            << log;
        // The old content must survive byte for byte, and no .part file may remain beside it.
        EXPECT_EQ(CTempWorkingFolder::ReadFile(target), std::vector<uint8_t>(before.begin(), before.end()));
        EXPECT_FALSE(std::filesystem::exists(target + ".part"));
        EXPECT_FALSE(CGameComponent_FileIOManager::IsPackageRegistered(CFile(CString(target.c_str()))));
        // The level inside the refused package must not be reachable through the package manager
        // either.
        EXPECT_EQ(CFile::GetPackageManager()->GetFile(CFile("resources/bonus/level.txt")), nullptr);
    }
}

TEST_F(ThreadDownloadManager, APackageDownloadedOntoARegisteredOneTakesItsPlaceOnce)
{
    const std::string target = Folder.Path() + "/bonus.wad";
    CGameComponent_DownloadManager manager(CIndexedString("dl", CIndexedString::NoNumber));
    auto download = [&](const std::string& level) {
        Serve("/bonus.wad", Package(level));
        CaptureStdoutOf([&] {
            manager.QueueDownload(CString(Server.Url("/bonus.wad").c_str()), CString(target.c_str()));
            EXPECT_TRUE(Finish(manager));
        });
    };
    download("the first level");
    const CFile level("resources/bonus/level.txt");
    // Kept open across the second download, to show that replacing the package does not disturb a
    // reader of the old one.
    ASSERT_TRUE(level.Open(nullptr, CFile::OpenMode_ReadBinary));

    // Another, longer one under the same name: read from now on, while a file opened before still reads the old.
    download("the second level, a longer one");
    size_t registered = 0;
    // Each comparison adds 0 or 1, so this counts the registrations of the target. Two would mean
    // that the new package was added beside the old one.
    for (const CFile* package : CGameComponent_FileIOManager::ActivePackageFiles)
        registered += package->GetFullPathName() == CFile(CString(target.c_str())).GetFullPathName();
    EXPECT_EQ(registered, 1u);
    const CFile again("resources/bonus/level.txt");
    ASSERT_TRUE(again.Open(nullptr, CFile::OpenMode_ReadBinary));
    // The new text is longer than the old, so a size remembered from the first package would cut
    // it short.
    EXPECT_EQ(Read(again), "the second level, a longer one");
    EXPECT_EQ(Read(level), "the first level");
    again.Close();
    level.Close();
}
