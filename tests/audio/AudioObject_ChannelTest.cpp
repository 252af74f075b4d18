// Channels own their children, channels among them, so they form a tree: a channel's update carries its children's
// and keeps the loudest at 1, its volume reaches them at once, and GetChild searches the tree depth first.

#include "framework/audio/AudioListener.h"
#include "framework/audio/AudioObject_Channel.h"
#include "support/LogLines.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

namespace
{
// The caller gets a reference of its own. A channel takes another one when the source is added, so
// a source made here outlives its removal for as long as the test holds the pointer.
CSmartPointer<CAudioObject_SoundSource> NewSource(const char* name)
{
    return CSmartPointer<CAudioObject_SoundSource>(new CAudioObject_SoundSource(Named(name)));
}

CSmartPointer<CAudioObject_Channel> NewChannel(const char* name)
{
    return CSmartPointer<CAudioObject_Channel>(new CAudioObject_Channel(Named(name)));
}

// Counts its updates; one may take itself out of its channel as it is updated.
class CCountingSource : public CAudioObject_SoundSource
{
public:
    CCountingSource() : CAudioObject_SoundSource(::Named("counting")) {}
    void Update(float dt, const CAudioListener& listener) override
    {
        // Counted first, because the removal below may free this object.
        ++Updates;
        CAudioObject_SoundSource::Update(dt, listener);
        // This must stay the last step: if the channel held the last reference, RemoveSoundSource
        // destroys this source, and touching a member afterwards would read freed memory. A source
        // that was never added has no parent, hence the check.
        if (LeaveOnUpdate && GetParentChannel())
            GetParentChannel()->RemoveSoundSource(*this);
    }
    int Updates = 0;
    bool LeaveOnUpdate = false;
};

const CAudioListener Listener;
} // namespace

TEST(AudioObject_Channel, TwoDChildrenAboveOneAreScaledToTheLoudestAndKeepTheFactorWhenItDrops)
{
    CSmartPointer<CAudioObject_Channel> channel = NewChannel("SFX");
    CSmartPointer<CAudioObject_SoundSource> loud = NewSource("loud");
    CSmartPointer<CAudioObject_SoundSource> quiet = NewSource("quiet");
    channel->AddSoundSource(*loud);
    channel->AddSoundSource(*quiet);
    loud->SetVolume(1.5f, 0.0f);
    quiet->SetVolume(0.5f, 0.0f);

    channel->Update(0.1f, Listener);
    // The loudest child decides and all share its factor: 1 / 1.5 = 2/3 brings the loud one to 1
    // and the quiet one to 1/3, so the balance between them is kept.
    EXPECT_FLOAT_EQ(loud->GetNormalisationFactor(), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(quiet->GetNormalisationFactor(), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(loud->GetAbsoluteVolume(), 1.0f);

    // At 0.8 nothing needs scaling any more, yet the factor is not raised back to 1; the source is
    // now heard at 0.8 * 2/3, about 0.53.
    loud->SetVolume(0.8f, 0.0f);
    channel->Update(0.1f, Listener);
    EXPECT_FLOAT_EQ(loud->GetNormalisationFactor(), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(quiet->GetNormalisationFactor(), 2.0f / 3.0f);
}

TEST(AudioObject_Channel, LoudnessIsVolumeTimesAttenuationSoADistantLoudSourceIsNotScaled)
{
    CSmartPointer<CAudioObject_Channel> channel = NewChannel("World");
    CSmartPointer<CAudioObject_SoundSource> distant = NewSource("distant");
    channel->AddSoundSource(*distant);
    distant->SetVolume(1.6f, 0.0f);
    distant->Set3D(true);
    // 300 units from the listener halve the sound, so its loudness is 1.6 * 0.5 = 0.8. Judged by
    // volume alone it would have been scaled by 1 / 1.6.
    distant->Set3DPosition(C3DVector(300.0f, 0.0f, 0.0f));
    channel->Update(0.1f, Listener);
    EXPECT_EQ(distant->GetNormalisationFactor(), 1.0f);
}

TEST(AudioObject_Channel, GetChildFindsAPlainNameAnywhereBelowTheFirstInDepthFirstOrder)
{
    CSmartPointer<CAudioObject_Channel> root = NewChannel("Root");
    CSmartPointer<CAudioObject_Channel> effects = NewChannel("Effects");
    CSmartPointer<CAudioObject_Channel> world = NewChannel("World");
    CSmartPointer<CAudioObject_Channel> music = NewChannel("Music");
    CSmartPointer<CAudioObject_Channel> otherWorld = NewChannel("World");
    CSmartPointer<CAudioObject_SoundSource> horn = NewSource("horn");
    CSmartPointer<CAudioObject_SoundSource> engine = NewSource("engine");
    // The tree is Root with engine, Effects and Music in that order; World and its horn lie under
    // Effects, the other World under Music. Effects comes before Music, so its World is the one
    // found from the root.
    root->AddSoundSource(*engine);
    root->AddSoundSource(*effects);
    effects->AddSoundSource(*world);
    world->AddSoundSource(*horn);
    root->AddSoundSource(*music);
    music->AddSoundSource(*otherWorld);

    EXPECT_EQ(root->GetChild("World"), world.Get());
    EXPECT_EQ(root->GetChild("horn"), horn.Get());
    EXPECT_EQ(root->GetChild("engine"), engine.Get());
    EXPECT_EQ(music->GetChild("World"), otherWorld.Get());
    // The search covers what lies below a channel, not the channel itself, and names are compared
    // with case.
    EXPECT_EQ(root->GetChild("Root"), nullptr);
    EXPECT_EQ(root->GetChild("world"), nullptr);
    EXPECT_EQ(root->GetChild("nothing"), nullptr);
}

TEST(AudioObject_Channel, ASourceAddedTwiceIsUpdatedTwiceAndRemovingItOnceLeavesOneReference)
{
    CSmartPointer<CAudioObject_Channel> channel = NewChannel("SFX");
    // A weak pointer, so that the channel's references are the only ones and the test can see the
    // moment the source is destroyed.
    CWeakPointer<CCountingSource> source = new CCountingSource;
    channel->AddSoundSource(*source);
    channel->AddSoundSource(*source);
    EXPECT_EQ(channel->GetSoundSources(), (std::vector<CAudioObject_SoundSource*>{source.Get(), source.Get()}));
    channel->Update(0.1f, Listener);
    EXPECT_EQ(source->Updates, 2);

    channel->RemoveSoundSource(*source);
    // One removal drops one of the two entries and one reference, so the source must still exist;
    // the assertion also guards the uses of the pointer that follow.
    ASSERT_TRUE(source);
    EXPECT_EQ(channel->GetSoundSources().size(), 1u);
    channel->Update(0.1f, Listener);
    EXPECT_EQ(source->Updates, 3);

    // The parent stays; the last reference was the channel's, so the source goes with it.
    EXPECT_EQ(source->GetParentChannel(), channel.Get());
    channel->RemoveSoundSource(*source);
    EXPECT_FALSE(source);
    EXPECT_TRUE(channel->GetSoundSources().empty());
}

TEST(AudioObject_Channel, AChildThatLeavesDuringTheUpdateGoesSafelyAndTheOthersAreStillUpdated)
{
    CSmartPointer<CAudioObject_Channel> channel = NewChannel("SFX");
    CWeakPointer<CCountingSource> leaving = new CCountingSource;
    // Held by the test as well, so its count can still be read at the end. The leaving source is
    // only watched: its channel holds the sole reference, and it dies in the middle of its own
    // update.
    CSmartPointer<CCountingSource> staying(new CCountingSource);
    leaving->LeaveOnUpdate = true;
    channel->AddSoundSource(*leaving);
    channel->AddSoundSource(*staying);
    channel->Update(0.1f, Listener);
    EXPECT_FALSE(leaving);
    channel->Update(0.1f, Listener);
    // The leaving source comes first in the list, so its removal shifts the rest while the channel
    // is going through them. A skipped neighbour would show here as 1, not 2.
    EXPECT_EQ(staying->Updates, 2);
}

TEST(AudioObject_Channel, AChannelThatWouldHoldItselfIsRefusedAndTheRefusalIsLogged)
{
    CSmartPointer<CAudioObject_Channel> outer = NewChannel("Outer");
    CSmartPointer<CAudioObject_Channel> inner = NewChannel("Inner");
    outer->AddSoundSource(*inner);
    CLogLines log;
    // First the direct case, then the one through a child: Inner is already held by Outer. Either
    // ring would keep its channels alive through their own references and send an update or a
    // search round without end.
    outer->AddSoundSource(*outer);
    inner->AddSoundSource(*outer);
    EXPECT_EQ(outer->GetSoundSources(), std::vector<CAudioObject_SoundSource*>{inner.Get()});
    EXPECT_TRUE(inner->GetSoundSources().empty());
    EXPECT_EQ(outer->GetParentChannel(), nullptr);
    EXPECT_EQ(log.Text, "WARNING: channel 'Outer' cannot hold 'Outer', which holds it\n"
                        "WARNING: channel 'Inner' cannot hold 'Outer', which holds it\n");
}

// A removed child keeps its parent; adopting that parent must not make the parents loop.
TEST(AudioObject_Channel, AChannelTakingInItsFormerParentLeavesNoLoopOfParents)
{
    CSmartPointer<CAudioObject_Channel> outer = NewChannel("Outer");
    CSmartPointer<CAudioObject_Channel> inner = NewChannel("Inner");
    outer->AddSoundSource(*inner);
    outer->RemoveSoundSource(*inner);
    EXPECT_EQ(inner->GetParentChannel(), outer.Get());
    // Allowed, because Outer no longer holds Inner. Inner still names Outer as its parent, though,
    // so that link has to be cleared as Outer gets Inner for a parent.
    inner->AddSoundSource(*outer);
    EXPECT_EQ(outer->GetParentChannel(), inner.Get());
    EXPECT_EQ(inner->GetParentChannel(), nullptr);
    inner->SetVolume(0.5f, 0.0f);
    // An absolute volume is worked out up the chain of parents, so a loop left there would never
    // end. Here it is 1 * 0.5.
    EXPECT_FLOAT_EQ(outer->GetAbsoluteVolume(), 0.5f);
}

TEST(AudioObject_Channel, ItsVolumeIsSetAtOnceAndATimedOneTurnsItsChildrensFadesIntoHolds)
{
    CSmartPointer<CAudioObject_Channel> channel = NewChannel("SFX");
    CSmartPointer<CAudioObject_Channel> inner = NewChannel("Inner");
    CSmartPointer<CAudioObject_SoundSource> fading = NewSource("fading");
    channel->AddSoundSource(*inner);
    inner->AddSoundSource(*fading);
    fading->FadeOut(1.0f);
    // The update goes through the inner channel to the source: half of a one-second fade from 1
    // leaves 0.5.
    channel->Update(0.5f, Listener);
    EXPECT_FLOAT_EQ(fading->GetVolume(), 0.5f);

    channel->SetVolume(0.25f, 0.0f);
    EXPECT_EQ(channel->GetVolume(), 0.25f);
    // A volume set with no time leaves the children's fades alone, so the source is still on its
    // way out.
    EXPECT_TRUE(fading->GetStopWhenFadedOut());

    // The time does not make the channel itself fade. It reaches down through the inner channel,
    // where the running fade gets rate 0 and loses its mark to stop, so the source stays at 0.5.
    channel->SetVolume(0.5f, 2.0f);
    EXPECT_EQ(channel->GetVolume(), 0.5f);
    EXPECT_FALSE(channel->IsFading());
    EXPECT_FALSE(fading->GetStopWhenFadedOut());
    EXPECT_EQ(fading->GetFadeRate(), 0.0f);
    channel->Update(1.0f, Listener);
    EXPECT_FLOAT_EQ(fading->GetVolume(), 0.5f);
    // 0.5 of its own, 1 from the inner channel and 0.5 from the outer one make 0.25.
    EXPECT_FLOAT_EQ(fading->GetAbsoluteVolume(), 0.25f);
}
