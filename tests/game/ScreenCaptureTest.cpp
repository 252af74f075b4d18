#include "framework/game/GameFramework.h"

#include "Platform/opengles/VertexBuffer.h"

#include "framework/components/GameComponents/GameComponent_Cursor.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/core/ObjectBase.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "game/GameTestSupport.h"
#include "support/PngPicture.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace
{
const unsigned int Width = 3;
const unsigned int Height = 2;

// Bottom row first, as the device reads back: the bottom row is red, the top row blue.
std::vector<unsigned char> DeviceImage()
{
    std::vector<unsigned char> pixels;
    for (unsigned int y = 0; y < Height; ++y)
        for (unsigned int x = 0; x < Width; ++x)
        {
            const unsigned char shade = static_cast<unsigned char>(10 * x);
            const unsigned char bottom[4] = {255, shade, 0, 255};
            const unsigned char top[4] = {0, shade, 255, 128};
            pixels.insert(pixels.end(), y == 0 ? bottom : top, (y == 0 ? bottom : top) + 4);
        }
    return pixels;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Decodes a PNG into RGBA rows, top row first; empty when it is not a PNG of the expected size.
std::vector<unsigned char> DecodePng(const std::string& path)
{
    CPngPicture picture = ReadPngPicture(path, PNG_FORMAT_RGBA);
    if (picture.Width != Width || picture.Height != Height)
        return {};
    return picture.Pixels;
}

// Textures in the global object list, which a new context's invalidation walks.
size_t LiveTextures()
{
    CThreadCriticalSection::CScopedLock hold(GlobalObjectListCriticalSection);
    size_t count = 0;
    for (CObjectBase* object = CObjectBase::GlobalObjectList; object; object = object->GetNextObject())
        if (object->GetClass().IsA(Class_CResourceObject_Texture))
            ++count;
    return count;
}

class ThreadScreenCapture : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([&] { Game = NewTestFramework(); });
        Game->ViewManager->AddViewport(new CTestViewport(new CFixedRenderTarget(Width, Height, DeviceImage())));
    }
    void TearDown() override { DeleteGame(); }

    void DeleteGame()
    {
        CaptureStdoutOf([&] { delete Game; });
        Game = nullptr;
    }

    std::string Frame(int number) const
    {
        char name[64];
        snprintf(name, sizeof(name), "/capture/frame_%05d.png", number);
        return Folder.UserData() + name;
    }

    // Runs frames of that step and counts the captures they queue.
    size_t RunFrames(int frames, float step)
    {
        const size_t before = QueueSize();
        for (int i = 0; i < frames; ++i)
        {
            Game->Update(step);
            Game->Render();
        }
        return QueueSize() - before;
    }

    size_t QueueSize()
    {
        CThreadCriticalSection::CScopedLock lock(ScreenCaptureCritSec);
        return Game->CaptureQueue.size();
    }

    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
};
} // namespace

TEST_F(ThreadScreenCapture, WritesFlippedPngFramesNumberedFromZero)
{
    Game->ShowFrameStats = true;
    Game->Cursor->Show(true);
    Game->EnableScreenCapture(true);
    EXPECT_FALSE(Game->ShowFrameStats);
    EXPECT_FALSE(Game->Cursor->IsShown());
    EXPECT_TRUE(Exists(Folder.UserData() + "/capture"));

    // 0.05, then 0.1 > 1/15: every second frame is captured.
    EXPECT_EQ(RunFrames(4, 0.05f), 2u);
    ASSERT_TRUE(Game->WaitForScreenCaptures(20.0));

    const std::vector<unsigned char> device = DeviceImage();
    for (int frame = 0; frame < 2; ++frame)
    {
        const std::vector<unsigned char> decoded = DecodePng(Frame(frame));
        ASSERT_EQ(decoded.size(), device.size()) << Frame(frame);
        // The file starts with the top row, which the device gave last.
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.begin() + Width * 4, device.begin() + Width * 4));
        EXPECT_TRUE(std::equal(decoded.begin() + Width * 4, decoded.end(), device.begin()));
    }
    EXPECT_FALSE(Exists(Frame(2)));
    // Written entries are cleared, not removed.
    CThreadCriticalSection::CScopedLock lock(ScreenCaptureCritSec);
    ASSERT_EQ(Game->CaptureQueue.size(), 2u);
    EXPECT_EQ(Game->CaptureQueue[0], nullptr);
}

TEST_F(ThreadScreenCapture, TimerIsStrictlyAboveAFifteenthAndRunsWhilePaused)
{
    Game->EnableScreenCapture(true);
    EXPECT_EQ(RunFrames(1, 1.0f / 15.0f), 0u);
    EXPECT_EQ(RunFrames(1, 1.0f / 15.0f), 1u);
    EXPECT_EQ(Game->CaptureTimer, 0.0f);

    int requester = 0;
    Game->RequestPause(&requester);
    EXPECT_EQ(RunFrames(2, 0.05f), 1u);
    Game->ReleasePause(&requester);

    // Without a viewport nothing is captured and the timer stands still.
    CSmartPointer<CGameComponent_ViewManager> own = Game->ViewManager;
    CSmartPointer<CGameComponent_ViewManager> empty(new CGameComponent_ViewManager(CIndexedString("Empty", 0)));
    Game->ViewManager = empty;
    EXPECT_EQ(RunFrames(3, 0.05f), 0u);
    EXPECT_EQ(Game->CaptureTimer, 0.0f);
    Game->ViewManager = own;
}

TEST_F(ThreadScreenCapture, SwitchingOffOrDestroyingTheFrameworkStillWritesEveryQueuedFrame)
{
    Game->EnableScreenCapture(true);
    EXPECT_EQ(RunFrames(10, 0.1f), 10u);
    Game->EnableScreenCapture(false);
    EXPECT_FALSE(Game->CaptureEnabled);
    EXPECT_EQ(RunFrames(3, 0.1f), 0u);
    DeleteGame();
    for (int frame = 0; frame < 10; ++frame)
        EXPECT_EQ(DecodePng(Frame(frame)).size(), Width * Height * 4) << frame;
}

TEST_F(ThreadScreenCapture, SwitchingOnAgainWaitsForTheOldWriterAndNumbersFromZero)
{
    Game->EnableScreenCapture(false); // never on: nothing to stop
    Game->EnableScreenCapture(true);
    EXPECT_EQ(RunFrames(3, 0.1f), 3u);
    Game->EnableScreenCapture(false);
    Game->EnableScreenCapture(true);
    // The old writer finished its three frames before the queue was reset.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(Exists(Frame(frame)));
    EXPECT_EQ(QueueSize(), 0u);
    ASSERT_EQ(std::remove(Frame(0).c_str()), 0);
    EXPECT_EQ(RunFrames(1, 0.1f), 1u);
    ASSERT_TRUE(Game->WaitForScreenCaptures(20.0));
    EXPECT_TRUE(Exists(Frame(0)));
}

// A new context invalidates every texture while the writer works: the queued captures are bytes of their own, never a
// texture the walk could reach while the writer thread frees it.
TEST_F(ThreadScreenCapture, ANewContextsTextureWalkNeverReachesAQueuedCapture)
{
    Game->EnableScreenCapture(true);
    const size_t textures = LiveTextures();
    const int frames = 12;
    for (int i = 0; i < frames; ++i)
    {
        EXPECT_EQ(RunFrames(1, 0.1f), 1u);
        EXPECT_EQ(LiveTextures(), textures) << i;
        CaptureStdoutOf([] { CResourceObject_Texture::InvalidateAllTextures(); });
    }
    ASSERT_TRUE(Game->WaitForScreenCaptures(20.0));
    const std::vector<unsigned char> device = DeviceImage();
    for (int frame = 0; frame < frames; ++frame)
    {
        const std::vector<unsigned char> decoded = DecodePng(Frame(frame));
        ASSERT_EQ(decoded.size(), device.size()) << frame;
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.begin() + Width * 4, device.begin() + Width * 4)) << frame;
    }
}

// The frame counter is written by the frame and read by buffer locks on a loader thread.
TEST_F(ThreadScreenCapture, BufferLocksOnAnotherThreadReadTheFrameCounterAsItRuns)
{
    std::atomic<bool> stop{false};
    std::atomic<int> locks{0};
    std::atomic<int> lastLockFrame{-1};
    std::thread loader(
        [&]
        {
            CVertexBuffer buffer{CVertexFormat(VFF_Position)};
            while (!stop)
            {
                buffer.Lock();
                lastLockFrame = buffer.GetLockFrame();
                buffer.Unlock();
                ++locks;
            }
        });
    const int first = GRenderedFrameCount.load();
    EXPECT_TRUE(WaitUntil([&] { return locks.load() > 0; }));
    RunFrames(20, 0.01f);
    // The second lock counted from here started after the last frame.
    const int after = locks.load();
    EXPECT_TRUE(WaitUntil([&] { return locks.load() > after + 1; }));
    stop = true;
    loader.join();
    EXPECT_GE(lastLockFrame.load(), first);
    EXPECT_EQ(lastLockFrame.load(), GRenderedFrameCount.load());
}
