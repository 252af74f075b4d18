// The sound output: channel set-up and its failures, the output loop with under-run repair, and mixed voices
// reaching the channel. The mixer runs its thread "audiothread" against a scripted channel.

#include "FakePcmChannel.h"

#include "Platform/Platform_Blackberry/QSAAudioMixer.h"
#include "framework/audio/AudioBufferHandle.h"
#include "framework/audio/AudioSourceHandle.h"
#include "support/LogLines.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The state is shared between the test and the fake channel, so it can still be read after the
// mixer and its channel have gone.
std::shared_ptr<CFakePcmChannelState> NewState()
{
    return std::make_shared<CFakePcmChannelState>();
}

std::vector<std::string> Calls(std::initializer_list<const char*> names)
{
    return std::vector<std::string>(names.begin(), names.end());
}
} // namespace

// The rate is the device's minimum raised to 22050 and then limited to its maximum. 8000 to 48000
// gives 22050, a minimum of 44100 is kept, and for 8000 to 16000 the maximum wins with 16000.
TEST(ThreadSoundOutput, RateIsTheDevicesLowestButAtLeast22050AndAtMostItsHighest)
{
    const struct
    {
        int Min;
        int Max;
        int Rate;
    } cases[] = {{8000, 48000, 22050}, {44100, 48000, 44100}, {8000, 16000, 16000}};
    for (const auto& device : cases)
    {
        auto state = NewState();
        state->Info = {device.Min, device.Max, 1024};
        CQSAAudioMixer mixer(new CFakePcmChannel(state));
        EXPECT_EQ(mixer.GetRate(), device.Rate);
        EXPECT_EQ(state->Params.Rate, device.Rate);
        EXPECT_EQ(state->Params.Voices, 1);
        EXPECT_EQ(state->Params.FragmentSize, 1024);
        EXPECT_EQ(state->Params.MinFragments, 1);
        EXPECT_EQ(state->Params.MaxFragments, 4);
        EXPECT_EQ(mixer.GetFragmentSize(), 1024);
        EXPECT_TRUE(mixer.HasThread());
        // No write is recorded before the test calls Allow, so the list holds the set-up calls
        // alone even though the thread has started.
        EXPECT_EQ(state->GetCalls(), Calls({"open", "info", "params", "prepare", "setup", "mixer"}));
    }
}

// Set-up stops at the first step that fails: that step is the last call recorded and no thread is
// started. The result -5 appears as "Input/output error" in the two messages that include the
// error text.
TEST(ThreadSoundOutput, SetUpFailuresAreLoggedAndLeaveTheMixerSilent)
{
    const struct
    {
        const char* Step;
        const char* Log;
    } cases[] = {
        {"open", "Audio Error: snd_pcm_open_preferred \n"},
        {"info", "Audio Error: snd_pcm_channel_info \n"},
        {"params", "Audio Error: snd_pcm_channel_params \n"},
        {"prepare", "Audio Error: snd_pcm_playback_prepare \n"},
        {"setup", "snd_pcm_plugin_setup failed: Input/output error\n"},
        {"mixer", "snd_mixer_open failed: Input/output error\n"},
    };
    for (const auto& failure : cases)
    {
        auto state = NewState();
        state->Failures[failure.Step] = -5;
        CLogLines log;
        {
            // The mixer is destroyed before the log is compared, so a line logged while tearing
            // down a mixer without a thread would be noticed too.
            CQSAAudioMixer mixer(new CFakePcmChannel(state));
            EXPECT_FALSE(mixer.HasThread()) << failure.Step;
        }
        EXPECT_EQ(log.Text, failure.Log);
        EXPECT_EQ(state->GetCalls().back(), failure.Step);
    }
}

TEST(ThreadSoundOutput, NoMixerGroupNameStartsNoThread)
{
    auto state = NewState();
    state->MixerGroupName = "";
    CLogLines log;
    CQSAAudioMixer mixer(new CFakePcmChannel(state));
    EXPECT_FALSE(mixer.HasThread());
    EXPECT_EQ(log.Text, "Mixer Pcm Group [] Not Set \n");
    // The name is checked before the mixer is opened, so "mixer" is missing from the calls.
    EXPECT_EQ(state->GetCalls(), Calls({"open", "info", "params", "prepare", "setup"}));
}

TEST(ThreadSoundOutput, AShortWriteIsFollowedByAPrepareAndExactlyTheRest)
{
    auto state = NewState();
    // The first write takes 200 of its 512 bytes, so after the repair 512 - 200 = 312 remain to be
    // written.
    state->WriteResults = {200};
    CQSAAudioMixer mixer(new CFakePcmChannel(state));
    state->Allow(3);
    ASSERT_TRUE(WaitUntil([&] { return state->CallCount() >= 10; }));
    const std::vector<std::string> calls = state->GetCalls();
    // The third allowed write may already have been recorded, so the test compares a fixed slice:
    // six set-up calls are skipped and the next four are checked.
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 6, calls.begin() + 10),
              Calls({"write 512", "status", "prepare", "write 312"}));
}

// When the status or the prepare call fails, the rest of the fragment is given up and the last
// "write 512" belongs to the next pass. In the Ready case the prepare succeeds, and that write is
// the repair's own second try with the full 512 bytes.
TEST(ThreadSoundOutput, UnderRunRepairFailuresAreLoggedAndTheLoopGoesOn)
{
    const struct
    {
        int StatusResult;
        int StatusValue;
        int PrepareResult;
        std::vector<std::string> After;
        const char* Log;
    } cases[] = {
        {-5, HostPcmStatus_Underrun, 0, Calls({"write 512", "status", "write 512"}),
         "underrun: playback channel status error\n"},
        {0, HostPcmStatus_Underrun, -5, Calls({"write 512", "status", "prepare", "write 512"}),
         "underrun: playback channel prepare error\n"},
        // A negative count is taken as nothing written; a running channel gets no second write.
        {0, HostPcmStatus_Ready, 0, Calls({"write 512", "status", "prepare", "write 512"}), ""},
        {0, HostPcmStatus_Running, 0, Calls({"write 512", "status", "write 512"}), ""},
    };
    for (const auto& repair : cases)
    {
        auto state = NewState();
        state->WriteResults = {-32};
        state->StatusResult = repair.StatusResult;
        state->StatusValue = repair.StatusValue;
        state->PrepareResults = {repair.PrepareResult};
        CLogLines log;
        CQSAAudioMixer mixer(new CFakePcmChannel(state));
        // Two writes are allowed, the failed one and the one after it. The list therefore cannot
        // grow past the expected calls and may be compared to its end.
        state->Allow(2);
        // The pass's last call is a write: the thread then waits in the next one, so the log can be read.
        ASSERT_TRUE(WaitUntil([&] { return state->CallCount() >= 6 + repair.After.size(); }));
        const std::vector<std::string> calls = state->GetCalls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + 6, calls.end()), repair.After);
        EXPECT_EQ(log.Text, repair.Log);
    }
}

TEST(ThreadSoundOutput, PlayingVoicesReachTheChannel)
{
    auto state = NewState();
    CQSAAudioMixer mixer(new CFakePcmChannel(state));
    std::vector<short> samples(4000, 1000);
    CAudioBufferHandle buffer;
    buffer.Data = samples.data();
    // The size is in bytes: 4000 samples of two bytes make 8000.
    buffer.Size = static_cast<unsigned int>(samples.size() * 2);
    buffer.SampleRate = 22050;
    buffer.Channels = 1;
    CAudioSourceHandle voice;
    voice.SetBuffer(&buffer);
    voice.Play(true);
    mixer.AddAudioSource(voice);
    // The first fragment may have been mixed before the voice came.
    state->Allow(2);
    // The mixer's thread fills Written, so each look at it takes the state's lock.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(state->Lock);
        return state->Written.size() == 2;
    }));
    // The mixer was declared first and is destroyed last. The voice, its buffer and the samples
    // would be gone while the thread could still mix them, so the voice is taken out here.
    mixer.RemoveAudioSource(voice);
    std::lock_guard<std::mutex> lock(state->Lock);
    std::vector<short> second(256);
    std::memcpy(second.data(), state->Written[1].data(), 512);
    // A fragment of 512 bytes holds 256 samples, and a lone voice arrives at 0.7 of its level:
    // 1000 becomes 700.
    EXPECT_EQ(second, std::vector<short>(256, 700));
}
