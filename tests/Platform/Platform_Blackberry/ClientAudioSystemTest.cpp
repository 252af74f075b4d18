// The audio client: one instance with its mixer, voices and buffers, and music played from the user data folder,
// stopped on window inactive and started again from its beginning on window active. The instance runs the sound
// thread on SDL's dummy audio driver.

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventQueue.h"
#include "Platform/host/HostMusicPlayer.h"
#include "framework/audio/AudioBufferHandle.h"
#include "framework/audio/AudioMixer.h"
#include "framework/audio/AudioSourceHandle.h"
#include "framework/io/File.h"
#include "support/LogLines.h"
#include "support/TempWorkingFolder.h"
#include "support/WaitUntil.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
// A real music file, so that the player has something it can decode. SetUp copies it into the
// temporary home folder.
const std::string ThemeMusic = std::string(TEST_DATA_DIR) + "/../../resources/hollowpinestorm/music/theme.mp3";

// Each test gets its own home folder with the theme in it and its own audio system, which TearDown
// destroys so that no playing music or voice reaches the next test. Audio is driven by the tests,
// while Player shows what the host's music player was really told to do.
class ThreadClientAudioSystem : public testing::Test
{
protected:
    void SetUp() override
    {
        Folder.WriteFile("home/.local/share/hollowpine/music/theme.mp3", CTempWorkingFolder::ReadFile(ThemeMusic));
        Audio = CClientAudioSystem::Get();
    }
    void TearDown() override { CClientAudioSystem::Destroy(); }

    CTempWorkingFolder Folder;
    CClientAudioSystem* Audio = nullptr;
    CHostMusicPlayer& Player = CHostMusicPlayer::Get();
};
} // namespace

TEST_F(ThreadClientAudioSystem, OneInstanceWithOneMixer)
{
    CAudioMixer* mixer = GAudioMixer;
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(CClientAudioSystem::Get(), Audio);
    EXPECT_EQ(GAudioMixer, mixer);
    EXPECT_TRUE(Audio->SupportsHardwareStreaming());
    EXPECT_FALSE(Audio->UseOSFilePlayback());
    EXPECT_EQ(Audio->GetStreamingFileExtension(), "swav");
    // The answer is true even for a name that was never played, so the tests below ask Player
    // whether music is running.
    EXPECT_TRUE(Audio->IsFilePlaying(CFile("anything.mp3")));
    float left = 0.25f;
    float right = 0.5f;
    // The call reports that it has no meter data and leaves its argument alone: the starting value
    // 0.25 is still there afterwards.
    EXPECT_FALSE(Audio->GetHardwareStreamingMeterData(left, right));
    EXPECT_EQ(left, 0.25f);
}

TEST_F(ThreadClientAudioSystem, SourcesPlayOnlyWithABuffer)
{
    CAudioSourceHandle* source = Audio->CreateAudioSource();
    // Without a buffer the whole request is ignored, including the pitch, which stays at 1
    // although 2 was asked for.
    Audio->PlaySource(*source, true, 2.0f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->GetPitch(), 1.0f);

    short samples[8] = {};
    CAudioBufferHandle* buffer = Audio->CreateAudioBuffer();
    // The buffer keeps the pointer it is given and makes no copy, so the samples must live as long
    // as the buffer is in use.
    Audio->InitBuffer(*buffer, reinterpret_cast<unsigned char*>(samples), sizeof(samples), 16, 22050.9f, 2);
    EXPECT_EQ(buffer->Data, samples);
    EXPECT_EQ(buffer->Size, sizeof(samples));
    EXPECT_EQ(buffer->SampleRate, 22050u);
    EXPECT_EQ(buffer->Channels, 2u);
    Audio->SetAudioBufferForSource(*source, *buffer);
    Audio->PlaySource(*source, true, 2.0f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->IsLooping());
    EXPECT_EQ(source->GetPitch(), 2.0f);
    Audio->SetSourceVolume(*source, 0.5f);
    EXPECT_EQ(source->GetVolume(), 0.5f);
    Audio->StopSource(*source);
    EXPECT_FALSE(source->IsPlaying());
    // Stopping also detaches the buffer, so it has to be set again before the source can play once
    // more.
    EXPECT_EQ(source->GetBuffer(), nullptr);
    Audio->DeleteAudioSource(*source);
    Audio->DeleteAudioBuffer(*buffer);
}

TEST_F(ThreadClientAudioSystem, ABufferRateIsTruncatedAndOneOutOfRangeIsBounded)
{
    // Converting a float outside the target's range to an integer is undefined in C++, so the rate
    // must be bounded first. Negative rates and NaN become 0. Too large ones become 4294967040,
    // which is 2^32 - 256, the largest float below 2^32.
    const struct
    {
        float Rate;
        unsigned int Stored;
    } cases[] = {{22050.9f, 22050u},
                 {0.5f, 0u},
                 {-44100.0f, 0u},
                 {std::numeric_limits<float>::quiet_NaN(), 0u},
                 {1.0e12f, 4294967040u},
                 {std::numeric_limits<float>::infinity(), 4294967040u}};
    short samples[4] = {};
    for (const auto& c : cases)
    {
        CAudioBufferHandle* buffer = Audio->CreateAudioBuffer();
        Audio->InitBuffer(*buffer, reinterpret_cast<unsigned char*>(samples), sizeof(samples), 2, c.Rate, 1);
        EXPECT_EQ(buffer->SampleRate, c.Stored) << c.Rate;
        Audio->DeleteAudioBuffer(*buffer);
    }
}

TEST_F(ThreadClientAudioSystem, MusicPlaysFromTheUserDataFolderWithVolumeLevels)
{
    CLogLines log;
    Audio->PlayFileWithHardwareStreaming(CFile("music/theme.mp3"), false);
    EXPECT_TRUE(Player.IsPlaying());
    // The relative name given to the audio system is looked up below the user data folder, and the
    // player receives the full path.
    EXPECT_EQ(Player.GetInputPath(), CString((Folder.UserData() + "/music/theme.mp3").c_str()));
    // Music always repeats.
    EXPECT_TRUE(WaitUntil([&] { return Player.GetFramesPlayed() > 0; }));
    // The level does not follow the volume in proportion: half volume gives 93, not 50. Negative
    // volumes are treated like 0.
    const struct
    {
        float Volume;
        const char* Level;
    } volumes[] = {{1.0f, "100"}, {0.5f, "93"}, {0.0f, "0"}, {-1.0f, "0"}};
    for (const auto& volume : volumes)
    {
        Audio->SetHardwareStreamingVolume(volume.Volume);
        EXPECT_EQ(Player.GetOutputParameter("volume"), volume.Level);
    }
    Audio->StopHardwareStreaming();
    EXPECT_FALSE(Player.IsPlaying());
    EXPECT_EQ(log.Text, "");
}

TEST_F(ThreadClientAudioSystem, InactiveThenActiveRestartsTheSameMusicFromItsBeginning)
{
    Audio->PlayFileWithHardwareStreaming(CFile("music/theme.mp3"), true);
    // Playing past 6000 frames first gives the later check its meaning: music that merely went on
    // would already be above that count, so a smaller one proves a new start.
    ASSERT_TRUE(WaitUntil([&] { return Player.GetFramesPlayed() > 6000; }));

    CHostEventQueue::Push(CHostEvent::Navigator(HostNavigatorEvent_WindowInactive));
    // Pushing only queues the event; the audio system hears of it when the queue is drained.
    DrainPlatformEvents(false);
    EXPECT_FALSE(Player.IsPlaying());
    // The player has forgotten its input by now, so the file started again on window active must
    // have been remembered elsewhere.
    EXPECT_EQ(Player.GetInputPath(), "");

    CHostEventQueue::Push(CHostEvent::Navigator(HostNavigatorEvent_WindowActive));
    DrainPlatformEvents(false);
    EXPECT_TRUE(Player.IsPlaying());
    EXPECT_LT(Player.GetFramesPlayed(), 6000u);
    EXPECT_EQ(Player.GetInputPath(), CString((Folder.UserData() + "/music/theme.mp3").c_str()));
    // The sound output goes on.
    EXPECT_TRUE(WaitUntil([&] { return Player.GetFramesPlayed() > 6000; }));
}

TEST_F(ThreadClientAudioSystem, SuspendWithoutMusicStoresNothing)
{
    Audio->OnAppSuspend();
    // Resuming must start nothing here, because no music was playing when the suspend came.
    Audio->OnAppResume();
    EXPECT_FALSE(Player.IsPlaying());
}

TEST_F(ThreadClientAudioSystem, AMissingFileIsSkippedSilentlyAndAnUnreadableOneIsReported)
{
    CLogLines log;
    Audio->PlayFileWithHardwareStreaming(CFile("music/absent.mp3"), true);
    EXPECT_FALSE(Player.IsPlaying());
    EXPECT_EQ(log.Text, "");
    Audio->StopHardwareStreaming();

    Folder.WriteFile("home/.local/share/hollowpine/music/broken.mp3", std::string("not an mp3 at all"));
    Audio->PlayFileWithHardwareStreaming(CFile("music/broken.mp3"), true);
    EXPECT_FALSE(Player.IsPlaying());
    // The log has been collecting since before the absent file, so this single line also shows
    // that the absent one added nothing. The broken file exists and therefore gets as far as being
    // attached.
    EXPECT_EQ(log.Text, "mmr_input_attach: error 11 (MMR_ERROR_MEDIA_CORRUPTED)\n");
    Audio->StopHardwareStreaming();
}

TEST(ClientAudioSystem, MediaErrorsAreLoggedWithTheirNames)
{
    // The code after 14 has no name and neither has a negative one, so a lookup by code has to be
    // guarded at both ends. The function is static and needs no audio system.
    CLogLines log;
    CClientAudioSystem::ReportMediaError("mmr_play", 3);
    CClientAudioSystem::ReportMediaError("mmr_play", 14);
    CClientAudioSystem::ReportMediaError("mmr_play", 15);
    CClientAudioSystem::ReportMediaError("mmr_play", -1);
    EXPECT_EQ(log.Text, "mmr_play: error 3 (MMR_ERROR_INVALID_STATE)\n"
                        "mmr_play: error 14 (MMR_ERROR_RESOURCE_UNAVAILABLE)\n"
                        "mmr_play: error 15 (bad error code)\n"
                        "mmr_play: error -1 (bad error code)\n");
}
