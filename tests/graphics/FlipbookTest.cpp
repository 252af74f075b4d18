// Flip-book textures and their playing instances: frames and their rectangles, loop modes, frame timing, the frame
// manager's stepping and its guards, and the "flip" file.

#include "GraphicsTestSupport.h"

#include "framework/graphics/ResourceObject_FlipbookTexture.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/io/FileReaders/FileReader_Flipbook.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Builds flip-books in memory or from files and watches which frame their instances show as time
// passes. The flip-book holds what is shared, namely pages, rectangles, loop mode and interval,
// while each instance from CreateInstance carries its own Frame, Remaining, FrameDelay and
// Forward. Time reaches an instance through CFlipBookMgr::Step, called directly or by the shared
// manager's Update. Tests often set the instance's fields by hand before stepping, to start from
// an exact phase. InstanceCount and the manager are static and outlive a test, so counts are
// compared with values read beforehand.
CSmartPointer<CResourceObject_FlipbookTexture> MakeFlipbook(unsigned int frames, EFlipbookLoopMode mode,
                                                            float interval = 0.1f)
{
    CSmartPointer<CResourceObject_FlipbookTexture> flipbook = new CResourceObject_FlipbookTexture(CString("flip"));
    for (unsigned int i = 0; i < frames; ++i)
        flipbook->SetImageData(static_cast<int>(i), *new CResourceObject_Texture(CString("page")));
    flipbook->LoopMode = mode;
    flipbook->Interval = interval;
    flipbook->AutoUpdate = true;
    return flipbook;
}

// Returns updates + 1 entries: the frame shown before the first step, then the frame after each
// one.
std::vector<int> Play(CResourceObject_FlipbookTextureInstance& instance, int updates, float dt)
{
    std::vector<int> frames{instance.Frame};
    for (int i = 0; i < updates; ++i)
    {
        CFlipBookMgr::Step(instance, dt);
        frames.push_back(instance.Frame);
    }
    return frames;
}

// A texture reader for an extension nothing else claims, so frames can load pages from files.
class CPageReader : public CFileReader
{
public:
    // The extension and the class entered here are what the resource manager has to go by when it
    // picks a reader for a page.
    CPageReader()
    {
        AddSupportedReadFormat("tpage");
        AddOutputClass(Class_CResourceObject_Texture);
    }
    // The file's contents are not looked at, so the tests can write empty page files.
    CResourceObject* ReadFile(const CFile&) const override { return new CResourceObject_Texture(CString::EmptyString); }
};
} // namespace

TEST(Flipbook, NewFlipbookAndFrameData)
{
    const auto flipbook = MakeFlipbook(0, FLIPBOOK_Loop);
    CSmartPointer<CResourceObject_FlipbookTexture> fresh = new CResourceObject_FlipbookTexture(CString("fresh"));
    EXPECT_EQ(fresh->GetNumFrames(), 0u);
    EXPECT_EQ(fresh->Interval, 1.0f);
    EXPECT_EQ(fresh->IntervalRange, 0.0f);
    EXPECT_FALSE(fresh->AutoUpdate);
    EXPECT_EQ(fresh->LoopMode, FLIPBOOK_Loop);
    // A frame that does not exist answers with the whole page: size 1 at position 0.
    EXPECT_EQ(fresh->GetFrameUVSize(0).X, 1.0f);
    EXPECT_EQ(fresh->GetFrameUVPos(0).X, 0.0f);

    CSmartPointer<CResourceObject_Texture> page = new CResourceObject_Texture(CString("page"));
    // Setting frame 3 of an empty flip-book makes four frames, and frames 0 to 2 have no texture
    // until they are given one.
    fresh->SetImageData(3, *page);
    ASSERT_EQ(fresh->GetNumFrames(), 4u);
    EXPECT_EQ(fresh->GetTexture(0), nullptr);
    EXPECT_EQ(fresh->GetTexture(3), page.Get());
    EXPECT_EQ(fresh->GetTexture(7), nullptr);
    // Frame 5 lies beyond the four frames. Frame 1 exists without a texture and still takes a
    // rectangle.
    fresh->SetFrameUVData(5, C2DVector(0.5f, 0.5f), C2DVector(0.5f, 0.5f));
    fresh->SetFrameUVData(1, C2DVector(0.25f, 0.5f), C2DVector(0.25f, 0.5f));
    EXPECT_EQ(fresh->GetFrameUVPos(1).Y, 0.5f);
    // Frame 2 was given no rectangle and still covers the whole page.
    EXPECT_EQ(fresh->GetFrameUVSize(2).X, 1.0f);

    std::vector<CString> lines;
    fresh->Interval = 0.1f;
    fresh->GetDebugText(lines);
    // The frame rate is the last line of the text and comes from the interval: 1 / 0.1 = 10.
    EXPECT_EQ(std::string(lines.back().c_str()), "Fps: 10.000000");
}

TEST(Flipbook, LoopModeNames)
{
    // Case does not matter, as "loop" and "PINGPONG" show. Empty or unknown text means Once, not
    // the Loop a new flip-book starts with.
    const struct
    {
        const char* Text;
        EFlipbookLoopMode Mode;
    } cases[] = {{"Manual", FLIPBOOK_Manual}, {"loop", FLIPBOOK_Loop},  {"pingpong", FLIPBOOK_PingPong},
                 {"Once", FLIPBOOK_Once},     {"once", FLIPBOOK_Once},  {"", FLIPBOOK_Once},
                 {"junk", FLIPBOOK_Once}};
    for (const auto& c : cases)
        EXPECT_EQ(CEnumClass_EFlipbookLoopMode::GetEnumFromString(CString(c.Text)), c.Mode) << c.Text;
    EXPECT_EQ(CEnumClass_EFlipbookLoopMode::GetEnumFromString(CWString(L"PINGPONG")), FLIPBOOK_PingPong);
}

TEST(Flipbook, InstanceNamesCountAcrossFlipbooks)
{
    const auto a = MakeFlipbook(1, FLIPBOOK_Loop);
    const auto b = MakeFlipbook(1, FLIPBOOK_Loop);
    // Read rather than assumed to be 0, because earlier tests have moved the shared counter on.
    const unsigned int first = CResourceObject_FlipbookTexture::InstanceCount;
    CSmartPointer<CResourceObject_FlipbookTextureInstance> one = a->CreateInstance();
    CSmartPointer<CResourceObject_FlipbookTextureInstance> two = b->CreateInstance();
    const std::string base = a->GetName().GetString().c_str();
    EXPECT_EQ(std::string(one->GetResourceName().c_str()), base + "_" + std::to_string(first));
    // The number is not counted per flip-book: b's first instance gets first + 1, since a's took
    // first.
    EXPECT_EQ(std::string(two->GetResourceName().c_str()),
              std::string(b->GetName().GetString().c_str()) + "_" + std::to_string(first + 1));
    EXPECT_EQ(one->GetFlipbook(), a.Get());
}

TEST(FlipbookInstance, LoopStartsOnFrameZeroAndTheFirstUpdateMovesOn)
{
    const auto flipbook = MakeFlipbook(4, FLIPBOOK_Loop);
    CSmartPointer<CResourceObject_FlipbookTextureInstance> instance = flipbook->CreateInstance();
    EXPECT_EQ(instance->Frame, 0);
    // Remaining counts up: it is the time already spent on the frame, and the frame changes once
    // it reaches FrameDelay. A new instance starts with a full delay of 0.1, so even a short first
    // step moves it on.
    EXPECT_FLOAT_EQ(instance->Remaining, 0.1f);
    CFlipBookMgr::Step(*instance, 0.016f);
    EXPECT_EQ(instance->Frame, 1);
    // 0.1 + 0.016 = 0.116, less the 0.1 of the frame just left.
    EXPECT_NEAR(instance->Remaining, 0.016f, 1e-6f);
    // Starting at 0.016, steps of 0.05 reach 0.066 and then 0.116, so every second step changes
    // the frame and 0 follows 3.
    EXPECT_EQ(Play(*instance, 8, 0.05f), (std::vector<int>{1, 1, 2, 2, 3, 3, 0, 0, 1}));
}

TEST(FlipbookInstance, EndsFollowTheLoopMode)
{
    // Ping-pong shows an end frame once before it turns, and with a single frame it stays put.
    // Once holds the last frame, or frame 0 when it runs backward. Loop running backward goes from
    // 0 to the last frame.
    const struct
    {
        EFlipbookLoopMode Mode;
        unsigned int Frames;
        bool Forward;
        std::vector<int> Expected;
    } cases[] = {
        {FLIPBOOK_PingPong, 4, true, {0, 1, 2, 3, 2, 1, 0, 1}},
        {FLIPBOOK_PingPong, 1, true, {0, 0, 0, 0}},
        {FLIPBOOK_Once, 4, true, {0, 1, 2, 3, 3, 3}},
        {FLIPBOOK_Once, 4, false, {0, 0, 0}},
        {FLIPBOOK_Loop, 3, false, {0, 2, 1, 0, 2}},
    };
    for (const auto& c : cases)
    {
        const auto flipbook = MakeFlipbook(c.Frames, c.Mode);
        CSmartPointer<CResourceObject_FlipbookTextureInstance> instance = flipbook->CreateInstance();
        instance->Forward = c.Forward;
        // Removes the full delay a new instance starts with, so the first step counts like the
        // others.
        instance->Remaining = 0.0f;
        // 0.1001 is just over the delay of 0.1, so each step passes exactly one frame despite
        // rounding. The excess is far too small to add up to an extra frame in these short runs.
        EXPECT_EQ(Play(*instance, static_cast<int>(c.Expected.size()) - 1, 0.1001f), c.Expected) << c.Mode;
    }
}

TEST(FlipbookInstance, ALongUpdatePassesSeveralFramesAndKeepsTheRemainder)
{
    const auto flipbook = MakeFlipbook(10, FLIPBOOK_Loop);
    CSmartPointer<CResourceObject_FlipbookTextureInstance> instance = flipbook->CreateInstance();
    instance->Remaining = 0.02f;
    // 0.02 + 0.35 = 0.37 covers three delays of 0.1 and leaves 0.07.
    CFlipBookMgr::Step(*instance, 0.35f);
    EXPECT_EQ(instance->Frame, 3);
    EXPECT_NEAR(instance->Remaining, 0.07f, 1e-5f);
}

TEST(FlipbookInstance, AnIntervalRangeVariesEachEnteredFrame)
{
    const auto flipbook = MakeFlipbook(4, FLIPBOOK_Loop);
    flipbook->IntervalRange = 0.05f;
    CSmartPointer<CResourceObject_FlipbookTextureInstance> instance = flipbook->CreateInstance();
    // The delay is the interval give or take half the range: 0.1 - 0.025 = 0.075 up to 0.125. It
    // is random, so many entries are tried.
    for (int entered = 0; entered < 200; ++entered)
    {
        instance->SetFrame((instance->Frame + 1) % 4);
        EXPECT_GE(instance->FrameDelay, 0.075f - 1e-6f);
        EXPECT_LT(instance->FrameDelay, 0.125f);
    }
    // Half of this range is more than the interval, so the low end would be negative. The delay
    // then comes out as interval plus range, 0.1 + 0.3 = 0.4.
    flipbook->IntervalRange = 0.3f;
    instance->SetFrame((instance->Frame + 1) % 4);
    EXPECT_FLOAT_EQ(instance->FrameDelay, 0.4f);
    const float delay = instance->FrameDelay;
    flipbook->IntervalRange = 0.0f;
    // The instance is already on this frame, so nothing is entered and the old delay stays,
    // although the range has changed.
    instance->SetFrame(instance->Frame);
    EXPECT_EQ(instance->FrameDelay, delay);
}

TEST(FlipbookInstance, TimeAndPercentClampToTheLastFrame)
{
    const auto flipbook = MakeFlipbook(10, FLIPBOOK_Loop);
    CSmartPointer<CResourceObject_FlipbookTextureInstance> instance = flipbook->CreateInstance();
    // The frame is the time divided by the interval, held between 0 and 9: 0.35 gives 3, and 5
    // seconds would give 50. Even a looping flip-book does not wrap here.
    const struct
    {
        float Seconds;
        int Frame;
    } times[] = {{0.35f, 3}, {5.0f, 9}, {-1.0f, 0}, {std::numeric_limits<float>::infinity(), 9}};
    for (const auto& t : times)
    {
        instance->SetTime(t.Seconds);
        EXPECT_EQ(instance->Frame, t.Frame) << t.Seconds;
    }
    // The fraction is taken of the ten frames: 0.5 gives frame 5, while 1.0 would give frame 10
    // and is held at 9.
    instance->SetPercentComplete(0.5f);
    EXPECT_EQ(instance->Frame, 5);
    instance->SetPercentComplete(1.0f);
    EXPECT_EQ(instance->Frame, 9);
}

TEST(FlipbookInstance, StepsThatCannotAdvanceAreSkippedWithOneReport)
{
    // None of these speeds can carry an instance forward, so Step returns false and the frame
    // stays.
    const float badSpeeds[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float speed : badSpeeds)
    {
        // A new instance for each speed, and each one reports again: having reported is remembered
        // by the instance.
        const auto flipbook = MakeFlipbook(4, FLIPBOOK_Loop);
        CSmartPointer<CResourceObject_FlipbookTextureInstance> instance = flipbook->CreateInstance();
        instance->Speed = speed;
        std::string log = CaptureStdoutOf([&] { EXPECT_FALSE(CFlipBookMgr::Step(*instance, 0.5f)); });
        EXPECT_NE(log.find("is not advanced"), std::string::npos) << speed;
        // The same step a second time must be silent, or a stuck instance would fill the log on
        // every update.
        log = CaptureStdoutOf([&] { CFlipBookMgr::Step(*instance, 0.5f); });
        EXPECT_EQ(log.find("is not advanced"), std::string::npos) << speed;
        EXPECT_EQ(instance->Frame, 0);
    }
}

TEST(FlipbookInstance, AHugeStepEndsInTheSamePhase)
{
    const auto flipbook = MakeFlipbook(4, FLIPBOOK_PingPong, 1e-6f);
    CSmartPointer<CResourceObject_FlipbookTextureInstance> huge = flipbook->CreateInstance();
    // FrameDelay sets the length of a step here, not the flip-book's interval of 1e-6, so a step
    // of 1e9 seconds passes 1e9 frames.
    huge->FrameDelay = 1.0f;
    huge->Remaining = 0.0f;
    // 1e9 frames: whole ping-pong cycles of six change nothing, so this lands where four steps do (1e9 = 4 mod 6).
    const std::string log = CaptureStdoutOf([&] { CFlipBookMgr::Step(*huge, 1e9f); });
    EXPECT_EQ(CountReports(log), 0u) << log;
    CSmartPointer<CResourceObject_FlipbookTextureInstance> few = flipbook->CreateInstance();
    few->FrameDelay = 1.0f;
    few->Remaining = 0.0f;
    // Four frames and half a delay: 1, 2, 3 and back to 2, now running backward.
    CFlipBookMgr::Step(*few, 4.5f);
    EXPECT_EQ(huge->Frame, few->Frame);
    EXPECT_EQ(huge->Forward, few->Forward);
    // Whatever the size of the step, less than one frame delay may be left over.
    EXPECT_GE(huge->Remaining, 0.0f);
    EXPECT_LT(huge->Remaining, 1.0f);
}

TEST(FlipbookInstance, AnyFrameTimeAndSpeedStepInOneCallToTheirPhase)
{
    // Frame times and remainders are powers of two, so the step counts are exact: 2^24 + 5 and 2^31 + 3.
    const float tiny = std::ldexp(1.0f, -30);
    const struct
    {
        unsigned int Frames;
        EFlipbookLoopMode Mode;
        // Replaces the delay taken from the flip-book's interval, and Speed then divides it: 0.5
        // at a speed of 2^30 makes a frame last 2^-31 seconds.
        float Delay;
        float Speed;
        float Remaining;
        float Dt;
        // -1 where the step count is not exact; the final frame and direction are then not
        // compared.
        int Frame;
        bool Forward;
    } cases[] = {
        {65536, FLIPBOOK_Loop, tiny, 1.0f, 5 * tiny, 1.0f / 64, 5, true},
        // Cycles of 131,070 after the first step: 2^24 + 5 = 128 cycles and 261 steps.
        {65536, FLIPBOOK_PingPong, tiny, 1.0f, 5 * tiny, 1.0f / 64, 261, true},
        {65536, FLIPBOOK_Once, tiny, 1.0f, 5 * tiny, 1.0f / 64, 65535, true},
        {4, FLIPBOOK_Loop, 0.5f, std::ldexp(1.0f, 30), 3 * tiny / 2, 1.0f, 3, true},
        {4, FLIPBOOK_PingPong, 0.5f, 1e9f, 0.0f, 0.016f, -1, true},
        {65536, FLIPBOOK_Loop, 1e-9f, 1.0f, 0.0f, 0.016f, -1, true},
    };
    // In the first case 2^-6 seconds hold 2^24 frames of 2^-30, and Remaining adds 5. As 2^24 is a
    // multiple of 65536, the frame is 5. The fourth case takes 2^31 + 3 steps, more than a signed
    // 32-bit integer holds, and ends on 3 of its 4 frames.
    for (const auto& c : cases)
    {
        const auto flipbook = MakeFlipbook(c.Frames, c.Mode);
        CSmartPointer<CResourceObject_FlipbookTextureInstance> instance = flipbook->CreateInstance();
        instance->FrameDelay = c.Delay;
        instance->Speed = c.Speed;
        instance->Remaining = c.Remaining;
        // Step must report success and print nothing: these counts are large but valid.
        const std::string log = CaptureStdoutOf([&] { EXPECT_TRUE(CFlipBookMgr::Step(*instance, c.Dt)); });
        EXPECT_EQ(CountReports(log), 0u) << log;
        if (c.Frame >= 0)
        {
            EXPECT_EQ(instance->Frame, c.Frame) << c.Mode << " " << c.Frames;
            EXPECT_EQ(instance->Forward, c.Forward) << c.Mode << " " << c.Frames;
        }
        EXPECT_GE(instance->Remaining, 0.0f);
        // Remaining is in the seconds passed to Step, not scaled by the speed, so its limit is the
        // delay divided by the speed.
        EXPECT_LT(instance->Remaining, c.Delay / c.Speed);
    }
}

TEST(FlipBookMgr, UpdateAdvancesAutomaticInstancesAndDropsDestroyedOnes)
{
    const auto automatic = MakeFlipbook(4, FLIPBOOK_Loop);
    const auto manual = MakeFlipbook(4, FLIPBOOK_Manual);
    const auto still = MakeFlipbook(4, FLIPBOOK_Loop);
    still->AutoUpdate = false;
    // The one instance that meets every condition for Update: AutoUpdate is on, the mode is not
    // Manual and it is not paused. The three others below each miss exactly one.
    CSmartPointer<CResourceObject_FlipbookTextureInstance> playing = automatic->CreateInstance();
    // Kept as a plain pointer because the test deletes it itself; a smart pointer would release it
    // a second time.
    CResourceObject_FlipbookTextureInstance* doomed = automatic->CreateInstance();
    CSmartPointer<CResourceObject_FlipbookTextureInstance> paused = automatic->CreateInstance();
    paused->Paused = true;
    CSmartPointer<CResourceObject_FlipbookTextureInstance> byHand = manual->CreateInstance();
    CSmartPointer<CResourceObject_FlipbookTextureInstance> notAuto = still->CreateInstance();
    // Counted while the doomed instance is alive, so one fewer is expected once it is deleted and
    // Update has run.
    const size_t before = CResourceObject_FlipbookTextureInstance::FlipBookMgr.GetNumInstances();
    delete doomed;
    CResourceObject_FlipbookTextureInstance::FlipBookMgr.Update(0.016f);
    EXPECT_EQ(CResourceObject_FlipbookTextureInstance::FlipBookMgr.GetNumInstances(), before - 1);
    // 0.016 seconds are enough, since a new instance starts with a full delay already spent.
    EXPECT_EQ(playing->Frame, 1);
    EXPECT_EQ(paused->Frame, 0);
    EXPECT_EQ(byHand->Frame, 0);
    EXPECT_EQ(notAuto->Frame, 0);
}

TEST_F(ResourceFileTest, FlipFilesReadTheirSettingsFramesAndPages)
{
    // Has to be registered before the first load, because the flip-book's pages are read while the
    // flip-book itself is being read.
    CResourceObject::ResourceManager.RegisterFileReader(*new CPageReader());
    Folder.WriteFile("resources/fx/a.tpage", "");
    Folder.WriteFile("resources/fx/sheet.tpage", "");
    // Three of the five entries are meant to add nothing: the page that does not exist, the grid
    // of 100000 x 100000 and the reference to this very file.
    Folder.WriteFile("resources/fx/spark.flip",
                     "<object class=\"CResourceObject_FlipbookTexture\" loop_mode=\"once\" interval=\"0.25\">"
                     "<Texture resource=\"resources/fx/a.tpage\" UVPos=\"0.5,0.25\"/>"
                     "<Texture resource=\"resources/fx/missing.tpage\"/>"
                     "<TexturePage resource=\"resources/fx/sheet.tpage\" NumFramesX=\"2\" NumFramesY=\"2\"/>"
                     "<TexturePage resource=\"resources/fx/sheet.tpage\" NumFramesX=\"100000\" NumFramesY=\"100000\"/>"
                     "<Texture resource=\"resources/fx/spark.flip\"/>"
                     "</object>");
    CResourceObject* loaded = nullptr;
    const std::string log = CaptureStdoutOf([&] {
        loaded = CResourceObject::ResourceManager.GetResource(CFile("resources/fx/spark.flip"),
                                                              Class_CResourceObject_FlipbookTexture, true);
    });
    auto* flipbook = dynamic_cast<CResourceObject_FlipbookTexture*>(loaded);
    ASSERT_NE(flipbook, nullptr) << log;
    // Keeps the flip-book alive while the copy is written and read back.
    CSmartPointer<CResourceObject_FlipbookTexture> held = flipbook;
    // On although the file does not mention it, whereas a flip-book made in code starts with it
    // off.
    EXPECT_TRUE(flipbook->AutoUpdate);
    EXPECT_EQ(flipbook->LoopMode, FLIPBOOK_Once);
    EXPECT_EQ(flipbook->Interval, 0.25f);
    // Frame 0 is a.tpage, and the 2 x 2 sheet gives frames 1 to 4.
    ASSERT_EQ(flipbook->GetNumFrames(), 5u);
    EXPECT_EQ(flipbook->GetFrameUVPos(0).X, 0.5f);
    // The entry gives only a position, so the size stays at the whole page.
    EXPECT_EQ(flipbook->GetFrameUVSize(0).X, 1.0f);
    // The page's cells row by row.
    EXPECT_EQ(flipbook->GetFrameUVPos(2).X, 0.5f);
    // Frame 2 is the sheet's second cell, still in the top row; frame 3 is the first cell of the
    // second row.
    EXPECT_EQ(flipbook->GetFrameUVPos(2).Y, 0.0f);
    EXPECT_EQ(flipbook->GetFrameUVPos(3).Y, 0.5f);
    EXPECT_EQ(flipbook->GetFrameUVSize(4).Y, 0.5f);
    // The cells of a page share one texture and differ only in their rectangles.
    EXPECT_EQ(flipbook->GetTexture(1), flipbook->GetTexture(4));
    EXPECT_NE(log.find("skips a page of 100000 x 100000 frames"), std::string::npos) << log;
    EXPECT_NE(log.find("itself"), std::string::npos) << log;

    // The copy has to bring back the frames, the loop mode and the cell rectangles when it is
    // loaded as a file of its own.
    const CFile copy(CString((Folder.Path() + "/resources/fx/copy.flip").c_str()));
    ASSERT_TRUE(flipbook->WriteToFile(copy));
    CResourceObject* reread = nullptr;
    CaptureStdoutOf([&] { reread = CResourceObject::ResourceManager.LoadResource(copy); });
    CSmartPointer<CResourceObject_FlipbookTexture> back = dynamic_cast<CResourceObject_FlipbookTexture*>(reread);
    ASSERT_NE(back.Get(), nullptr);
    EXPECT_EQ(back->GetNumFrames(), 5u);
    EXPECT_EQ(back->LoopMode, FLIPBOOK_Once);
    EXPECT_EQ(back->GetFrameUVPos(3).Y, 0.5f);
}

TEST_F(ResourceFileTest, FlipFileDefaultsPagesLoopModesAndWrittenRectangles)
{
    CResourceObject::ResourceManager.RegisterFileReader(*new CPageReader());
    Folder.WriteFile("resources/fx/sheet.tpage", "");
    Folder.WriteFile("resources/fx/bare.flip", "<object class=\"CResourceObject_FlipbookTexture\"/>");
    Folder.WriteFile("resources/fx/grid.flip",
                     "<object class=\"CResourceObject_FlipbookTexture\" loop_mode=\"pingpong\">"
                     "<TexturePage resource=\"resources/fx/sheet.tpage\" NumFramesX=\"4\" NumFramesY=\"2\"/>"
                     "<TexturePage resource=\"resources/fx/sheet.tpage\" NumFramesX=\"0\" NumFramesY=\"3\"/>"
                     "<TexturePage resource=\"resources/fx/sheet.tpage\" NumFramesX=\"-1\" NumFramesY=\"-1\"/>"
                     "<TexturePage resource=\"resources/fx/sheet.tpage\" NumFramesX=\"65537\"/>"
                     "<Texture resource=\"resources/fx/sheet.tpage\"/>"
                     "</object>");
    Folder.WriteFile("resources/fx/bounce.flip",
                     "<object class=\"CResourceObject_FlipbookTexture\" loop_mode=\"Bounce\"/>");
    Folder.WriteFile("resources/fx/wrong.flip", "<object class=\"CResourceObject_Material\"/>");
    // The caller gets a counted reference, or null if the file gives no flip-book.
    auto load = [](const char* path) {
        CResourceObject* loaded = nullptr;
        CaptureStdoutOf([&] {
            loaded = CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_FlipbookTexture,
                                                                  true);
        });
        return CSmartPointer<CResourceObject_FlipbookTexture>(dynamic_cast<CResourceObject_FlipbookTexture*>(loaded));
    };

    CSmartPointer<CResourceObject_FlipbookTexture> bare = load("resources/fx/bare.flip");
    ASSERT_NE(bare.Get(), nullptr);
    EXPECT_EQ(bare->GetNumFrames(), 0u);
    // With no attributes the reader sets its own defaults: automatic update and an interval of
    // 0.1, where a flip-book made in code starts without automatic update and at 1.0.
    EXPECT_TRUE(bare->AutoUpdate);
    EXPECT_EQ(bare->LoopMode, FLIPBOOK_Loop);
    EXPECT_EQ(bare->Interval, 0.1f);
    EXPECT_EQ(bare->IntervalRange, 0.0f);
    std::string log = CaptureStdoutOf([&] {
        EXPECT_EQ(CFileReader_Flipbook().ReadFile(CFile("resources/fx/wrong.flip")), nullptr);
    });
    // The whole output is compared, so this warning must be the only thing printed. It names the
    // file without folder or extension.
    EXPECT_EQ(log, "Warning: CFileReader_Flipbook attempting to read 'wrong', which is not a valid flipbook texture "
                   "file\n");
    ASSERT_NE(load("resources/fx/bounce.flip").Get(), nullptr);
    // A loop mode that is present but unknown reads as Once; a missing one, as in bare.flip, means
    // Loop.
    EXPECT_EQ(load("resources/fx/bounce.flip")->LoopMode, FLIPBOOK_Once);

    CSmartPointer<CResourceObject_FlipbookTexture> grid = load("resources/fx/grid.flip");
    ASSERT_NE(grid.Get(), nullptr);
    EXPECT_EQ(grid->LoopMode, FLIPBOOK_PingPong);
    // Eight cells of the 4 x 2 page (the empty, negative and oversized grids add nothing), then the whole page.
    ASSERT_EQ(grid->GetNumFrames(), 9u);
    // Cell 5 of a page four cells wide is in column 1, row 1: 1/4 across and 1/2 down, each cell
    // being 1/4 by 1/2.
    EXPECT_EQ(grid->GetFrameUVPos(5).X, 0.25f);
    EXPECT_EQ(grid->GetFrameUVPos(5).Y, 0.5f);
    EXPECT_EQ(grid->GetFrameUVSize(5).X, 0.25f);
    EXPECT_EQ(grid->GetFrameUVSize(5).Y, 0.5f);

    const CFile copy("resources/fx/copy.flip");
    ASSERT_TRUE(grid->WriteToFile(copy));
    const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(Folder.Path() + "/resources/fx/copy.flip");
    const std::string text(bytes.begin(), bytes.end());
    auto count = [&text](const std::string& part) { return CountOccurrences(text, part); };
    // Grids are not written back as pages: each of the nine frames becomes an entry of its own
    // that names the sheet.
    EXPECT_EQ(count("<Texture "), 9u) << text;
    EXPECT_EQ(count("Resource=\"resources/fx/sheet.tpage\""), 9u) << text;
    // Only the eight cells need a rectangle; the frame that covers the whole page is written
    // without one.
    EXPECT_EQ(count("UVPos="), 8u) << text;
    EXPECT_EQ(count("UVSize="), 8u) << text;
    EXPECT_EQ(count("UVSize=\"0.25,0.5\""), 8u) << text;
}

TEST(Flipbook, ImageQuestionsAnswerFromTheFramesPage)
{
    CSmartPointer<CResourceObject_FlipbookTexture> flipbook = new CResourceObject_FlipbookTexture(CString("anim"));
    flipbook->SetName(CIndexedString(CString("anim"), CIndexedString::NoNumber));
    // Setting frame 1 leaves frame 0 in place without a page, which the questions below rely on.
    flipbook->SetImageData(1, *new CResourceObject_Texture(CString("page"), 8, 4, PF_RGB888));
    // The pixel form appends one new frame, whatever frame it names.
    std::vector<CImageData> levels(1);
    // 2 x 2 pixels of 4 bytes each: 16 bytes.
    levels[0].Size = 2 * 2 * 4;
    levels[0].Data = new unsigned char[levels[0].Size]();
    flipbook->SetImageData(5, levels, 2, 2, 4, true);
    // Frames 0 and 1 were there already, so the pixels become frame 2. The 5 that was asked for
    // survives only in the texture's name.
    ASSERT_EQ(flipbook->GetNumFrames(), 3u);
    EXPECT_EQ(std::string(flipbook->GetTexture(2)->GetResourceName().c_str()), "anim_ 5");
    // Four bytes per pixel with alpha.
    EXPECT_EQ(flipbook->GetFormat(2u), PF_RGBA8888);
    EXPECT_EQ(flipbook->GetWidth(1u), 8u);
    EXPECT_EQ(flipbook->GetHeight(1u), 4u);
    // Missing frames and pages: null and 0.
    EXPECT_EQ(flipbook->GetWidth(0u), 0u);
    EXPECT_EQ(flipbook->GetFormat(9u), PF_Unknown);
    EXPECT_TRUE(flipbook->GetImageData(0).empty());
    // Asking the flip-book for a missing frame's client texture gives null and one report; sizes
    // and formats for missing frames are answered quietly.
    std::string log = CaptureStdoutOf([&] { EXPECT_EQ(flipbook->GetClientTexture(9), nullptr); });
    EXPECT_EQ(CountReports(log), 1u);

    CSmartPointer<CResourceObject_FlipbookTextureInstance> instance = flipbook->CreateInstance();
    // The instance starts on frame 0, which has no page.
    EXPECT_EQ(instance->GetWidth(), 0u);
    EXPECT_EQ(instance->GetNumMips(), 0u);
    // Unlike the flip-book, the instance hands back a client texture even when its frame has no
    // page, one with no GL texture behind it.
    ASSERT_NE(instance->GetClientTexture(), nullptr);
    EXPECT_FALSE(instance->GetClientTexture()->HasGLTexture());
    instance->SetFrame(1);
    EXPECT_EQ(instance->GetWidth(), 8u);
    EXPECT_EQ(instance->GetBitsPerPixel(), 24u);
    EXPECT_EQ(instance->GetNumMips(), 1u);
    // Once the frame has a page, the instance passes on that page's own client texture.
    EXPECT_EQ(instance->GetClientTexture(), flipbook->GetTexture(1)->GetClientTexture());
    instance->SetFrame(2);
    EXPECT_TRUE(instance->IsAlphaFormat());
    // A frame past the end can be set; the questions then answer as for a missing page.
    instance->SetFrame(7);
    EXPECT_EQ(instance->GetHeight(), 0u);
    EXPECT_EQ(instance->GetFormat(), PF_Unknown);

    // An instance made directly has no flip-book. It must still answer each question, with zero,
    // empty or a client texture without a GL texture.
    CSmartPointer<CResourceObject_FlipbookTextureInstance> loose =
        new CResourceObject_FlipbookTextureInstance(CString("loose"));
    EXPECT_EQ(loose->GetFlipbook(), nullptr);
    EXPECT_EQ(loose->GetWidth(), 0u);
    EXPECT_TRUE(loose->GetImageData().empty());
    EXPECT_FALSE(loose->GetClientTexture()->HasGLTexture());
    // It has no full delay to start from: Remaining is below zero and the frame delay is a fixed
    // 0.5.
    EXPECT_LT(loose->Remaining, 0.0f);
    EXPECT_EQ(loose->FrameDelay, 0.5f);
    // Without a flip-book there are no frames to pick from, so the time has no effect.
    loose->SetTime(3.0f);
    EXPECT_EQ(loose->Frame, 0);
}

TEST(ThreadFlipBookMgr, InstancesMadeOnAnotherThreadRegisterWhileTheManagerUpdates)
{
    const auto flipbook = MakeFlipbook(4, FLIPBOOK_Loop);
    const unsigned int first = CResourceObject_FlipbookTexture::InstanceCount;
    const size_t before = CResourceObject_FlipbookTextureInstance::FlipBookMgr.GetNumInstances();
    // Atomic because one thread sets it while the other polls it.
    std::atomic<bool> done{false};
    std::thread maker([&] {
        for (int i = 0; i < 100; ++i)
            flipbook->CreateInstance();
        done = true;
    });
    // Keeps the manager walking its instances while the other thread adds to them, so registration
    // and update overlap.
    while (!done)
        CResourceObject_FlipbookTextureInstance::FlipBookMgr.Update(0.016f);
    // The counts are read only after the thread has ended, when all its additions are visible
    // here.
    maker.join();
    // Exactly 100 more in both counts: no increment and no registration may be lost between the
    // threads.
    EXPECT_EQ(CResourceObject_FlipbookTexture::InstanceCount, first + 100);
    EXPECT_EQ(CResourceObject_FlipbookTextureInstance::FlipBookMgr.GetNumInstances(), before + 100);
}
