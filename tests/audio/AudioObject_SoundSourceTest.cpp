// Sound sources: linear fades that end exactly on their target (a fade given no time lands at the next update), the
// distance attenuation of 3D sources, and the absolute volume down the channel tree.

#include "framework/audio/AudioListener.h"
#include "framework/audio/AudioObject_Channel.h"
#include "framework/audio/AudioObject_SoundSource.h"
#include "support/LogLines.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Counts the fades that ended going down.
class CFadeCountingSource : public CAudioObject_SoundSource
{
public:
    CFadeCountingSource() : CAudioObject_SoundSource(::Named("counting")) {}
    // Replaces the base class's handling with a count, so a test can tell both that a fade ended
    // going down and that it was told only once.
    void OnFadedOut() override { ++FadedOut; }
    int FadedOut = 0;
};

CSmartPointer<CFadeCountingSource> SourceAt(float volume)
{
    CSmartPointer<CFadeCountingSource> source(new CFadeCountingSource);
    // With no time given and no fade running, the volume is there at once, so each test starts
    // from a source at rest.
    source->SetVolume(volume, 0.0f);
    return source;
}

const CAudioListener SourceListener;
} // namespace

TEST(AudioObject_SoundSource, FadeOutFallsByVolumeOverTimeToExactlyZeroAndThenEndsAsAFadeOut)
{
    CSmartPointer<CFadeCountingSource> source = SourceAt(0.8f);
    source->FadeOut(2.0f);
    // The rate is the distance to the target over the time, with its sign: (0 - 0.8) / 2 = -0.4 a
    // second. Half a second later the volume is 0.6, and after one more second 0.2.
    EXPECT_FLOAT_EQ(source->GetFadeRate(), -0.4f);
    EXPECT_TRUE(source->GetStopWhenFadedOut());

    source->Update(0.5f, SourceListener);
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.6f);
    source->Update(1.0f, SourceListener);
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.2f);
    EXPECT_EQ(source->FadedOut, 0);
    // This step would go below 0: the volume lands on 0 and the fade ends.
    source->Update(1.0f, SourceListener);
    EXPECT_EQ(source->GetVolume(), 0.0f);
    EXPECT_FALSE(source->IsFading());
    EXPECT_EQ(source->FadedOut, 1);
    // A finished fade is not told again by later updates.
    source->Update(1.0f, SourceListener);
    EXPECT_EQ(source->FadedOut, 1);
}

TEST(AudioObject_SoundSource, ATimedVolumeFadesToItsTargetWithoutMarkingTheSourceToStop)
{
    CSmartPointer<CFadeCountingSource> source = SourceAt(1.0f);
    source->FadeOut(1.0f);
    // The new fade replaces the one under way, mark to stop included: its rate is (0.5 - 1) / 1 =
    // -0.5.
    source->SetVolume(0.5f, 1.0f);
    EXPECT_FALSE(source->GetStopWhenFadedOut());
    EXPECT_FLOAT_EQ(source->GetFadeRate(), -0.5f);
    source->Update(0.5f, SourceListener);
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.75f);
    // 0.75 - 0.3 would be 0.45, past the target, so the volume is put on exactly 0.5 and the fade
    // ends.
    source->Update(0.6f, SourceListener);
    EXPECT_EQ(source->GetVolume(), 0.5f);
    EXPECT_FALSE(source->IsFading());
    // Every fade that ends going down is told; only the flag decides whether a source stops.
    EXPECT_EQ(source->FadedOut, 1);

    source->SetVolume(0.9f, 0.5f);
    // Upwards the same holds: at 0.8 a second the step would reach 1.3 and is held at 0.9. A rise
    // does not count as a fade-out.
    source->Update(1.0f, SourceListener);
    EXPECT_EQ(source->GetVolume(), 0.9f);
    EXPECT_EQ(source->FadedOut, 1);
}

TEST(AudioObject_SoundSource, FadeInAtFullVolumeLeavesAFadeRunningAtRateZero)
{
    CSmartPointer<CFadeCountingSource> source = SourceAt(1.0f);
    // With no distance to cover the rate is 0 / 2 = 0. Since the time is a real one, the fade does
    // not end as one given no time would: it goes on running and never changes the volume.
    source->FadeIn(2.0f);
    for (int frame = 0; frame < 3; ++frame)
        source->Update(1.0f, SourceListener);
    EXPECT_EQ(source->GetVolume(), 1.0f);
    EXPECT_TRUE(source->IsFading());
    EXPECT_EQ(source->GetFadeRate(), 0.0f);
    EXPECT_EQ(source->FadedOut, 0);
}

TEST(AudioObject_SoundSource, AVolumeSetAtOnceDuringAFadeIsWhereTheFadeGoesOnFrom)
{
    CSmartPointer<CFadeCountingSource> source = SourceAt(1.0f);
    source->SetVolume(0.0f, 1.0f);
    source->Update(0.25f, SourceListener);
    // Only the volume changes; target and rate stay. At -1 a second the next 0.1 s leads from 0.3
    // to 0.2. A rate worked out anew over the 0.75 s left would have given 0.26.
    source->SetVolume(0.3f, 0.0f);
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.3f);
    EXPECT_TRUE(source->IsFading());
    EXPECT_EQ(source->GetFadeTarget(), 0.0f);
    source->Update(0.1f, SourceListener);
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.2f);
    source->Update(1.0f, SourceListener);
    EXPECT_EQ(source->GetVolume(), 0.0f);
    EXPECT_EQ(source->FadedOut, 1);
}

// Dividing the distance left by no time would make 0 / 0 when the source is already there: a NaN volume that would
// reach the voice and the whole mix.
TEST(AudioObject_SoundSource, AFadeGivenNoTimeLandsOnItsTargetAtTheNextUpdateAndNeverMakesANaN)
{
    // A very short, a negative and a NaN time are treated like zero. The first and third cases
    // begin on their target, where the division would be 0 / 0.
    const struct
    {
        bool FadeIn;
        float From;
        float Time;
    } cases[] = {{false, 0.0f, 0.0f}, {false, 0.6f, 0.0f},     {true, 1.0f, 0.0f},
                 {true, 0.2f, 0.0f},  {false, 0.5f, 0.00001f}, {false, 0.5f, -1.0f},
                 {true, 0.0f, std::numeric_limits<float>::quiet_NaN()}};
    for (const auto& c : cases)
    {
        CSmartPointer<CFadeCountingSource> source = SourceAt(c.From);
        if (c.FadeIn)
            source->FadeIn(c.Time);
        else
            source->FadeOut(c.Time);
        EXPECT_EQ(source->GetVolume(), c.From) << c.From << " " << c.Time;
        EXPECT_TRUE(std::isfinite(source->GetFadeRate()));
        // An update of zero seconds is enough, so the landing cannot come from the rate times the
        // elapsed time.
        source->Update(0.0f, SourceListener);
        EXPECT_EQ(source->GetVolume(), c.FadeIn ? 1.0f : 0.0f) << c.From << " " << c.Time;
        EXPECT_FALSE(source->IsFading());
        // A fade-out that begins at 0 counts as well, although the volume never moved.
        EXPECT_EQ(source->FadedOut, c.FadeIn ? 0 : 1);
        source->Update(1.0f, SourceListener);
        EXPECT_EQ(source->FadedOut, c.FadeIn ? 0 : 1);
    }
}

TEST(AudioObject_SoundSource, AVolumeThatIsNotANumberIsReportedAndTheOldOneStays)
{
    CSmartPointer<CFadeCountingSource> source = SourceAt(0.5f);
    CLogLines log;
    source->SetVolume(std::numeric_limits<float>::quiet_NaN(), 0.0f);
    // The infinite volume comes with a time, so this also shows that a refused volume starts no
    // fade. The log line checked below names the value that stays.
    source->SetVolume(std::numeric_limits<float>::infinity(), 1.0f);
    EXPECT_EQ(source->GetVolume(), 0.5f);
    EXPECT_FALSE(source->IsFading());
    EXPECT_TRUE(log.Contains("WARNING: sound source 'counting': volume nan is not a volume; 0.5 stays\n")) << log.Text;
}

TEST(AudioObject_SoundSource, A3DSourceIsWholeUpTo200UnitsThenFallsAsTwoHundredOverTwiceTheDistanceBeyondPlusTwoHundred)
{
    CAudioListener listener;
    // Away from the origin on all three axes, so a distance measured from the origin instead of
    // the listener would fail.
    listener.SetPosition(C3DVector(100.0f, -50.0f, 20.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float Distance;
        // 200 / (2 * (d - 200) + 200) beyond 200 units: at 300 that is 200 / 400 = 0.5, at 600 it
        // is 200 / 1000 = 0.2. A distance too large for a float to square, or one that is no
        // number, must end in silence and not in a NaN.
        float Attenuation;
    } cases[] = {{0.0f, 1.0f},   {150.0f, 1.0f},  {199.9f, 1.0f}, {200.0f, 1.0f}, {300.0f, 0.5f},
                 {600.0f, 0.2f}, {1100.0f, 0.1f}, {1e30f, 0.0f},  {nan, 0.0f}};
    for (const auto& c : cases)
    {
        CSmartPointer<CAudioObject_SoundSource> source(new CAudioObject_SoundSource(Named("placed")));
        // Along a 3-4-5 triangle, so the distance is exact.
        source->Set3DPosition(C3DVector(100.0f + 0.6f * c.Distance, -50.0f + 0.8f * c.Distance, 20.0f));
        // Updated once before Set3D: the position alone must not make a source quieter.
        source->Update(0.1f, listener);
        EXPECT_EQ(source->Get3DAttenuation(), 1.0f) << "not 3D at " << c.Distance;
        source->Set3D(true);
        source->Update(0.1f, listener);
        EXPECT_NEAR(source->Get3DAttenuation(), c.Attenuation, 1e-6f) << c.Distance;
        EXPECT_EQ(source->Get3DPitchScale(), 1.0f);
    }
}

TEST(AudioObject_SoundSource, AbsoluteVolumeIsVolumeTimesNormalisationTimesAttenuationTimesTheParentsAbsoluteVolume)
{
    CSmartPointer<CAudioObject_Channel> outer(new CAudioObject_Channel(Named("Outer")));
    CSmartPointer<CAudioObject_Channel> inner(new CAudioObject_Channel(Named("Inner")));
    CSmartPointer<CAudioObject_SoundSource> source(new CAudioObject_SoundSource(Named("placed")));
    outer->AddSoundSource(*inner);
    inner->AddSoundSource(*source);
    outer->SetVolume(0.5f, 0.0f);
    inner->SetVolume(0.8f, 0.0f);
    source->SetVolume(0.6f, 0.0f);
    // Set by hand, with no channel update in this test; an update would let the channel work out
    // the factor itself.
    source->SetNormalisationFactor(0.5f);
    source->Set3D(true);
    source->Set3DPosition(C3DVector(300.0f, 0.0f, 0.0f));
    // Called directly, so the attenuation for 300 units, 0.5, is in place without a full update.
    source->Calculate3DEffects(SourceListener);

    EXPECT_FLOAT_EQ(inner->GetAbsoluteVolume(), 0.4f);
    EXPECT_FLOAT_EQ(source->GetAbsoluteVolume(), 0.6f * 0.5f * 0.5f * 0.4f);

    // Channels that go leave the source on its own volume, not on a freed parent.
    outer->RemoveSoundSource(*inner);
    // With Outer's reference gone, this was the last one, so Inner is destroyed while the source
    // lives on through the test's pointer. The source must then forget its parent, or the next
    // volume would be read from freed memory.
    inner = nullptr;
    EXPECT_EQ(source->GetParentChannel(), nullptr);
    EXPECT_FLOAT_EQ(source->GetAbsoluteVolume(), 0.6f * 0.5f * 0.5f);
}

TEST(AudioObject_SoundSource, DebugTextEndsWithItsVolume)
{
    CSmartPointer<CFadeCountingSource> source = SourceAt(0.25f);
    std::vector<CString> lines;
    source->GetDebugText(lines);
    // An empty list has no last line to read, so the test has to stop here in that case.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), CString("Audio: 0.250000 volume. "));
}
