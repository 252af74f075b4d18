// The streaming service: a played voice is asked for blocks while less than two wait, its buffers in turn; what waits
// is mixed into the sound output's fragments at the output's rate and the voice's volume; stopping, pausing and
// removing; and the client's streamed sources going through it.

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "Platform/host/HostMusicPlayer.h"
#include "Platform/host/HostStreamingAudio.h"
#include "framework/audio/AudioBufferHandle.h"
#include "framework/audio/AudioSourceHandle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Stereo blocks of 1000 frames at 44100 Hz: block n holds n + 1 on the left and 3 (n + 1) on the right, so its mono
// copy holds 2 (n + 1).
struct SBlocks
{
    static constexpr unsigned int Frames = 1000;
    std::vector<short> Data = std::vector<short>(2 * Frames);
    std::vector<const CAudioBufferHandle*> Asked;
    int Made = 0;
    bool Answer = true;

    static bool Refill(const CAudioBufferHandle& buffer, void* context)
    {
        SBlocks& blocks = *static_cast<SBlocks*>(context);
        blocks.Asked.push_back(&buffer);
        ++blocks.Made;
        for (unsigned int f = 0; f < Frames; ++f)
        {
            blocks.Data[2 * f] = static_cast<short>(blocks.Made);
            blocks.Data[2 * f + 1] = static_cast<short>(3 * blocks.Made);
        }
        CAudioBufferHandle& target = const_cast<CAudioBufferHandle&>(buffer);
        target.Data = blocks.Data.data();
        target.Size = 2 * 2 * Frames;
        target.SampleRate = 44100;
        target.Channels = 2;
        return blocks.Answer;
    }
};

class HostStreamingAudioTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<CAudioBufferHandle*> buffers = {&First, &Second};
        Service.Add(Voice, buffers, &SBlocks::Refill, &Blocks);
    }
    void TearDown() override { Service.Remove(Voice); }

    // A fragment of count mono samples at 22050 Hz, silent before the mix.
    std::vector<short> Fragment(int count)
    {
        std::vector<short> samples(static_cast<size_t>(count), 0);
        Service.MixInto(samples.data(), count, 22050);
        return samples;
    }

    CHostStreamingAudio& Service = CHostStreamingAudio::Get();
    CAudioSourceHandle Voice;
    CAudioBufferHandle First, Second;
    SBlocks Blocks;
};
} // namespace

TEST_F(HostStreamingAudioTest, APlayingVoiceIsAskedForABlockPerTurnUntilTwoWaitWithItsBuffersInTurn)
{
    Service.Service();
    EXPECT_EQ(Blocks.Made, 0) << "not playing yet";
    EXPECT_EQ(Fragment(4), std::vector<short>(4, 0));
    ASSERT_TRUE(Service.Play(Voice));
    for (int turn = 0; turn < 4; ++turn)
        Service.Service();
    EXPECT_EQ(Blocks.Made, 2);
    EXPECT_EQ(Service.GetWaiting(Voice), 2u * SBlocks::Frames);
    ASSERT_EQ(Blocks.Asked.size(), 2u);
    EXPECT_NE(Blocks.Asked[0], Blocks.Asked[1]);
    // The service's own copies: the caller's descriptions are never written.
    EXPECT_NE(Blocks.Asked[0], &First);
    EXPECT_EQ(First.Data, nullptr);

    // 44100 Hz into 22050: every other sample, half a block per 500 output samples.
    const std::vector<short> played = Fragment(600);
    EXPECT_EQ(played[0], 2);
    EXPECT_EQ(played[499], 2);
    EXPECT_EQ(played[500], 4);
    EXPECT_EQ(Service.GetWaiting(Voice), 800u);
    Service.Service();
    EXPECT_EQ(Blocks.Made, 3);
    EXPECT_EQ(Blocks.Asked[2], Blocks.Asked[0]);
}

TEST_F(HostStreamingAudioTest, WhatWaitsPlaysAtTheVoicesVolumeOverTheFragmentAndThenSilence)
{
    Service.Play(Voice);
    Service.Service();
    Voice.SetVolume(0.5f);
    std::vector<short> played(600, 100);
    Service.MixInto(played.data(), 600, 22050);
    EXPECT_EQ(played[0], 101) << "added to what the fragment held";
    EXPECT_EQ(played[499], 101);
    EXPECT_EQ(played[500], 100) << "nothing waits: nothing old is played again";
    EXPECT_EQ(Service.GetWaiting(Voice), 0u);
}

TEST_F(HostStreamingAudioTest, StopDropsWhatWaitsPauseKeepsItAndARemovedVoiceIsNeverAskedAgain)
{
    Service.Play(Voice);
    Service.Service();
    ASSERT_TRUE(Service.Pause(Voice));
    Service.Service();
    EXPECT_EQ(Blocks.Made, 1);
    EXPECT_EQ(Fragment(2), std::vector<short>(2, 0));
    EXPECT_EQ(Service.GetWaiting(Voice), SBlocks::Frames);
    Service.Play(Voice);
    EXPECT_EQ(Fragment(1)[0], 2);
    ASSERT_TRUE(Service.Stop(Voice));
    EXPECT_EQ(Service.GetWaiting(Voice), 0u);
    EXPECT_FALSE(Service.IsPlaying(Voice));

    Service.Play(Voice);
    Service.Remove(Voice);
    Service.Service();
    EXPECT_EQ(Blocks.Made, 1);
    EXPECT_FALSE(Service.IsStreamed(Voice));
    EXPECT_FALSE(Service.Play(Voice));
    EXPECT_EQ(Fragment(2), std::vector<short>(2, 0));
}

TEST_F(HostStreamingAudioTest, ARefillThatAnswersFalseOrDescribesNothingAddsNothing)
{
    Service.Play(Voice);
    Blocks.Answer = false;
    Service.Service();
    EXPECT_EQ(Service.GetWaiting(Voice), 0u);

    // Nothing to read, no channels or no rate: skipped. Past the largest block: cut.
    const struct
    {
        bool Data;
        unsigned int Size, Rate, Channels;
        size_t Kept;
    } cases[] = {{false, 400, 44100, 2, 0},
                 {true, 400, 44100, 0, 0},
                 {true, 400, 0, 2, 0},
                 {true, 0xFFFFFFFFu, 44100, 1, CHostStreamingAudio::MaxBlockFrames}};
    static std::vector<short> big(CHostStreamingAudio::MaxBlockFrames * 2, 7);
    for (const auto& c : cases)
    {
        struct SOdd
        {
            const short* Data;
            unsigned int Size, Rate, Channels;
            static bool Refill(const CAudioBufferHandle& buffer, void* context)
            {
                const SOdd& odd = *static_cast<const SOdd*>(context);
                CAudioBufferHandle& target = const_cast<CAudioBufferHandle&>(buffer);
                target.Data = odd.Data;
                target.Size = odd.Size;
                target.SampleRate = odd.Rate;
                target.Channels = odd.Channels;
                return true;
            }
        } odd{c.Data ? big.data() : nullptr, c.Size, c.Rate, c.Channels};
        std::vector<CAudioBufferHandle*> none;
        Service.Add(Voice, none, &SOdd::Refill, &odd);
        Service.Play(Voice);
        Service.Service();
        EXPECT_EQ(Service.GetWaiting(Voice), c.Kept) << c.Size << " " << c.Rate << " " << c.Channels;
        Service.Stop(Voice);
    }
}

// Runs the client's sound thread on SDL's dummy driver.
TEST(ThreadClientStreamedSource, AStreamedSourcePlaysThroughTheServiceAndItsDeletionEndsTheRefills)
{
    CClientAudioSystem* client = CClientAudioSystem::Get();
    CAudioSourceHandle* source = client->CreateAudioSource();
    SBlocks blocks;
    CAudioBufferHandle* buffer = CClientAudioSystem::CreateAudioBuffer();
    std::vector<CAudioBufferHandle*> buffers = {buffer};
    client->SetSourceAsStreaming(*source, buffers, &SBlocks::Refill, &blocks);
    client->ProcessStreamingAudio();
    EXPECT_EQ(blocks.Made, 0);
    client->PlaySource(*source, false, 1.0f);
    EXPECT_TRUE(CHostStreamingAudio::Get().IsPlaying(*source));
    client->ProcessStreamingAudio();
    EXPECT_EQ(blocks.Made, 1);
    client->PauseSource(*source);
    EXPECT_FALSE(CHostStreamingAudio::Get().IsPlaying(*source));
    client->PlaySource(*source, false, 1.0f);
    client->StopSource(*source);
    EXPECT_EQ(CHostStreamingAudio::Get().GetWaiting(*source), 0u);
    client->PlaySource(*source, false, 1.0f);
    CClientAudioSystem::DeleteAudioBuffer(*buffer);
    client->ProcessStreamingAudio();
    EXPECT_EQ(blocks.Made, 2) << "the caller's buffer may go: the service fills its own";
    client->DeleteAudioSource(*source);
    client->ProcessStreamingAudio();
    EXPECT_EQ(blocks.Made, 2);
    CClientAudioSystem::Destroy();
}

// A refill takes its owner's lock, which the owner holds when it stops the voice: the service holds none of its own
// through the refill, so the two orders never cross (the thread checker sees it). A refill may also stop another voice
// or remove its own; a block refilled for a voice removed or stopped meanwhile is not kept.
TEST(ThreadHostStreamingAudio, ARefillMayTakeALockHeldAroundStopAndStopOrRemoveVoicesItself)
{
    CHostStreamingAudio& service = CHostStreamingAudio::Get();
    struct SOwner
    {
        std::mutex Lock;
        SBlocks Blocks;
        CAudioSourceHandle Own, Other;
        bool StopOther = false, RemoveOwn = false;
        static bool Refill(const CAudioBufferHandle& buffer, void* context)
        {
            SOwner& owner = *static_cast<SOwner*>(context);
            std::lock_guard<std::mutex> lock(owner.Lock);
            if (owner.StopOther)
                CHostStreamingAudio::Get().Stop(owner.Other);
            if (owner.RemoveOwn)
                CHostStreamingAudio::Get().Remove(owner.Own);
            return SBlocks::Refill(buffer, &owner.Blocks);
        }
    } owner;
    const std::vector<CAudioBufferHandle*> none;
    service.Add(owner.Own, none, &SOwner::Refill, &owner);
    service.Add(owner.Other, none, &SBlocks::Refill, &owner.Blocks);
    service.Play(owner.Own);
    service.Service();
    {
        std::lock_guard<std::mutex> lock(owner.Lock);
        service.Stop(owner.Own);
    }
    service.Play(owner.Own);
    service.Play(owner.Other);
    owner.StopOther = true;
    service.Service();
    EXPECT_EQ(owner.Blocks.Made, 2) << "the other voice was stopped before its turn";
    EXPECT_FALSE(service.IsPlaying(owner.Other));
    EXPECT_EQ(service.GetWaiting(owner.Own), SBlocks::Frames);

    owner.StopOther = false;
    owner.RemoveOwn = true;
    service.Service();
    EXPECT_EQ(owner.Blocks.Made, 3);
    EXPECT_FALSE(service.IsStreamed(owner.Own)) << "the block refilled as it went is dropped with it";
    service.Remove(owner.Other);
}

// A program that ends without shutting its sound down (a test, an exit from deep inside) leaves the client's sound
// thread mixing while the process's statics go: the services it mixes from must still be there. The child waits at
// its very end, after the statics built later are gone, so that the thread mixes at least once more.
TEST(ThreadClientStreamedSourceDeathTest, TheSoundThreadMixesSafelyWhileAProgramExitsWithoutShuttingSoundDown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit([] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
            CClientAudioSystem* client = CClientAudioSystem::Get();
            CAudioSourceHandle* source = client->CreateAudioSource();
            static SBlocks blocks;
            std::vector<CAudioBufferHandle*> buffers = {CClientAudioSystem::CreateAudioBuffer()};
            client->SetSourceAsStreaming(*source, buffers, &SBlocks::Refill, &blocks);
            client->PlaySource(*source, false, 1.0f);
            client->ProcessStreamingAudio();
            CHostMusicPlayer::Get();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
