// The software mixer and its voices: how a voice steps through its buffer (nearest sample or interpolated), ends or
// wraps, maps channels and keeps its place between calls; the voice list's slots; the two limiters and their
// per-channel divisors; and voices changed on one thread while another mixes.

#include "framework/audio/AudioBufferHandle.h"
#include "framework/audio/AudioMixer.h"
#include "framework/audio/AudioSourceHandle.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>
#include <vector>

namespace
{
// PCM held by the test and the buffer describing it.
struct SBuffer
{
    // The handle points into the storage of Samples and owns nothing, so Samples must not be
    // resized afterwards and the whole SBuffer has to outlive any voice or mixer that still reads
    // the handle.
    SBuffer(std::vector<short> samples, unsigned int rate = 22050, unsigned int channels = 1)
        : Samples(std::move(samples))
    {
        Handle.Data = Samples.data();
        // Size is in bytes over all channels, two for each 16-bit sample: three stereo frames are
        // six samples and so 12 bytes.
        Handle.Size = static_cast<unsigned int>(Samples.size() * 2);
        Handle.SampleRate = rate;
        Handle.Channels = channels;
    }
    std::vector<short> Samples;
    CAudioBufferHandle Handle;
};

// A voice playing its own data.
struct SPlayingVoice
{
    SPlayingVoice(std::vector<short> samples, unsigned int channels, bool looping, float volume)
        : Buffer(std::move(samples), 22050, channels)
    {
        Voice.SetBuffer(&Buffer.Handle);
        Voice.Play(looping);
        // The volume has to come after Play, which sets it back to 1; the other way round every
        // voice built here would play at volume 1.
        Voice.SetVolume(volume);
    }
    // Declared before Voice, which holds a pointer to its handle. Members are destroyed in reverse
    // order, so the data outlives the voice.
    SBuffer Buffer;
    CAudioSourceHandle Voice;
};

// 0, 100, 200, ...: each sample tells the frame it came from.
std::vector<short> RampSamples(int frames)
{
    std::vector<short> samples;
    // 100 * i fits a short up to i = 327 (32700), so a ramp may have at most 328 frames; the
    // longest one used here has 64.
    for (int i = 0; i < frames; ++i)
        samples.push_back(static_cast<short>(100 * i));
    return samples;
}

// What a voice at volume 1 adds for each of the given source values.
std::vector<float> Heard(std::initializer_list<float> values)
{
    // A voice adds seven tenths of the sample, so 100 is heard as 70. For another volume the
    // caller scales the values first: at volume 0.5, the sample 100 is listed as 50.
    std::vector<float> heard;
    for (float value : values)
        heard.push_back(value * 0.7f);
    return heard;
}

// One Update of the voice into a fresh accumulator.
std::vector<float> Mix(const CAudioSourceHandle& voice, unsigned int samples, unsigned int rate = 22050,
                       unsigned int channels = 1, bool interpolate = false)
{
    // The zeros matter because Update adds to what is there: wherever a voice is silent, stopped
    // or paused the result stays 0. The count covers all channels, so 16 samples in stereo are 8
    // frames.
    std::vector<float> accumulator(samples, 0.0f);
    // The voice is const here, yet Update moves its place on and may stop it and unbind its
    // buffer. Two calls to Mix on one voice are therefore consecutive stretches of sound, not two
    // takes of the same one.
    voice.Update(accumulator.data(), samples, rate, channels, false, interpolate);
    return accumulator;
}

void ExpectFloats(const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
{
    // A length mismatch has to leave the helper before the loop, which would otherwise read past
    // the end of the shorter vector. ASSERT returns from this function only, so the calling test
    // carries on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << what << " at " << i;
}

std::vector<short> ProcessMix(CAudioMixer& mixer, int samples, int rate = 22050, int channels = 1)
{
    // The odd fill value shows up in a comparison if the mixer leaves a sample unwritten; zeros
    // would pass for silence. The count is in samples over all channels, not in frames.
    std::vector<short> out(static_cast<size_t>(samples), 12345);
    mixer.ProcessMix(out.data(), samples, 2, rate, channels);
    return out;
}
} // namespace

TEST(AudioSourceHandle, StepsByBufferRateOverOutputRateTimesPitchAtSevenTenthsOfTheVolume)
{
    // The step is BufferRate / OutputRate * Pitch, and the frame read is the whole part of the
    // position. At 11025 into 22050 with pitch 1.5 the step is 0.75: positions 0, 0.75, 1.5, 2.25,
    // 3 and 3.75 read frames 0, 0, 1, 2, 3 and 3.
    const struct
    {
        unsigned int BufferRate;
        unsigned int OutputRate;
        float Pitch;
        float Volume;
        std::vector<float> Expected;
    } cases[] = {
        {22050, 22050, 1.0f, 1.0f, Heard({0, 100, 200, 300, 400, 500})},
        {22050, 44100, 1.0f, 1.0f, Heard({0, 0, 100, 100, 200, 200})},
        {44100, 22050, 1.0f, 1.0f, Heard({0, 200, 400, 600, 800, 1000})},
        {22050, 22050, 1.5f, 1.0f, Heard({0, 100, 300, 400, 600, 700})},
        {11025, 22050, 1.5f, 1.0f, Heard({0, 0, 100, 200, 300, 300})},
        {22050, 22050, 1.0f, 0.5f, Heard({0, 50, 100, 150, 200, 250})},
    };
    for (const auto& c : cases)
    {
        // Sixteen frames are enough for each case: the largest step, 2, gets to frame 10 with its
        // sixth sample, so no voice ends during the call.
        SBuffer buffer(RampSamples(16), c.BufferRate);
        CAudioSourceHandle voice;
        voice.SetBuffer(&buffer.Handle);
        voice.Play(false);
        voice.SetPitch(c.Pitch);
        voice.SetVolume(c.Volume);
        ExpectFloats(Mix(voice, 6, c.OutputRate), c.Expected, "case");
    }
}

TEST(AudioSourceHandle, InterpolatesOnlyWhenAllowedAndTheStepIsNotWithinAThousandthOfOne)
{
    // An interpolated half step reads 50 between 0 and 100, while the nearest-sample path repeats
    // each frame. The 1.0009 case can tell the two apart: interpolation would give 100.09 for the
    // second sample, not 100.
    const struct
    {
        const char* Name;
        float Pitch;
        bool Interpolate;
        bool Looping;
        std::vector<float> Expected;
    } cases[] = {
        {"half step", 0.5f, true, false, Heard({0, 50, 100, 150, 200, 250})},
        {"half step, not allowed", 0.5f, false, false, Heard({0, 0, 100, 100, 200, 200})},
        // 0, 1.0009, 2.0018, ...: nearest frames, the fraction ignored.
        {"within 0.001 of 1", 1.0009f, true, false, Heard({0, 100, 200, 300, 400, 500})},
        {"past 0.001 from 1", 1.25f, true, false, Heard({0, 125, 250, 375, 500, 625})},
    };
    for (const auto& c : cases)
    {
        SBuffer buffer(RampSamples(16));
        CAudioSourceHandle voice;
        voice.SetBuffer(&buffer.Handle);
        voice.Play(c.Looping);
        voice.SetPitch(c.Pitch);
        ExpectFloats(Mix(voice, 6, 22050, 1, c.Interpolate), c.Expected, c.Name);
    }

    // Between the last frame and the one after it: a looping voice leans towards its first frame, a non-looping one
    // holds its last.
    const struct
    {
        bool Looping;
        std::vector<float> Expected;
    } ends[] = {{false, Heard({0, 200, 400, 600, 800, 1000, 1200, 1200})},
                {true, Heard({0, 200, 400, 600, 800, 1000, 1200, 600})}};
    for (const auto& end : ends)
    {
        // At step 0.5 four frames fill exactly eight samples, and only the last, at position 3.5,
        // has no frame after it. Looping, it mixes 1200 with the first frame: (1200 + 0) / 2 =
        // 600. Played once, it stays at 1200.
        SBuffer buffer({0, 400, 800, 1200});
        CAudioSourceHandle voice;
        voice.SetBuffer(&buffer.Handle);
        voice.Play(end.Looping);
        voice.SetPitch(0.5f);
        ExpectFloats(Mix(voice, 8, 22050, 1, true), end.Expected,
                     end.Looping ? "looping end" : "non-looping end");
    }
}

TEST(AudioSourceHandle, ANonLoopingVoiceEndingMidCallLeavesTheRestSilentAndIsStoppedWithItsBufferUnbound)
{
    SBuffer buffer(RampSamples(3));
    CAudioSourceHandle voice;
    voice.SetBuffer(&buffer.Handle);
    voice.Play(false);
    // Three frames for six samples: the end is found inside the call, which leaves the other three
    // samples at the accumulator's zeros and stops the voice at once, not at the next call.
    ExpectFloats(Mix(voice, 6), Heard({0, 100, 200, 0, 0, 0}), "ending call");
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(voice.GetBuffer(), nullptr);

    // Play alone has nothing to play; with its buffer bound again it starts from the beginning.
    voice.Play(false);
    ExpectFloats(Mix(voice, 2), Heard({0, 0}), "without a buffer");
    voice.SetBuffer(&buffer.Handle);
    voice.Play(false);
    ExpectFloats(Mix(voice, 2), Heard({0, 100}), "bound again");
}

TEST(AudioSourceHandle, ALoopingVoiceWrapsMidCallWithoutAGapOnEveryChannelAtTheSameFrame)
{
    SBuffer buffer({1, 10, 2, 20, 3, 30}, 22050, 2);
    CAudioSourceHandle voice;
    voice.SetBuffer(&buffer.Handle);
    voice.Play(true);
    // Sixteen samples are eight frames, so the three-frame buffer is read as frames 0, 1, 2, 0, 1,
    // 2, 0, 1. Both channels move by whole frames; a wrap counted in samples could swap left and
    // right.
    ExpectFloats(Mix(voice, 16, 22050, 2), Heard({1, 10, 2, 20, 3, 30, 1, 10, 2, 20, 3, 30, 1, 10, 2, 20}), "first");
    // The next call goes on from frame 2.
    ExpectFloats(Mix(voice, 4, 22050, 2), Heard({3, 30, 1, 10}), "second");
    EXPECT_TRUE(voice.IsPlaying());
}

TEST(AudioSourceHandle, ConsecutiveCallsReadConsecutiveFrames)
{
    const struct
    {
        float Pitch;
        std::vector<float> First;
        std::vector<float> Second;
    } cases[] = {
        {1.0f, Heard({0, 100, 200, 300}), Heard({400, 500, 600, 700})},
        // 0, 1.5, 3, 4.5: the next call starts at frame 6, where a fifth frame would have read.
        {1.5f, Heard({0, 100, 300, 400}), Heard({600, 700, 900, 1000})},
    };
    for (const auto& c : cases)
    {
        // Eight steps of 1.5 end at position 10.5, well inside the sixteen frames, so neither call
        // meets the end of the data.
        SBuffer buffer(RampSamples(16));
        CAudioSourceHandle voice;
        voice.SetBuffer(&buffer.Handle);
        voice.Play(false);
        voice.SetPitch(c.Pitch);
        ExpectFloats(Mix(voice, 4), c.First, "first call");
        ExpectFloats(Mix(voice, 4), c.Second, "second call");
    }
}

TEST(AudioSourceHandle, MonoIntoStereoFeedsBothChannelsAndStereoIntoMonoKeepsTheFirst)
{
    // Six stereo samples are three frames, exactly the length of the mono data, so each frame is
    // heard once on both channels and nothing wraps or falls silent.
    SBuffer mono({5, 6, 7});
    CAudioSourceHandle voice;
    voice.SetBuffer(&mono.Handle);
    voice.Play(false);
    ExpectFloats(Mix(voice, 6, 22050, 2), Heard({5, 5, 6, 6, 7, 7}), "mono into stereo");

    SBuffer stereo({5, 50, 6, 60, 7, 70}, 22050, 2);
    // The same voice is used again: binding the other buffer and calling Play starts it at the
    // first frame of the new data.
    voice.SetBuffer(&stereo.Handle);
    voice.Play(false);
    // The second channel is dropped, not blended in: an average of the first frame would be 27.5,
    // not 5.
    ExpectFloats(Mix(voice, 3, 22050, 1), Heard({5, 6, 7}), "stereo into mono");
}

TEST(AudioSourceHandle, PlayResetsTheVolumeToOne)
{
    SBuffer buffer({1000, 1000});
    CAudioSourceHandle voice;
    voice.SetBuffer(&buffer.Handle);
    // Set before Play on purpose, so that Play has something to reset. Code that wants its own
    // volume must set it after Play.
    voice.SetVolume(0.3f);
    voice.Play(true);
    EXPECT_EQ(voice.GetVolume(), 1.0f);
    ExpectFloats(Mix(voice, 2), Heard({1000, 1000}), "after Play");
}

TEST(AudioSourceHandle, PauseKeepsThePlaceAndStopStartsOver)
{
    SBuffer buffer(RampSamples(8));
    CAudioSourceHandle voice;
    voice.SetBuffer(&buffer.Handle);
    voice.Play(false);
    // The result is thrown away; the call only moves the voice on to frame 3.
    Mix(voice, 3);
    voice.Pause();
    // A paused voice adds nothing and does not move either, which is why the resumed call below
    // begins at 300 and not at 500.
    ExpectFloats(Mix(voice, 2), Heard({0, 0}), "paused");
    voice.Resume();
    ExpectFloats(Mix(voice, 2), Heard({300, 400}), "resumed");
    // Stop also lets go of the buffer, so playing again takes a SetBuffer as well as a Play.
    voice.Stop();
    EXPECT_EQ(voice.GetBuffer(), nullptr);
}

TEST(AudioSourceHandle, DataItCannotPlayStopsTheVoiceAndExtremeSettingsStayInRange)
{
    // Odd bytes or a channel count larger than the data: no whole frame. A pitch that runs backwards or is no
    // number cannot step through the data either.
    const struct
    {
        const char* Name;
        unsigned int Size;
        unsigned int Channels;
        float Pitch;
        float Volume;
        bool Looping;
        // Whether the voice is still playing after the three mixes. Bad data or a pitch it cannot
        // step by ends it; an infinite or huge pitch ends it only when it does not loop, and a bad
        // volume does not end it.
        bool Playing;
    } cases[] = {
        {"one byte", 1, 1, 1.0f, 1.0f, true, false},
        {"channels beyond the data", 8, 5, 1.0f, 1.0f, true, false},
        {"no channels", 8, 0, 1.0f, 1.0f, true, false},
        {"negative pitch", 8, 1, -1.0f, 1.0f, true, false},
        {"pitch not a number", 8, 1, std::numeric_limits<float>::quiet_NaN(), 1.0f, true, false},
        {"infinite pitch, looping", 8, 1, std::numeric_limits<float>::infinity(), 1.0f, true, true},
        {"infinite pitch, once", 8, 1, std::numeric_limits<float>::infinity(), 1.0f, false, false},
        {"huge pitch", 8, 1, 1.0e30f, 1.0f, true, true},
        {"volume not a number", 8, 1, 1.0f, std::numeric_limits<float>::quiet_NaN(), true, true},
        {"infinite volume", 8, 1, 1.0f, std::numeric_limits<float>::infinity(), true, true},
    };
    for (const auto& c : cases)
    {
        SBuffer buffer({1000, 2000, 3000, 4000});
        // The vector keeps its four real samples; only the description changes, and it never
        // claims more bytes than there are. Five channels need 10 bytes for one frame, but only 8
        // exist.
        buffer.Handle.Size = c.Size;
        buffer.Handle.Channels = c.Channels;
        CAudioSourceHandle voice;
        voice.SetBuffer(&buffer.Handle);
        voice.Play(c.Looping);
        voice.SetPitch(c.Pitch);
        voice.SetVolume(c.Volume);
        CAudioMixer mixer(true, false);
        mixer.AddAudioSource(voice);
        // Several calls, because a looping voice keeps its place between them: a position spoilt
        // by an extreme pitch in one call would be used in the next. std::abs works on an int
        // here, so even -32768 would be measured correctly.
        for (int call = 0; call < 3; ++call)
            for (short sample : ProcessMix(mixer, 64, 22050, 2))
                ASSERT_LE(std::abs(sample), 32700) << c.Name;
        EXPECT_EQ(voice.IsPlaying(), c.Playing) << c.Name;
    }
}

TEST(AudioMixer, ARemovedVoiceIsNoLongerMixedAndItsSlotGoesToTheNextVoice)
{
    // Buffers of one sample, looped, give a constant level, so the mixed value alone tells which
    // voices were in the mix.
    SBuffer quiet({100});
    SBuffer loud({1000});
    CAudioSourceHandle first;
    CAudioSourceHandle second;
    CAudioSourceHandle third;
    for (CAudioSourceHandle* voice : {&first, &second, &third})
    {
        voice->SetBuffer(voice == &second ? &loud.Handle : &quiet.Handle);
        voice->Play(true);
    }
    // Declared after the voices, so it is destroyed first, while the voices it was given still
    // exist.
    CAudioMixer mixer(false, false);
    mixer.AddAudioSource(first);
    mixer.AddAudioSource(second);
    EXPECT_EQ(first.SlotIndex, 0);
    EXPECT_EQ(second.SlotIndex, 1);
    // The voices are summed before limiting: 100 * 0.7 + 1000 * 0.7 = 770, far below the limiter's
    // knee.
    EXPECT_EQ(ProcessMix(mixer, 2), std::vector<short>(2, 770));

    mixer.RemoveAudioSource(first);
    // Removing a voice takes it out of the mix without stopping it; stopping is a separate call on
    // the voice.
    EXPECT_TRUE(first.IsPlaying());
    EXPECT_EQ(ProcessMix(mixer, 2), std::vector<short>(2, 700));

    mixer.AddAudioSource(third);
    // The freed slot 0 is filled before the list grows: the second voice still sits in slot 1, so
    // appending would have given slot 2.
    EXPECT_EQ(third.SlotIndex, 0);
    EXPECT_EQ(ProcessMix(mixer, 2), std::vector<short>(2, 770));
}

TEST(AudioMixer, FixedKneeLimiterCompressesFourToOneAboveTwentyEightThousand)
{
    // Above 28000 only a quarter of the excess is kept: 30000 gives 28000 + 2000 / 4 = 28500.
    // Fractions are cut towards zero, so 28003.9 stays at 28000 and -1234.9 becomes -1234. The
    // ceiling of 32700 is reached at 46800, since 18800 / 4 = 4700. Infinities end at the ceiling
    // and a NaN becomes 0, as neither can be converted to a short.
    const struct
    {
        float In;
        short Out;
    } cases[] = {
        {0.0f, 0},           {-1234.9f, -1234},   {28000.0f, 28000},   {-28000.0f, -28000},
        {28003.9f, 28000},   {28004.0f, 28001},   {30000.0f, 28500},   {-30000.0f, -28500},
        {46799.0f, 32699},   {46800.0f, 32700},   {1.0e9f, 32700},     {-46800.0f, -32700},
        {-1.0e9f, -32700},   {std::numeric_limits<float>::infinity(), 32700},
        {-std::numeric_limits<float>::infinity(), -32700},             {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAudioMixer::LimitFixedKnee(c.In), c.Out) << c.In;
}

TEST(AudioMixer, AdaptiveLimiterAt22050RaisesItsDivisorToEightUnderAConstantOverload)
{
    // Changes of the divisor per sample: 8 spread over 5 ms going up, which is 8 / 110.25 or about
    // 0.0726, and 8 spread over 100 ms coming down, which is 8 / 2205 or about 0.0036.
    const float rise = 8.0f / (0.005f * 22050.0f);
    const float fall = 8.0f / (0.1f * 22050.0f);
    for (int sign : {1, -1})
    {
        // The limiter keeps no state of its own: the caller owns the divisor, starts it at 1 and
        // passes it back in for each sample, one divisor per channel.
        float divisor = 1.0f;
        std::vector<short> out;
        std::vector<float> divisors;
        for (int i = 0; i < 200; ++i)
        {
            out.push_back(CAudioMixer::LimitAdaptive(static_cast<float>(sign) * 40000.0f, divisor, rise, fall));
            divisors.push_back(divisor);
        }
        EXPECT_NEAR(divisors[0] - 1.0f, 0.0726f, 0.0001f);
        EXPECT_NEAR(divisors[1] - divisors[0], 0.0726f, 0.0001f);
        // With the divisor still near 1, 28000 + 12000 / 1.07 is far above the ceiling, so the
        // first samples are simply cut off at 32700.
        EXPECT_EQ(out[0], sign * 32700);
        // From 1 to 8 is a climb of 7, and 7 / 0.0726 is about 96.5 steps, so the 97th sample, at
        // index 96, arrives and is held at exactly 8.
        EXPECT_EQ(divisors[96], 8.0f);
        EXPECT_LT(divisors[95], 8.0f);
        // Settled level: 28000 + 12000 / 8 = 29500.
        EXPECT_EQ(out[199], sign * 29500);

        // Back inside the knee: never scaled, while the divisor falls about 0.0036 a sample.
        EXPECT_EQ(CAudioMixer::LimitAdaptive(static_cast<float>(sign) * 27999.0f, divisor, rise, fall), sign * 27999);
        EXPECT_NEAR(divisor, 8.0f - 0.00363f, 0.00001f);
        // The way back down takes about 1930 samples (7 / 0.00363), so 2205 are more than enough
        // and also show that the divisor stops at 1 and does not fall further.
        for (int i = 0; i < 2205; ++i)
            ASSERT_EQ(CAudioMixer::LimitAdaptive(static_cast<float>(sign) * 1000.0f, divisor, rise, fall), sign * 1000);
        EXPECT_EQ(divisor, 1.0f);
    }
    float divisor = 8.0f;
    EXPECT_EQ(CAudioMixer::LimitAdaptive(std::numeric_limits<float>::quiet_NaN(), divisor, rise, fall), 0);
    EXPECT_EQ(CAudioMixer::LimitAdaptive(std::numeric_limits<float>::infinity(), divisor, rise, fall), 32700);
}

TEST(AudioMixer, ProcessMixLimitsEachChannelWithItsOwnDivisorKeptAcrossCalls)
{
    // Channel 0 mixes to 44800, channel 1 to 1400.
    SPlayingVoice loud({32000, 1000}, 2, true, 2.0f);
    CAudioSourceHandle& voice = loud.Voice;

    // The second constructor argument chooses the limiter: true gives the fixed knee, here 28000 +
    // 16800 / 4 = 32200, and false the adaptive one used below.
    CAudioMixer fixed(false, true);
    fixed.AddAudioSource(voice);
    EXPECT_EQ(ProcessMix(fixed, 4, 22050, 2), (std::vector<short>{32200, 1400, 32200, 1400}));
    // A voice has a single SlotIndex, so it can sit in one mixer's list at a time and has to leave
    // this one before it joins the next.
    fixed.RemoveAudioSource(voice);

    CAudioMixer adaptive(false, false);
    adaptive.AddAudioSource(voice);
    // 400 samples are 200 stereo frames, more than the 97 the divisor needs to reach 8. Index 398
    // is channel 0 in the last frame.
    std::vector<short> first = ProcessMix(adaptive, 400, 22050, 2);
    EXPECT_EQ(first[0], 32700);
    EXPECT_EQ(first[398], 28000 + 16800 / 8);
    for (size_t i = 1; i < first.size(); i += 2)
        ASSERT_EQ(first[i], 1400) << i;
    // Quiet for a few samples: unscaled, while the divisor stays near 8, so the next overload goes on at the settled
    // level instead of the ceiling.
    voice.SetVolume(0.5f);
    std::vector<short> quiet = ProcessMix(adaptive, 20, 22050, 2);
    for (size_t i = 0; i < quiet.size(); i += 2)
    {
        EXPECT_EQ(quiet[i], 11200) << i;
        EXPECT_EQ(quiet[i + 1], 350) << i;
    }
    voice.SetVolume(2.0f);
    // Ten quiet frames took only about 0.036 off the divisor, less than one rise of 0.0726, so the
    // first loud sample is already back at 8 and gives 30100. A divisor started afresh would have
    // given 32700.
    EXPECT_EQ(ProcessMix(adaptive, 2, 22050, 2)[0], 28000 + 16800 / 8);
}

TEST(AudioMixer, ALargerRequestThanTheFirstGrowsTheMixWithNewChannelsStartingUnscaled)
{
    SPlayingVoice loud({32000, 1000}, 2, true, 2.0f);
    CAudioSourceHandle& voice = loud.Voice;
    CAudioMixer mixer(false, false);
    mixer.AddAudioSource(voice);
    // Mono: only the first channel is heard, and its divisor climbs to 8.
    EXPECT_EQ(ProcessMix(mixer, 200, 22050, 1)[199], 28000 + 16800 / 8);

    voice.SetVolume(1.0f);
    // 800 samples in four channels are 200 frames, four times the size of the first request, so
    // the mixer has to make room for more samples and for three more divisors.
    std::vector<short> wider = ProcessMix(mixer, 800, 22050, 4);
    // 22400 and 700 are inside the knee; the third and fourth channels repeat the buffer's two.
    for (size_t i = 0; i < wider.size(); i += 4)
        ASSERT_EQ(std::vector<short>(wider.begin() + i, wider.begin() + i + 4),
                  (std::vector<short>{22400, 700, 22400, 700}))
            << i;
    voice.SetVolume(2.0f);
    std::vector<short> again = ProcessMix(mixer, 4, 22050, 4);
    // Channel 0 kept its divisor, which fell for 200 quiet frames.
    EXPECT_NEAR(again[0], 28000 + 16800 / (8.0 - 200 * 8.0 / 2205.0 + 8.0 / 110.25), 1.0);
    // Channel 2 carries the same 44800 as channel 0, but its divisor began at 1 and has only now
    // made its first rise, so it meets the ceiling.
    EXPECT_EQ(again[2], 32700);
}

TEST(ThreadAudioMixer, VoicesChangedOnOneThreadWhileAnotherMixesStayConsistent)
{
    SBuffer buffer(RampSamples(64));
    // Created at full size and never resized, because the mixer is given references to the
    // elements, which must not move.
    std::vector<CAudioSourceHandle> voices(4);
    CAudioMixer mixer(true, false);
    // These two are the only values the threads share directly, hence atomic. The voices and the
    // mixer are used from both threads with no lock here, so they have to do their own locking.
    std::atomic<bool> done{false};
    std::atomic<int> mixes{0};
    std::thread audio([&] {
        std::vector<short> out(256);
        while (!done)
        {
            mixer.ProcessMix(out.data(), static_cast<int>(out.size()), 2, 22050, 2);
            for (short sample : out)
                if (std::abs(sample) > 32700)
                    ADD_FAILURE() << sample;
            ++mixes;
        }
    });
    for (int round = 0; round < 2000; ++round)
    {
        // Four voices and five actions have no common factor, so every voice meets every action
        // within 20 rounds. Each one goes round in the order Play, Add, Remove, Pause, pitch and
        // volume, and is in the mix for the four rounds between its Add and its Remove.
        CAudioSourceHandle& voice = voices[static_cast<size_t>(round) % voices.size()];
        switch (round % 5)
        {
        case 0: mixer.AddAudioSource(voice); break;
        case 1:
            voice.SetBuffer(&buffer.Handle);
            voice.Play(round % 3 == 0);
            break;
        case 2:
            // The pitch runs from 0.5 to 2.0 in quarters, so the voices step both slower and
            // faster than the output.
            voice.SetPitch(0.5f + static_cast<float>(round % 7) * 0.25f);
            voice.SetVolume(static_cast<float>(round % 4));
            break;
        case 3: voice.Pause(); break;
        default: mixer.RemoveAudioSource(voice); break;
        }
    }
    // Let the mixer run at least once more after the last change.
    const int seen = mixes;
    // Two more mixes, not one: the mix under way when the count was read may have begun before the
    // last change, while the one after it must have begun later. EXPECT lets the test go on to the
    // join even after a timeout.
    EXPECT_TRUE(WaitUntil([&] { return mixes >= seen + 2; }));
    done = true;
    // The thread uses this function's locals by reference, so it must have ended before they go;
    // destroying a std::thread that was not joined would also end the program.
    audio.join();
    // The loop has already taken each voice out by its last round, so this also covers removing a
    // voice that is not in the list.
    for (CAudioSourceHandle& voice : voices)
        mixer.RemoveAudioSource(voice);
}
