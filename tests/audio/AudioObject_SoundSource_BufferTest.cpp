// Sources that make sound: a buffer source drives one voice of the platform's mixer at its absolute volume, and a
// stopped one is silent until its data is bound again; a streaming source plays each resource on a fresh voice fed
// by a streamer the file IO manager refills; the OS-file source plays music through the platform's music player. The
// sound thread runs on SDL's dummy audio driver.

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "Platform/host/HostMusicPlayer.h"
#include "audio/AudioSamples.h"
#include "framework/audio/AudioListener.h"
#include "framework/audio/AudioObject_Channel.h"
#include "framework/audio/AudioObject_SoundSource_OSFileStreaming.h"
#include "framework/audio/AudioObject_SoundSource_StaticBuffer.h"
#include "framework/audio/AudioObject_SoundSource_StreamingBuffer.h"
#include "framework/audio/AudioSourceHandle.h"
#include "framework/game/GameFramework.h"
#include "framework/io/FileStreamer.h"
#include "framework/io/GameComponent_FileIOManager.h"
#include "support/LogLines.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
// What the voice adds to one output sample at 22 050 Hz: the samples' constant level times the voice's volume and the
// mixer's seven tenths, 0 when it does not play. The level is the same at every frame, so where the sound thread has
// got to does not matter.
float Heard(const CAudioSourceHandle& voice)
{
    std::vector<float> mix(16, 0.0f);
    voice.Update(mix.data(), 16, 22050, 1, false, false);
    return mix[0];
}

const CAudioListener BufferListener;

class ThreadBufferSource : public testing::Test
{
protected:
    void TearDown() override
    {
        Source = nullptr;
        Channel = nullptr;
        CClientAudioSystem::Destroy();
    }

    CSmartPointer<CAudioObject_Channel> Channel{new CAudioObject_Channel(Named("SFX"))};
    CSmartPointer<CAudioObject_SoundSource_StaticBuffer> Source{
        new CAudioObject_SoundSource_StaticBuffer(Named("click"))};
};
} // namespace

TEST_F(ThreadBufferSource, IsNamedAsASoundSourceWhateverNameItIsGiven)
{
    CSmartPointer<CAudioObject_SoundSource_StreamingBuffer> streaming(
        new CAudioObject_SoundSource_StreamingBuffer(Named("music")));
    const CAudioObject_SoundSource_Buffer* const sources[] = {Source.Get(), streaming.Get()};
    for (const CAudioObject_SoundSource_Buffer* source : sources)
    {
        const std::string name = source->GetName().GetString().c_str();
        EXPECT_EQ(name.rfind("CAudioObject_SoundSource_", 0), 0u) << name;
    }
    EXPECT_FALSE(Source->GetName() == streaming->GetName());
    EXPECT_TRUE(Source->IsLooping());
    EXPECT_FALSE(streaming->IsLooping());
}

TEST_F(ThreadBufferSource, PlaysItsBoundDataAtItsAbsoluteVolumeAndOnceStoppedOnlyAfterTheDataIsBoundAgain)
{
    CSmartPointer<CResourceObject_AudioData> data(NewStaticSample("tone", 4096, 1000));
    CAudioSourceHandle* voice = Source->GetHandle();
    ASSERT_NE(voice, nullptr);
    Channel->AddSoundSource(*Source);
    Channel->SetVolume(0.5f, 0.0f);
    Source->SetVolume(0.5f, 0.0f);
    Source->SetPitchScale(2.0f);
    Source->SetAudioResource(data.Get());
    EXPECT_EQ(voice->GetBuffer(), data->GetClientBuffer());
    Source->Play();
    EXPECT_TRUE(Source->IsPlaying());
    EXPECT_TRUE(voice->IsLooping());
    EXPECT_EQ(voice->GetPitch(), 2.0f);
    EXPECT_FLOAT_EQ(Heard(*voice), 1000.0f * 0.25f * 0.7f);

    // A fade reaches the voice as the channel's update carries it on; a new pitch at the next update.
    Source->SetVolume(1.0f, 1.0f);
    Source->SetPitchScale(1.5f);
    EXPECT_EQ(voice->GetPitch(), 2.0f);
    Channel->Update(0.5f, BufferListener);
    EXPECT_FLOAT_EQ(voice->GetVolume(), 0.375f);
    EXPECT_EQ(voice->GetPitch(), 1.5f);

    Source->Stop();
    EXPECT_FALSE(Source->IsPlaying());
    EXPECT_EQ(voice->GetBuffer(), nullptr);
    Source->Play();
    EXPECT_FALSE(Source->IsPlaying());
    EXPECT_EQ(Heard(*voice), 0.0f);

    Source->SetAudioResource(data.Get());
    Source->Play();
    EXPECT_TRUE(Source->IsPlaying());
    EXPECT_FLOAT_EQ(Heard(*voice), 1000.0f * 0.375f * 0.7f);
    EXPECT_EQ(Source->GetHandle(), voice);
}

TEST_F(ThreadBufferSource, FadeOutStopsTheSourceWhereATimedVolumeLeavesItPlaying)
{
    CSmartPointer<CResourceObject_AudioData> data(NewStaticSample("tone"));
    Channel->AddSoundSource(*Source);
    Source->SetAudioResource(data.Get());
    Source->Play();

    Source->SetVolume(0.5f, 1.0f);
    for (int frame = 0; frame < 3; ++frame)
        Channel->Update(0.5f, BufferListener);
    EXPECT_EQ(Source->GetVolume(), 0.5f);
    EXPECT_TRUE(Source->IsPlaying());
    EXPECT_FLOAT_EQ(Source->GetHandle()->GetVolume(), 0.5f);

    Source->SetVolume(0.8f, 0.0f);
    Source->FadeOut(2.0f);
    Channel->Update(1.0f, BufferListener);
    EXPECT_FLOAT_EQ(Source->GetVolume(), 0.4f);
    EXPECT_FLOAT_EQ(Source->GetHandle()->GetVolume(), 0.4f);
    EXPECT_TRUE(Source->IsPlaying());
    Channel->Update(1.0f, BufferListener);
    Channel->Update(1.0f, BufferListener);
    EXPECT_EQ(Source->GetVolume(), 0.0f);
    EXPECT_FALSE(Source->IsPlaying());
    EXPECT_EQ(Source->GetHandle()->GetBuffer(), nullptr);
}

// A voice left on the samples of data the source no longer holds would read freed memory on the sound thread.
TEST_F(ThreadBufferSource, DataLetGoOfIsNoLongerReadByTheVoice)
{
    CWeakPointer<CResourceObject_AudioData> data = NewStaticSample("only held by the source");
    Source->SetAudioResource(data.Get());
    Source->Play();
    EXPECT_TRUE(Source->IsPlaying());
    Source->SetAudioResource(nullptr);
    EXPECT_FALSE(data);
    EXPECT_FALSE(Source->IsPlaying());
    EXPECT_EQ(Source->GetHandle()->GetBuffer(), nullptr);

    // Data without samples keeps nothing of the previous data's either.
    CSmartPointer<CResourceObject_AudioData> empty(new CResourceObject_AudioData(CString("empty")));
    data = NewStaticSample("replaced");
    Source->SetAudioResource(data.Get());
    Source->Play();
    Source->SetAudioResource(empty.Get());
    EXPECT_FALSE(data);
    EXPECT_EQ(Source->GetHandle()->GetBuffer(), nullptr);

    // A source that goes while it plays takes its voice off the mixer before its data goes.
    data = NewStaticSample("playing at the end");
    Source->SetAudioResource(data.Get());
    Source->Play();
    Source = nullptr;
    EXPECT_FALSE(data);
}

TEST_F(ThreadBufferSource, DataTheVoicesCannotReadIsReportedAndNotBound)
{
    const struct
    {
        const char* Name;
        unsigned int BytesPerSample;
        unsigned int Channels;
        float Rate;
        const char* Report;
    } cases[] = {
        {"bytes", 1, 1, 22050.0f, "'bytes': 1-byte samples, 1 channels, 22050 Hz"},
        {"channels", 2, 0, 22050.0f, "'channels': 2-byte samples, 0 channels, 22050 Hz"},
        {"slow", 2, 1, 0.0f, "'slow': 2-byte samples, 1 channels, 0 Hz"},
        {"fast", 2, 1, 1e9f, "'fast': 2-byte samples, 1 channels, 1e+09 Hz"},
        {"nan", 2, 1, std::numeric_limits<float>::quiet_NaN(), "'nan': 2-byte samples, 1 channels, nan Hz"},
    };
    for (const auto& c : cases)
    {
        CSmartPointer<CResourceObject_AudioData> data(
            NewStaticSample(c.Name, 64, 1000, c.BytesPerSample, c.Channels, c.Rate));
        CLogLines log;
        Source->SetAudioResource(data.Get());
        Source->Play();
        EXPECT_EQ(Source->GetHandle()->GetBuffer(), nullptr) << c.Name;
        EXPECT_FALSE(Source->IsPlaying());
        EXPECT_EQ(log.Text, std::string("WARNING: sound source '") + Source->GetName().GetString().c_str() +
                                "' cannot play " + c.Report + "\n");
    }
}

TEST_F(ThreadBufferSource, AStreamingSourcePlaysANewResourceOnANewVoiceAndItsPreviousStreamerLeavesTheFileIOManager)
{
    CTempWorkingFolder folder;
    NewTestFramework();
    auto* manager =
        CGameFramework::StaticGetGameComponent<CGameComponent_FileIOManager>(Class_CGameComponent_FileIOManager);
    ASSERT_NE(manager, nullptr);
    folder.WriteFile("music/theme.pcm", std::string(64, 'x'));
    auto newMusic = [](const char* name) {
        CSmartPointer<CResourceObject_StreamingAudioData> music(new CResourceObject_StreamingAudioData(CString(name)));
        music->SetSampleRate(22050.0f);
        music->SetBytesPerSample(2);
        music->SetNumChannels(1);
        auto* info = new CFileStreamInfo;
        info->File = CFile("music/theme.pcm");
        info->ReadMinBlockSize = 2;
        info->EndOffset = 64;
        music->SetStreamInfo(info);
        return music;
    };
    CSmartPointer<CResourceObject_StreamingAudioData> first = newMusic("first");
    CSmartPointer<CResourceObject_StreamingAudioData> second = newMusic("second");
    {
        CSmartPointer<CAudioObject_SoundSource_StreamingBuffer> source(
            new CAudioObject_SoundSource_StreamingBuffer(Named("music")));
        const CAudioSourceHandle* voiceBefore = source->GetHandle();
        source->SetAudioResource(first.Get());
        const CAudioSourceHandle* firstVoice = source->GetHandle();
        EXPECT_NE(firstVoice, voiceBefore);
        CWeakPointer<CFileStreamer> firstStreamer = source->GetFileStreamer();
        ASSERT_TRUE(firstStreamer);
        manager->Update(0.0f);
        EXPECT_EQ(firstStreamer->GetAvailableBytesToRead(), 64u);

        source->SetAudioResource(second.Get());
        EXPECT_NE(source->GetHandle(), firstVoice);
        EXPECT_EQ(source->GetAudioResource(), second.Get());
        manager->Update(0.0f);
        // Nothing but the manager could still hold it.
        EXPECT_FALSE(firstStreamer);
        CFileStreamer* streamer = source->GetFileStreamer();
        ASSERT_NE(streamer, nullptr);
        EXPECT_EQ(streamer->GetAvailableBytesToRead(), 64u);

        // A looping source starts a stream that was read whole over again.
        ASSERT_TRUE(streamer->IsFinished());
        source->SetLooping(true);
        source->Update(0.1f, BufferListener);
        EXPECT_FALSE(streamer->IsFinished());

        // Without a stream description there is no streamer.
        source->SetAudioResource(NewStreamingSample("undescribed"));
        EXPECT_EQ(source->GetFileStreamer(), nullptr);
    }
    CGameFramework::Game = nullptr;
}

TEST_F(ThreadBufferSource, TheOSFileSourcePlaysUnlessItsFileIsNonExistantAndGivesThePlayerItsAbsoluteVolume)
{
    CTempWorkingFolder folder;
    folder.WriteFile("home/.local/share/hollowpine/music/theme.mp3",
                     CTempWorkingFolder::ReadFile(std::string(TEST_DATA_DIR) +
                                                  "/../../resources/hollowpinestorm/music/theme.mp3"));
    CHostMusicPlayer& player = CHostMusicPlayer::Get();
    CClientAudioSystem::Get()->StopHardwareStreaming();
    CSmartPointer<CAudioObject_SoundSource_OSFileStreaming> music(
        new CAudioObject_SoundSource_OSFileStreaming(Named("music")));
    Channel->AddSoundSource(*music);
    EXPECT_TRUE(music->GetFileSource() == CFile::NonExistant);
    music->Play();
    EXPECT_FALSE(player.IsPlaying());

    music->SetFileSource(CFile("music/theme.mp3"));
    music->Play();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.GetInputPath(), CString((folder.UserData() + "/music/theme.mp3").c_str()));
    Channel->SetVolume(0.5f, 0.0f);
    music->SetVolume(0.5f, 0.0f);
    // 100 + 20 log10(0.25), cut to a whole level.
    EXPECT_EQ(player.GetOutputParameter("volume"), CString("87"));
    // The player here always says the file plays.
    music->Update(0.1f, BufferListener);
    EXPECT_FALSE(music->GetFileSource() == CFile::NonExistant);

    music->FadeOut(0.0f);
    Channel->Update(0.1f, BufferListener);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(music->GetFileSource() == CFile::NonExistant);
}
