// Buffer sound sources: each takes only data of its own kind. A static source plays its data through a voice of the
// platform's mixer, heard at its volume times its channel's and at its pitch; pause keeps the place, stop and a new
// resource let the data go. Data the mixer cannot read is reported and not played. The sound thread runs on SDL's
// dummy audio driver.

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "audio/AudioSamples.h"
#include "framework/audio/AudioBufferHandle.h"
#include "framework/audio/AudioObject_Channel.h"
#include "framework/audio/AudioObject_SoundSource_StaticBuffer.h"
#include "framework/audio/AudioObject_SoundSource_StreamingBuffer.h"
#include "framework/audio/AudioSourceHandle.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
CIndexedString Name(const char* text)
{
    return CIndexedString(CString(text), CIndexedString::NoNumber);
}

class ThreadStaticSoundSource : public testing::Test
{
protected:
    void TearDown() override
    {
        Source = nullptr;
        CClientAudioSystem::Destroy();
    }

    CSmartPointer<CAudioObject_SoundSource_StaticBuffer> Source{
        new CAudioObject_SoundSource_StaticBuffer(Name("source"))};
};
} // namespace

TEST(AudioObject_SoundSource_Buffer, EachKindTakesOnlyItsOwnData)
{
    CSmartPointer<CResourceObject_AudioData> whole(NewStaticSample("whole"));
    CSmartPointer<CResourceObject_StreamingAudioData> streamed(NewStreamingSample("streamed"));
    CSmartPointer<CResourceObject_AudioDataBase> neither(new CResourceObject_AudioDataBase(CString("neither")));
    const CSmartPointer<CAudioObject_SoundSource_Buffer> sources[] = {
        CSmartPointer<CAudioObject_SoundSource_Buffer>(new CAudioObject_SoundSource_StaticBuffer(Name("static"))),
        CSmartPointer<CAudioObject_SoundSource_Buffer>(new CAudioObject_SoundSource_StreamingBuffer(Name("streaming")))};
    const struct
    {
        CResourceObject_AudioDataBase* Data;
        bool TakenByStatic;
        bool TakenByStreaming;
    } cases[] = {{whole.Get(), true, false}, {streamed.Get(), false, true}, {neither.Get(), false, false},
                 {nullptr, false, false}};
    for (const auto& c : cases)
        for (int kind = 0; kind < 2; ++kind)
        {
            CAudioObject_SoundSource_Buffer& source = *sources[kind];
            source.SetAudioResource(streamed.Get());
            source.SetAudioResource(whole.Get());
            source.SetAudioResource(c.Data);
            const bool taken = kind == 0 ? c.TakenByStatic : c.TakenByStreaming;
            EXPECT_EQ(source.GetAudioResource(), taken ? c.Data : nullptr)
                << (c.Data ? c.Data->GetResourceName().c_str() : "none") << " kind " << kind;
        }
}

TEST(AudioObject_SoundSource_Buffer, PauseAndRewindFollowThePlayState)
{
    // A source without data keeps its state all the same: the streaming kind is never heard here.
    CSmartPointer<CAudioObject_SoundSource_Buffer> source(new CAudioObject_SoundSource_StreamingBuffer(Name("s")));
    source->Pause();
    EXPECT_FALSE(source->IsPaused());
    source->Play();
    source->Rewind();
    EXPECT_TRUE(source->IsPlaying());
    source->Pause();
    EXPECT_TRUE(source->IsPaused());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    source->Pause();
    source->Rewind();
    EXPECT_FALSE(source->IsPaused());
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioObject_SoundSource_Buffer, APitchScaleThatCannotBePlayedIsIgnored)
{
    CSmartPointer<CAudioObject_SoundSource_Buffer> source(new CAudioObject_SoundSource_StreamingBuffer(Name("s")));
    source->SetPitchScale(1.5f);
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        source->SetPitchScale(bad);
        EXPECT_EQ(source->GetPitchScale(), 1.5f) << bad;
    }
    source->SetPitchScale(0.0f);
    EXPECT_EQ(source->GetPitchScale(), 0.0f);
}

TEST_F(ThreadStaticSoundSource, PlaysItsDataOnAVoiceAtItsVolumeTimesItsChannelsAndAtItsPitch)
{
    CSmartPointer<CResourceObject_AudioData> data(NewStaticSample("tone", 22050));
    CSmartPointer<CAudioObject_Channel> channel(new CAudioObject_Channel(Name("World")));
    Source->SetAudioResource(data.Get());
    EXPECT_EQ(Source->GetVoice(), nullptr);
    channel->AddSoundSource(*Source);
    channel->SetVolume(0.5f, 0.0f);
    Source->SetVolume(0.5f, 0.0f);
    Source->SetPitchScale(2.0f);
    Source->SetLooping(true);
    Source->Play();

    const CAudioSourceHandle* voice = Source->GetVoice();
    ASSERT_NE(voice, nullptr);
    ASSERT_NE(voice->GetBuffer(), nullptr);
    EXPECT_EQ(voice->GetBuffer()->Data, reinterpret_cast<const short*>(data->GetAudioData()));
    EXPECT_EQ(voice->GetBuffer()->GetFrameCount(), 22050u);
    EXPECT_EQ(voice->GetBuffer()->SampleRate, 22050u);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_TRUE(voice->IsLooping());
    EXPECT_FLOAT_EQ(voice->GetVolume(), 0.25f);
    EXPECT_EQ(voice->GetPitch(), 2.0f);

    // A fade reaches the voice as the channel's update carries it on.
    Source->SetVolume(1.0f, 1.0f);
    channel->Update(0.5f);
    EXPECT_FLOAT_EQ(voice->GetVolume(), 0.375f);

    Source->Pause();
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_NE(voice->GetBuffer(), nullptr);
    Source->Play();
    EXPECT_TRUE(voice->IsPlaying());

    // Stopping lets go of the data, so a new resource can take its place.
    Source->Stop();
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(voice->GetBuffer(), nullptr);
    Source->Play();
    Source->SetAudioResource(nullptr);
    EXPECT_FALSE(Source->IsPlaying());
    EXPECT_EQ(voice->GetBuffer(), nullptr);
    EXPECT_EQ(Source->GetVoice(), voice);
}

TEST_F(ThreadStaticSoundSource, DataTheMixerCannotReadIsReportedAndNotPlayed)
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
        CSmartPointer<CResourceObject_AudioData> data(NewStaticSample(c.Name, 64, 1000, c.BytesPerSample, c.Channels,
                                                                      c.Rate));
        Source->SetAudioResource(data.Get());
        CLogLines log;
        Source->Play();
        EXPECT_EQ(Source->GetVoice(), nullptr) << c.Name;
        EXPECT_EQ(log.Text, std::string("WARNING: sound source 'source' cannot play ") + c.Report + "\n");
        Source->SetAudioResource(nullptr);
    }
}
