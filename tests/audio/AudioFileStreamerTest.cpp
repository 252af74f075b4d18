// Streamed music: a streaming resource with a stream description makes one streamer per voice, whose refills take
// 0.2 seconds of PCM from a 64 KB ring the file IO manager fills; a refill that finds less waiting repeats the
// previous buffer and counts a stall. The platform audio client (and its sound thread, on SDL's dummy driver) is
// made for the buffer descriptions.

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "audio/WaveFileBytes.h"
#include "framework/audio/AudioBufferHandle.h"
#include "framework/audio/AudioFileStreamer.h"
#include "framework/audio/AudioSourceHandle.h"
#include "framework/audio/ResourceObject_StreamingAudioData.h"
#include "framework/core/ClassManager.h"
#include "framework/io/FileStreamer.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class ThreadAudioFileStreamer : public testing::Test
{
protected:
    void TearDown() override { CClientAudioSystem::Destroy(); }

    // A resource of the format streaming the bytes of a file written for it.
    CSmartPointer<CResourceObject_StreamingAudioData> Music(float rate, unsigned int channels,
                                                            const std::vector<uint8_t>& pcm)
    {
        Folder.WriteFile("music/theme.pcm", pcm);
        CSmartPointer<CResourceObject_StreamingAudioData> music(new CResourceObject_StreamingAudioData(CString("theme")));
        music->SetSampleRate(rate);
        music->SetBytesPerSample(2);
        music->SetNumChannels(channels);
        auto* info = new CFileStreamInfo;
        info->File = CFile("music/theme.pcm");
        info->ReadMinBlockSize = 2 * channels;
        info->EndOffset = static_cast<unsigned int>(pcm.size());
        music->SetStreamInfo(info);
        return music;
    }

    CTempWorkingFolder Folder;
    CAudioSourceHandle Voice;
};
} // namespace

TEST_F(ThreadAudioFileStreamer, EachVoiceGetsItsOwnStreamerOfAFifthOfASecondOverA64KBRing)
{
    CSmartPointer<CResourceObject_StreamingAudioData> undescribed(
        new CResourceObject_StreamingAudioData(CString("nothing")));
    EXPECT_EQ(undescribed->CreateFileStreamer(Voice), nullptr);

    CSmartPointer<CResourceObject_StreamingAudioData> music = Music(44100.0f, 2, PatternBytes(200000));
    EXPECT_EQ(music->GetDataSize(), 200000u);
    CSmartPointer<CAudioFileStreamer> streamer(music->CreateFileStreamer(Voice));
    ASSERT_NE(streamer.Get(), nullptr);
    CSmartPointer<CAudioFileStreamer> another(music->CreateFileStreamer(Voice));
    EXPECT_NE(another.Get(), streamer.Get());
    EXPECT_EQ(streamer->GetResource(), music.Get());
    EXPECT_EQ(streamer->GetVoice(), &Voice);

    EXPECT_EQ(streamer->GetBufferSize(), 35280u);
    for (unsigned int i = 0; i < CAudioFileStreamer::NumBuffers; ++i)
    {
        const CAudioBufferHandle* description = streamer->GetBufferDescription(i);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(description->Data), streamer->GetPCMBuffer());
        EXPECT_EQ(description->Size, 35280u);
        EXPECT_EQ(description->SampleRate, 44100u);
        EXPECT_EQ(description->Channels, 2u);
    }
    EXPECT_EQ(std::vector<unsigned char>(streamer->GetPCMBuffer(), streamer->GetPCMBuffer() + 35280),
              std::vector<unsigned char>(35280, 0));
    // The ring keeps one block of its 65536 bytes free.
    EXPECT_EQ(streamer->Update(), 65536u - 4u);
}

TEST_F(ThreadAudioFileStreamer, BufferSizeIsAFifthOfASecondInWholeFrames)
{
    struct Case
    {
        float Rate;
        unsigned int Channels;
        unsigned int Expected;
    };
    const Case cases[] = {
        {44100.0f, 2, 35280}, {22050.0f, 1, 8820}, {22050.9f, 1, 8820},
        // 6401.6 bytes: a refill of 6401 would start every other buffer on the wrong channel.
        {8002.0f, 2, 6400},
        {0.0f, 2, 0}, {-5.0f, 1, 0}, {1e30f, 2, 0},
    };
    for (const Case& c : cases)
    {
        CSmartPointer<CResourceObject_StreamingAudioData> music = Music(c.Rate, c.Channels, PatternBytes(64));
        CSmartPointer<CAudioFileStreamer> streamer(music->CreateFileStreamer(Voice));
        EXPECT_EQ(streamer->GetBufferSize(), c.Expected) << c.Rate << " Hz, " << c.Channels;
    }
}

TEST_F(ThreadAudioFileStreamer, ARefillTakesOneBufferAndAStalledOneRepeatsThePreviousAndCountsIt)
{
    const std::vector<uint8_t> pcm = PatternBytes(200000);
    CSmartPointer<CResourceObject_StreamingAudioData> music = Music(44100.0f, 2, pcm);
    CSmartPointer<CAudioFileStreamer> streamer(music->CreateFileStreamer(Voice));
    const unsigned int size = streamer->GetBufferSize();
    auto pcmNow = [&] { return std::vector<uint8_t>(streamer->GetPCMBuffer(), streamer->GetPCMBuffer() + size); };
    auto fileAt = [&](size_t at) { return std::vector<uint8_t>(pcm.begin() + at, pcm.begin() + at + size); };

    CAudioBufferHandle played;
    const unsigned int stallsBefore = GStreamStalls.load();
    // Nothing read yet: the silence it started with plays.
    EXPECT_TRUE(CAudioFileStreamer::StreamingAudioCallback(played, streamer.Get()));
    EXPECT_EQ(GStreamStalls.load(), stallsBefore + 1);
    EXPECT_EQ(pcmNow(), std::vector<uint8_t>(size, 0));
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(played.Data), streamer->GetPCMBuffer());
    EXPECT_EQ(played.Size, size);
    EXPECT_EQ(played.SampleRate, 44100u);
    EXPECT_EQ(played.Channels, 2u);

    streamer->Update();
    EXPECT_TRUE(CAudioFileStreamer::StreamingAudioCallback(played, streamer.Get()));
    EXPECT_EQ(pcmNow(), fileAt(0));
    EXPECT_EQ(streamer->GetAvailableBytesToRead(), 65532u - size);
    EXPECT_EQ(GStreamStalls.load(), stallsBefore + 1);

    // Less than a buffer waits: the same PCM again.
    EXPECT_TRUE(CAudioFileStreamer::StreamingAudioCallback(played, streamer.Get()));
    EXPECT_EQ(GStreamStalls.load(), stallsBefore + 2);
    EXPECT_EQ(pcmNow(), fileAt(0));
    EXPECT_EQ(streamer->GetAvailableBytesToRead(), 65532u - size);

    streamer->Update();
    EXPECT_TRUE(CAudioFileStreamer::StreamingAudioCallback(played, streamer.Get()));
    EXPECT_EQ(pcmNow(), fileAt(size));
    EXPECT_EQ(GStreamStalls.load(), stallsBefore + 2);

    // Without a streamer, or with nothing to fill, the description is left alone.
    CAudioBufferHandle untouched;
    EXPECT_TRUE(CAudioFileStreamer::StreamingAudioCallback(untouched, nullptr));
    CSmartPointer<CAudioFileStreamer> empty(Music(0.0f, 1, pcm)->CreateFileStreamer(Voice));
    EXPECT_TRUE(CAudioFileStreamer::StreamingAudioCallback(untouched, empty.Get()));
    EXPECT_EQ(untouched.Data, nullptr);
    EXPECT_EQ(untouched.Size, 0u);
    EXPECT_EQ(GStreamStalls.load(), stallsBefore + 2);
}

TEST(AudioFileStreamer, IsKnownByNameAsAFileStreamerAndNotMadeByName)
{
    const CClass* record = CClass::GetClassManager()->GetClassFromName(CString("CAudioFileStreamer"));
    ASSERT_EQ(record, &Class_CAudioFileStreamer);
    EXPECT_EQ(record->GetParent(), &Class_CFileStreamer);
    EXPECT_EQ(record->GetFactory()(), nullptr);
}
