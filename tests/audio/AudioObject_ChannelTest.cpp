// Channels hold sound sources: one channel per source at a time, never another channel, and not past a source's
// death. A channel's update carries on its own fade and its sources', whose heard volume is theirs times the
// channel's. The audio system puts sources in its named channels.

#include "framework/audio/AudioObject_Channel.h"
#include "framework/audio/AudioObject_SoundSource_StreamingBuffer.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>

namespace
{
CIndexedString Name(const char* text)
{
    return CIndexedString(CString(text), CIndexedString::NoNumber);
}

// A source owned by a smart pointer, as the audio objects are.
CSmartPointer<CAudioObject_SoundSource> NewSource(const char* name)
{
    return CSmartPointer<CAudioObject_SoundSource>(new CAudioObject_SoundSource(Name(name)));
}
} // namespace

TEST(AudioObject_Channel, ASourceIsInOneChannelAtATimeAndLeavesWhenRemovedOrDestroyed)
{
    CSmartPointer<CAudioObject_Channel> music(new CAudioObject_Channel(Name("Music")));
    CSmartPointer<CAudioObject_Channel> effects(new CAudioObject_Channel(Name("Effects")));
    CSmartPointer<CAudioObject_SoundSource> engine = NewSource("engine");
    CSmartPointer<CAudioObject_SoundSource> horn = NewSource("horn");

    music->AddSoundSource(*engine);
    music->AddSoundSource(*engine);
    music->AddSoundSource(*horn);
    EXPECT_EQ(music->GetSoundSources(), (std::vector<CAudioObject_SoundSource*>{engine.Get(), horn.Get()}));
    EXPECT_EQ(engine->GetParentChannel(), music.Get());

    effects->AddSoundSource(*engine);
    EXPECT_FALSE(music->HasSoundSource(*engine));
    EXPECT_TRUE(effects->HasSoundSource(*engine));
    EXPECT_EQ(engine->GetParentChannel(), effects.Get());

    // Removing from a channel that does not hold it changes nothing.
    music->RemoveSoundSource(*engine);
    EXPECT_EQ(engine->GetParentChannel(), effects.Get());
    effects->RemoveSoundSource(*engine);
    EXPECT_EQ(engine->GetParentChannel(), nullptr);
    EXPECT_TRUE(effects->GetSoundSources().empty());

    // The channel does not keep a source alive.
    horn = nullptr;
    EXPECT_TRUE(music->GetSoundSources().empty());
    music->Update(0.1f);

    // A source outlives its channel without a dangling parent.
    music->AddSoundSource(*engine);
    music = nullptr;
    EXPECT_EQ(engine->GetParentChannel(), nullptr);
}

TEST(AudioObject_Channel, AChannelIsNotTakenAsASourceAndTheRefusalIsLogged)
{
    CSmartPointer<CAudioObject_Channel> outer(new CAudioObject_Channel(Name("Outer")));
    CSmartPointer<CAudioObject_Channel> inner(new CAudioObject_Channel(Name("Inner")));
    CLogLines log;
    outer->AddSoundSource(*inner);
    outer->AddSoundSource(*outer);
    EXPECT_TRUE(outer->GetSoundSources().empty());
    EXPECT_EQ(inner->GetParentChannel(), nullptr);
    EXPECT_EQ(outer->GetParentChannel(), nullptr);
    EXPECT_EQ(log.Text, "WARNING: channel 'Outer' cannot hold the channel 'Inner'\n"
                        "WARNING: channel 'Outer' cannot hold the channel 'Outer'\n");
}

TEST(AudioObject_Channel, ItsUpdateCarriesOnItsSourcesFadesAndScalesWhatTheyAreHeardAt)
{
    CSmartPointer<CAudioObject_Channel> channel(new CAudioObject_Channel(Name("World")));
    CSmartPointer<CAudioObject_SoundSource> inside = NewSource("inside");
    CSmartPointer<CAudioObject_SoundSource> outside = NewSource("outside");
    channel->AddSoundSource(*inside);
    channel->SetVolume(0.5f, 0.0f);
    inside->SetVolume(0.0f, 1.0f);
    outside->SetVolume(0.0f, 1.0f);

    channel->Update(0.25f);
    EXPECT_FLOAT_EQ(inside->GetVolume(), 0.75f);
    EXPECT_FLOAT_EQ(inside->GetEffectiveVolume(), 0.375f);
    EXPECT_FLOAT_EQ(outside->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(outside->GetEffectiveVolume(), 1.0f);
    channel->Update(1.0f);
    EXPECT_FLOAT_EQ(inside->GetVolume(), 0.0f);
    EXPECT_FALSE(inside->IsFading());
}
