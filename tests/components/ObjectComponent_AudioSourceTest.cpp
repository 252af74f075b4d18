// The audio source component: a sample-player graph, run with the component's playback properties, chooses what its
// one sound source plays; the source sits on "WorldSFX" while the component is active, follows the owner, and is
// replaced when the chosen sample changes kind. Its XML, its debug line and what it does without data.

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "audio/AudioSamples.h"
#include "framework/audio/AudioListener.h"
#include "framework/audio/AudioObject_SoundSource_StaticBuffer.h"
#include "framework/audio/AudioObject_SoundSource_StreamingBuffer.h"
#include "framework/audio/AudioSourceHandle.h"
#include "framework/audio/AudioSamplerPlaybackNode.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/audio/ResourceObject_StreamingAudioData.h"
#include "framework/components/ObjectComponent_AudioSource.h"
#include "framework/core/Property.h"
#include "components/ComponentWorldSupport.h"
#include "support/LogLines.h"
#include "support/IndexedName.h"

#include <string>
#include <vector>

namespace
{
// "gear" picks the sample (the first when missing), "revs" the pitch and "volume" the volume, as an engine's graph
// would.
class CGearNode : public CAudioSamplerPlaybackNode
{
public:
    // The properties are looked up anew on every run, so a value set on the component between two
    // runs decides the next choice, with no state kept in the node but the record of calls.
    void Process(CAudioSamplePlaybackData& data, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>& properties) override
    {
        // Note 0 at velocity 128 is kept as "0/128", so a test can check the arguments and, by
        // counting entries, how often the graph ran.
        Asked.push_back(std::to_string(note) + "/" + std::to_string(velocity));
        const int gear = static_cast<int>(Value(properties, "gear", 0.0f));
        // The cast drops the fraction, and the range is checked before the index is used. With
        // three samples, gear 2.0 gives the streaming one, while gear 7.0 fails the check and
        // gives null, which means no sample is chosen.
        data.AudioData = gear >= 0 && gear < static_cast<int>(Samples.size()) ? Samples[gear].Get() : nullptr;
        data.PitchScale = Value(properties, "revs", 1.0f);
        data.Volume = Value(properties, "volume", 1.0f);
    }

    // The cast yields null both for a property that is not there and for one that is not a float,
    // so either case takes the fallback.
    static float Value(const CManagedPropertyMap<CIndexedString>& properties, const char* name, float fallback)
    {
        const auto* value = dynamic_cast<const CProperty_Float*>(properties.GetProperty(Named(name)));
        return value ? value->GetValue() : fallback;
    }

    // Static data of silent frames, which a voice of the platform's mixer plays: a minute of them, so that a voice
    // that does not loop is still playing when a test looks, however slowly the sound thread is scheduled.
    std::vector<CSmartPointer<CResourceObject_AudioDataBase>> Samples{
        CSmartPointer<CResourceObject_AudioDataBase>(NewStaticSample("idle", 60 * 22050, 0)),
        CSmartPointer<CResourceObject_AudioDataBase>(NewStaticSample("high", 60 * 22050, 0)),
        CSmartPointer<CResourceObject_AudioDataBase>(new CResourceObject_StreamingAudioData(CString("stream")))};
    // Nothing clears this, so it counts the runs for every component of a test that uses the
    // shared graph.
    std::vector<std::string> Asked;
};

// Every sound source takes a voice of the platform's mixer, whose sound thread runs on SDL's dummy driver.
class ThreadAudioSourceTest : public ComponentWorldTest
{
protected:
    // The base set-up comes first because it provides the game and the folder used here. The
    // player is built in code and registered under the name its file would have, so that XML
    // naming that path finds this object and its graph.
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Audio = Game->AudioSystem.Get();
        // A fatal failure here leaves SetUp before the pointer is used on the next line, and gtest
        // then skips the test body but still runs TearDown.
        ASSERT_NE(Audio, nullptr);
        World = Audio->GetAudioChannel("WorldSFX");
        const CFile file(Folder.WriteFile("sounds/engine.sfx", "made in code").c_str());
        Engine = new CResourceObject_AudioSamplePlayer(CResourceObject::GetResourceNameForFile(file));
        Engine->SetFileSource(file);
        Engine->SetRootNode(Graph);
        CResourceObject::ResourceManager.RegisterResource(*Engine);
    }
    // The components and owners held by the test are let go first, while the game still exists.
    // The platform's audio system goes last, because the sources take voices from its mixer.
    void TearDown() override
    {
        Loose.clear();
        Outside.clear();
        ComponentWorldTest::TearDown();
        CClientAudioSystem::Destroy();
    }

    // Read from the XML, after being attached to the owner when one is given.
    CObjectComponent_AudioSource* Source(const std::string& xml, CWorldObjectBase* owner = nullptr)
    {
        // A test may make several components, so each gets a name of its own.
        auto* source = new CObjectComponent_AudioSource(Class_CObjectComponent_AudioSource.GetUniqueObjectName());
        // The component is attached before its XML is read, because what a Playback element does
        // at once depends on the owner being in a world. Without an owner, the list keeps the
        // component alive, so the returned raw pointer stays valid until the list is cleared.
        if (owner)
            Attach(*owner, source);
        else
            Loose.push_back(source);
        // ReadFromXML takes the parent element, so the given elements are wrapped in one. The
        // caller passes only the children.
        std::unique_ptr<CXmlElement> element = Parse("<object>" + xml + "</object>");
        source->ReadFromXML(*element);
        return source;
    }

    // An owner outside any world is held by the test.
    CWorldObject* Owner(bool inWorld)
    {
        CWorldObject* owner = NewObject("car", inWorld);
        if (!inWorld)
            Outside.push_back(owner);
        return owner;
    }

    // The property is a local that is gone when this returns, so tests that read the value later
    // rely on the component keeping its own.
    static void Set(CObjectComponent_AudioSource& source, const char* name, float value)
    {
        const CProperty_Float property(value);
        source.SetPlaybackProperty(Named(name), &property);
    }

    // The index is the same number as the "gear" property: 0 for "idle", 1 for "high" and 2 for
    // the streaming sample.
    const CResourceObject_AudioDataBase* Sample(int index) const { return Graph->Samples[index].Get(); }

    CGameComponent_AudioSystem* Audio = nullptr;
    CAudioObject_Channel* World = nullptr;
    // gtest builds a new fixture object for each test, so every test starts with its own graph and
    // an empty record of calls.
    CGearNode* Graph = new CGearNode;
    CSmartPointer<CResourceObject_AudioSamplePlayer> Engine;
    // Cleared in TearDown, or earlier by a test that wants to see what happens when a component is
    // destroyed.
    std::vector<CSmartPointer<CObjectComponent_AudioSource>> Loose;
    std::vector<CSmartPointer<CWorldObject>> Outside;
};

const char* const EngineData = "<AudioData resource='sounds/engine.sfx'/>";
} // namespace

// The component has an owner in a world, is active and asks for AutoPlay, so every path that would
// touch a source is reached with none there.
TEST_F(ThreadAudioSourceTest, WithoutAudioDataNoSourceIsMadeAndEveryOperationDoesNothing)
{
    CWorldObject* owner = NewObject("car");
    CObjectComponent_AudioSource* component = Source("<Playback AutoPlay='true' Looping='true'/><AudioData/>", owner);
    component->Activate(true);
    component->Update(0.1f);
    component->Play();
    component->Pause();
    component->Rewind();
    component->Stop();
    component->SetPitchScale(2.0f);
    // Moving the owner is part of the check, since an active component passes the new position on
    // to its source.
    owner->SetPosition(C3DVector(1.0f, 2.0f, 3.0f));
    component->Activate(false);
    EXPECT_EQ(component->GetSoundSource(), nullptr);
    EXPECT_TRUE(World->GetSoundSources().empty());

    // Exactly one line is expected. With any other number the lambda returns the count instead, so
    // a failed comparison shows how many lines there were.
    const auto line = [](CObjectComponent_AudioSource& component) {
        std::vector<CString> lines;
        component.GetDebugText(lines);
        return lines.size() == 1 ? std::string(lines[0].c_str()) : "lines: " + std::to_string(lines.size());
    };
    EXPECT_EQ(line(*Source("")), "Audio: Autoplay: false, Looping: false, Streaming: false ");
    EXPECT_EQ(line(*Source(EngineData)), "Audio: Autoplay: false, Looping: false, Streaming: false engine.sfx [sounds/]");
}

TEST_F(ThreadAudioSourceTest, WritesAudioDataThenPlaybackWithEveryValueAndReadsItBack)
{
    // Cuts away everything up to the first newline, which is the opening tag, so that only the
    // children and the closing tag are compared.
    const auto written = [](const CObjectComponent_AudioSource& component) {
        CXmlElement element(CString("object"));
        component.WriteToXML(element, false);
        const std::string text = ToText(element);
        return text.substr(text.find("\n") + 1);
    };
    EXPECT_EQ(written(*Source("")), "  <AudioData resource=\"\"/>\r\n"
                                    "  <Playback AutoPlay=\"false\" Looping=\"false\" Volume=\"1.000000\"/>\r\n"
                                    "</object>\r\n");
    // The data is written before the playback, and that order matters when reading: Looping
    // reaches the source only if the source has already been made by the AudioData element.
    const std::string text =
        written(*Source(std::string(EngineData) + "<Playback AutoPlay='true' Looping='true' Volume='0.25'/>"));
    EXPECT_EQ(text, "  <AudioData resource=\"sounds/engine.sfx\"/>\r\n"
                    "  <Playback AutoPlay=\"true\" Looping=\"true\" Volume=\"0.250000\"/>\r\n"
                    "</object>\r\n");

    // The closing tag is cut off because Source puts its own object element around the text.
    CObjectComponent_AudioSource* read = Source(text.substr(0, text.find("</object>")));
    EXPECT_EQ(read->GetAudioResource(), Engine.Get());
    EXPECT_TRUE(read->IsAutoPlay());
    EXPECT_TRUE(read->IsLooping());
    // 0.25 has an exact binary form and survives the six decimals written, so plain equality is
    // enough.
    EXPECT_EQ(read->GetVolume(), 0.25f);
}

TEST_F(ThreadAudioSourceTest, AVolumeThatCannotBeUsedIsReportedAndThePreviousOneStays)
{
    for (const char* bad : {"-0.5", "nan", "inf"})
    {
        CLogLines log;
        // The two elements are read in order, so 0.75 is in force when the bad value arrives. It
        // differs from the default of 1.0, so a fall back to the default would not pass for
        // keeping the previous volume.
        CObjectComponent_AudioSource* source =
            Source(std::string("<Playback Volume='0.75'/><Playback Volume='") + bad + "'/>");
        EXPECT_EQ(source->GetVolume(), 0.75f) << bad;
        EXPECT_TRUE(log.Contains("WARNING: audio source '")) << log.Text;
        EXPECT_TRUE(log.Contains("0.75 stays\n")) << log.Text;
    }
    // Left out, the volume is the one before.
    EXPECT_EQ(Source("<Playback Volume='0.75'/><Playback AutoPlay='true'/>")->GetVolume(), 0.75f);
}

TEST_F(ThreadAudioSourceTest, APlaybackBeforeTheAudioDataKeepsLoopingFromTheSourceMadeAfterIt)
{
    // A buffer source is made looping.
    CObjectComponent_AudioSource* before = Source(std::string("<Playback Looping='false'/>") + EngineData);
    // Here the source exists when Playback is read, so the flag is passed on to it.
    CObjectComponent_AudioSource* after = Source(std::string(EngineData) + "<Playback Looping='false'/>");
    ASSERT_NE(before->GetSoundSource(), nullptr);
    ASSERT_NE(after->GetSoundSource(), nullptr);
    EXPECT_FALSE(before->IsLooping());
    // The component's flag and the source's differ: the flag was read when there was no source to
    // give it to, and making the source does not apply it.
    EXPECT_TRUE(before->GetSoundSource()->IsLooping());
    EXPECT_FALSE(after->GetSoundSource()->IsLooping());
    // The graph chose once, for note 0 at full velocity, and the source is placed in 3D with that sample.
    EXPECT_EQ(Graph->Asked, (std::vector<std::string>{"0/128", "0/128"}));
    EXPECT_TRUE(after->GetSoundSource()->Is3D());
    EXPECT_EQ(after->GetSoundSource()->GetAudioResource(), Sample(0));
    EXPECT_EQ(&after->GetSoundSource()->GetClass(), &Class_CAudioObject_SoundSource_StaticBuffer);
}

TEST_F(ThreadAudioSourceTest, WhileActiveTheSourceIsOnWorldSFXAtTheOwnerAndDeactivationStopsAndRemovesIt)
{
    // The owner starts outside the world, so AutoPlay does not start the source while the XML is
    // read. That leaves the start to the activation below.
    CWorldObject* owner = NewObject("car", false);
    owner->SetPosition(C3DVector(1.0f, 2.0f, 3.0f));
    CObjectComponent_AudioSource* component =
        Source(std::string(EngineData) + "<Playback AutoPlay='true' Volume='0.5'/>", owner);
    CAudioObject_SoundSource_Buffer* source = component->GetSoundSource();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->IsPlaying());

    // Adding the owner to the world activates the component, which puts the source on the channel
    // and starts it.
    TheWorld->AddObject(*owner, true);
    EXPECT_TRUE(component->IsActive());
    EXPECT_EQ(World->GetSoundSources(), std::vector<CAudioObject_SoundSource*>{source});
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->GetVolume(), 0.5f);
    // Activation sets the volume outright, so the sound begins at 0.5 and does not slide there
    // from 1.0. Fading is left to Update.
    EXPECT_FALSE(source->IsFading());
    EXPECT_EQ(source->Get3DPosition(), C3DVector(1.0f, 2.0f, 3.0f));
    owner->SetPosition(C3DVector(4.0f, 5.0f, 6.0f));
    // No Update runs in between: the owner's move alone carries the position to the source.
    EXPECT_EQ(source->Get3DPosition(), C3DVector(4.0f, 5.0f, 6.0f));

    component->Activate(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(World->GetSoundSources().empty());

    // A component that goes while active takes its source off the channel with it.
    CObjectComponent_AudioSource* loose = Source(EngineData);
    loose->Activate(true);
    EXPECT_EQ(World->GetSoundSources().size(), 1u);
    // The list holds the only reference, so clearing it destroys the component while it is still
    // active.
    Loose.clear();
    EXPECT_TRUE(World->GetSoundSources().empty());
}

TEST_F(ThreadAudioSourceTest, APlaybackWithAutoPlayStartsTheSourceAtOnceOnlyForAnOwnerInAWorld)
{
    for (bool inWorld : {true, false})
    {
        CWorldObject* owner = Owner(inWorld);
        CObjectComponent_AudioSource* component = Source(EngineData, owner);
        component->Activate(false);
        // Deactivation stopped the source, and a stopped source plays only once its data is bound again.
        component->SetAudioData(Graph->Samples[0].Get());
        // Used as a marker: starting through AutoPlay turns 3D on again, so the flag tells whether
        // that path ran, apart from whether the source plays.
        component->GetSoundSource()->Set3D(false);
        std::unique_ptr<CXmlElement> playback = Parse("<object><Playback AutoPlay='true'/></object>");
        component->ReadFromXML(*playback);
        EXPECT_EQ(component->GetSoundSource()->IsPlaying(), inWorld);
        EXPECT_EQ(component->GetSoundSource()->Is3D(), inWorld);
    }
}

TEST_F(ThreadAudioSourceTest, WithoutAnAudioSystemActivationStillSetsTheVolumeAndPlays)
{
    // This reference keeps the audio system alive while the game's pointer is null. World points
    // into that system, and the pointer is put back before the channel is looked at again.
    CSmartPointer<CGameComponent_AudioSystem> audio = Game->AudioSystem;
    Game->AudioSystem = nullptr;
    CObjectComponent_AudioSource* component = Source(std::string(EngineData) + "<Playback AutoPlay='true' Volume='0.5'/>");
    component->Activate(true);
    EXPECT_TRUE(component->GetSoundSource()->IsPlaying());
    EXPECT_EQ(component->GetSoundSource()->GetVolume(), 0.5f);
    component->Activate(false);
    EXPECT_FALSE(component->GetSoundSource()->IsPlaying());
    Game->AudioSystem = audio;
    EXPECT_TRUE(World->GetSoundSources().empty());
}

TEST_F(ThreadAudioSourceTest, EachUpdateFadesToTheChosenVolumeTimesItsOwnOverATenthAndTakesThePitch)
{
    CObjectComponent_AudioSource* component = Source(std::string(EngineData) + "<Playback Volume='0.5'/>");
    CAudioObject_SoundSource_Buffer* source = component->GetSoundSource();
    // The graph gives volume 1.0 when none is set, and the component's own 0.5 scales it: 1.0 *
    // 0.5 = 0.5.
    component->Update(0.02f);
    EXPECT_EQ(source->GetFadeTarget(), 0.5f);
    // From 1.0 to 0.5 in 0.1 s.
    EXPECT_FLOAT_EQ(source->GetFadeRate(), -5.0f);
    // The source is advanced by hand for the whole tenth, 1.0 - 5.0 * 0.1 = 0.5, so the next fade
    // starts from a settled volume.
    source->Update(0.1f, CAudioListener());
    EXPECT_EQ(source->GetVolume(), 0.5f);

    Set(*component, "volume", 0.5f);
    Set(*component, "revs", 1.5f);
    // The target is now 0.5 * 0.5 = 0.25, and the rate is (0.25 - 0.5) / 0.1 = -2.5. This is the
    // third run of the graph, after one when the source was made and one in the first update.
    component->Update(0.02f);
    EXPECT_EQ(source->GetFadeTarget(), 0.25f);
    EXPECT_FLOAT_EQ(source->GetFadeRate(), -2.5f);
    EXPECT_EQ(source->GetPitchScale(), 1.5f);
    // The property shows in the frame after it is set, the graph running once a frame.
    EXPECT_EQ(Graph->Asked.size(), 3u);
}

TEST_F(ThreadAudioSourceTest, ANewChoiceStopsSwapsAndPlaysAgainWhileTheSameOneOnlyFollowsVolumeAndPitch)
{
    CObjectComponent_AudioSource* component = Source(EngineData);
    CAudioObject_SoundSource_Buffer* source = component->GetSoundSource();
    source->Play();
    source->Pause();
    Set(*component, "revs", 2.0f);
    component->Update(0.02f);
    // Paused: the voice keeps its data.
    EXPECT_FALSE(source->IsPlaying());
    // A paused and a stopped source both say they are not playing. The buffer still bound to the
    // voice is what shows that the update did not stop it.
    EXPECT_NE(source->GetHandle()->GetBuffer(), nullptr);
    EXPECT_EQ(source->GetPitchScale(), 2.0f);
    EXPECT_EQ(source->GetAudioResource(), Sample(0));

    Set(*component, "gear", 1.0f);
    component->Update(0.02f);
    // Both samples are static data, so the same source object stays and only its data changes. It
    // then plays, though it was paused before.
    EXPECT_EQ(component->GetSoundSource(), source);
    EXPECT_EQ(source->GetAudioResource(), Sample(1));
    EXPECT_TRUE(source->IsPlaying());

    // A graph that chooses nothing leaves the source without data, played and so silent.
    Set(*component, "gear", 7.0f);
    component->Update(0.02f);
    EXPECT_EQ(source->GetAudioResource(), nullptr);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(ThreadAudioSourceTest, AChoiceOfTheOtherKindReplacesTheSourceWhichJoinsTheChannelOnlyWhileActive)
{
    for (bool active : {false, true})
    {
        CWorldObject* owner = Owner(active);
        owner->SetPosition(C3DVector(7.0f, 0.0f, 0.0f));
        CObjectComponent_AudioSource* component =
            Source(std::string(EngineData) + "<Playback Looping='true'/>", owner);
        // A weak pointer is needed because the source is about to be destroyed. Its turning empty
        // is also the proof that nothing holds the old source any longer.
        CWeakPointer<CAudioObject_SoundSource_Buffer> first = component->GetSoundSource();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->GetParentChannel() == World, active);

        Set(*component, "gear", 2.0f);
        component->Update(0.02f);
        CAudioObject_SoundSource_Buffer* second = component->GetSoundSource();
        EXPECT_FALSE(first) << "the replaced source is let go";
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(&second->GetClass(), &Class_CAudioObject_SoundSource_StreamingBuffer);
        EXPECT_TRUE(component->IsStreaming());
        EXPECT_EQ(second->GetAudioResource(), Sample(2));
        // Played, but a streamed voice is fed by the platform's streaming hook, which is empty here.
        EXPECT_FALSE(second->IsPlaying());
        EXPECT_TRUE(second->Is3D());
        EXPECT_EQ(second->GetParentChannel() == World, active) << active;
        // The component's Looping reaches the replacement only while the component is active.
        // Otherwise the new streaming source stays as it was made, not looping.
        EXPECT_EQ(second->IsLooping(), active) << active;
        // One and not two while active, so the old source has left the channel as the new one
        // joined.
        EXPECT_EQ(World->GetSoundSources().size(), active ? 1u : 0u);

        // And back to static data.
        Set(*component, "gear", 1.0f);
        component->Update(0.02f);
        EXPECT_EQ(&component->GetSoundSource()->GetClass(), &Class_CAudioObject_SoundSource_StaticBuffer);
        EXPECT_FALSE(component->IsStreaming());
        if (active)
        {
            EXPECT_EQ(component->GetSoundSource()->Get3DPosition(), C3DVector(7.0f, 0.0f, 0.0f));
        }
        component->Activate(false);
    }
}

TEST_F(ThreadAudioSourceTest, APropertyOfTheSameTypeIsSetInPlaceAndOneOfAnotherTypeReplacesIt)
{
    CObjectComponent_AudioSource* component = Source("");
    Set(*component, "gear", 1.0f);
    // Kept only to compare addresses: an equal pointer after the second Set shows that the value
    // was changed in place. It must not be read once a property of another type has replaced it.
    const CProperty* held = component->GetPlaybackProperty(Named("gear"));
    Set(*component, "gear", 2.0f);
    EXPECT_EQ(component->GetPlaybackProperty(Named("gear")), held);
    EXPECT_EQ(static_cast<const CProperty_Float*>(held)->GetValue(), 2.0f);

    const CProperty_Bool flag(true);
    component->SetPlaybackProperty(Named("gear"), &flag);
    const CProperty* replaced = component->GetPlaybackProperty(Named("gear"));
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->GetType(), PropertyType_Bool);
    // Passing null removes the entry, so a later lookup finds nothing.
    component->SetPlaybackProperty(Named("gear"), nullptr);
    EXPECT_EQ(component->GetPlaybackProperty(Named("gear")), nullptr);
}
