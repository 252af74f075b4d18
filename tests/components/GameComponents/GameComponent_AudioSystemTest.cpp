// The audio system game component: its channel tree and pools, the volume settings it owns, one-shot sounds on the
// rotating effect pool, stopping them by tag, sources of other components in its channels, the listener that
// follows the view of its viewport, the music queue with its fades, and the script functions.

#include "audio/AudioSamples.h"
#include "audio/WaveFileBytes.h"
#include "components/GameComponents/LuaOfComponents.h"
#include "Platform/host/HostMusicPlayer.h"
#include "framework/audio/AudioSamplerPlaybackNode.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/audio/AudioSourceHandle.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/core/Property.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Ten seconds of sound: it still plays whenever a test looks, however slow the sound thread.
const unsigned int LongSound = 220500;

// The tests drive the audio system by calling its Update with chosen times, so fades have exact
// values at each step. Audio is a plain pointer into the game and ends with it.
class AudioSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([&] { Game = NewTestFramework(); });
        Audio = Game->AudioSystem.Get();
        ASSERT_NE(Audio, nullptr);
        Sample = NewStaticSample("sample", LongSound);
    }
    void TearDown() override
    {
        // The order matters: the game with its sources goes first, then the fixture's own
        // reference to the sample, and the resource manager is emptied last.
        CaptureStdoutOf([&] {
            delete Game;
            Sample = nullptr;
            CResourceObject::ResourceManager.DeleteResources();
        });
    }

    // Asking for the float type makes the cast below it valid. A missing setting gives -1, which
    // no volume expected here equals.
    float SettingOf(const char* key) const
    {
        CProperty* property = Game->GetGameProperties().GetProperty(CString(key), PropertyType_Float);
        return property ? static_cast<CProperty_Float*>(property)->GetValue() : -1.0f;
    }
    // This is the volume the playing voice was given, after channel volume and attenuation. The
    // source's own GetVolume tells just what was set on it, so the two can differ until an update.
    // Without a voice the result is -1.
    static float VoiceVolume(const CAudioObject_SoundSource_Buffer& source)
    {
        return source.GetHandle() ? source.GetHandle()->GetVolume() : -1.0f;
    }
    // The document is local and ends here, while the element goes on in the caller's hands.
    static std::unique_ptr<CXmlElement> Parse(const std::string& text)
    {
        CXmlDocument document(CString(text.c_str()), CCryptoEncoder());
        return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
    }

    // A file of the working folder, so that music requests find it.
    CFile Tune(const char* path) const
    {
        Folder.WriteFile(path, "music");
        return CFile(CString(path));
    }
    // Lists the queue from its head as tags with spaces between them and a star after a piece that
    // was asked to stop: "Boss* LevelMusic" is a head fading out with one piece waiting behind it.
    std::string Tags() const
    {
        std::string tags;
        for (const auto& request : Audio->GetMusicRequests())
            tags += std::string(tags.empty() ? "" : " ") + request.Tag.GetString().c_str() + (request.Stopping ? "*" : "");
        return tags;
    }
    CAudioObject_SoundSource_OSFileStreaming* Player() const { return Audio->GetOSFileMusicSource(); }
    std::string Held() const { return Player()->GetFileSource().GetRelativePathName(false).c_str(); }
    // Frames of the given seconds; returns the log.
    std::string Run(float seconds, int frames = 1)
    {
        return CaptureStdoutOf([&] {
            for (int i = 0; i < frames; ++i)
                Audio->Update(seconds);
        });
    }

    // As a member it exists before SetUp runs, so the game is already created inside the temporary
    // folder.
    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    CGameComponent_AudioSystem* Audio = nullptr;
    // TearDown clears this by hand because members are destroyed after TearDown, which would be
    // too late for the emptying of the resource manager.
    CSmartPointer<CResourceObject_AudioData> Sample;
};

// The music player mixes on the sound thread.
class ThreadAudioSystemMusic : public AudioSystemTest
{
};

// Picks the test's sample and notes what it was asked.
class CRecordingSampler : public CAudioSamplerPlaybackNode
{
public:
    // The chosen sound is handed back through data. Note and velocity start at -1, so a test can
    // tell a call with note 0 from no call.
    void Process(CAudioSamplePlaybackData& data, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>&) override
    {
        Note = note;
        Velocity = velocity;
        data.AudioData = Sample;
    }
    CSmartPointer<CResourceObject_AudioDataBase> Sample;
    int Note = -1;
    int Velocity = -1;
};
} // namespace

// The order of the sources within each channel is checked as well as their presence, because the
// lists are compared as whole vectors.
TEST_F(AudioSystemTest, BuildsTheStandardChannelTreeWithItsPoolsAndMusicSourcesAndSetsBothVolumesToFull)
{
    EXPECT_EQ(Audio->GetName().GetString(), CString("AudioSystem"));

    CAudioObject_Channel* ui = Audio->GetAudioChannel("DefaultUI");
    CAudioObject_Channel* sfx = Audio->GetAudioChannel("DefaultSFX");
    CAudioObject_Channel* music = Audio->GetAudioChannel("DefaultMusic");
    CAudioObject_Channel* world = Audio->GetAudioChannel("WorldSFX");
    ASSERT_TRUE(ui && sfx && music && world);
    EXPECT_EQ(Audio->GetAudioChannel("Elsewhere"), nullptr);

    std::vector<CAudioObject_SoundSource*> uiPool, sfxPool;
    for (unsigned i = 0; i < CGameComponent_AudioSystem::PoolSize; ++i)
    {
        uiPool.push_back(Audio->GetUIPoolSource(i));
        sfxPool.push_back(Audio->GetSFXPoolSource(i));
    }
    // The first index past the pool gives null and no wrap to entry 0.
    EXPECT_EQ(Audio->GetUIPoolSource(CGameComponent_AudioSystem::PoolSize), nullptr);
    EXPECT_EQ(ui->GetSoundSources(), uiPool);
    // A channel is itself a sound source, so WorldSFX stands in the list of DefaultSFX, ahead of
    // the pool. This nesting is what carries the effects volume down to sources placed in the
    // world.
    sfxPool.insert(sfxPool.begin(), world);
    EXPECT_EQ(sfx->GetSoundSources(), sfxPool);
    EXPECT_EQ(world->GetParentChannel(), sfx);
    EXPECT_TRUE(world->GetSoundSources().empty());
    const std::vector<CAudioObject_SoundSource*> musicSources = {Audio->GetMusicSource(0), Audio->GetMusicSource(1),
                                                                 Audio->GetOSFileMusicSource()};
    EXPECT_EQ(music->GetSoundSources(), musicSources);
    EXPECT_TRUE(Audio->GetMusicSource(0)->IsLooping());
    EXPECT_TRUE(Audio->GetMusicSource(1)->IsLooping());

    // A second system (the class record makes one) sets the settings back to 1.
    CProperty_Float low(0.25f);
    Game->GetGameProperties().SetProperty("settings.audio.musicvolume", low);
    Game->GetGameProperties().SetProperty("settings.audio.sfxvolume", low);
    // The name passed in is not kept: the component calls itself AudioSystem whatever it is given.
    // Building it also overwrites the two settings just lowered to 0.25, although the first system
    // is still in use.
    CSmartPointer<CGameComponent_AudioSystem> second(new CGameComponent_AudioSystem(Named("Other")));
    EXPECT_EQ(second->GetName().GetString(), CString("AudioSystem"));
    EXPECT_FLOAT_EQ(SettingOf("settings.audio.musicvolume"), 1.0f);
    EXPECT_FLOAT_EQ(SettingOf("settings.audio.sfxvolume"), 1.0f);
    // The setter writes to the game's properties, so the volume is shared through them and not
    // held by one system.
    second->SetSFXVolume(0.5f);
    EXPECT_FLOAT_EQ(SettingOf("settings.audio.sfxvolume"), 0.5f);
    EXPECT_FLOAT_EQ(second->GetSFXVolume(), 0.5f);

    // The game's components update while it is paused: a fade on a channel goes on under a menu.
    EXPECT_TRUE(Audio->UpdateWhenPaused());
    CSmartPointer<CAudioObject_SoundSource> fading(new CAudioObject_SoundSource(Named("fading")));
    Audio->AddSoundSource(*fading, Audio->GetAudioChannel("WorldSFX"));
    // From full volume to 0 in one second, so the half second run under the pause must leave 0.5.
    // A system skipped while paused would leave 1.
    fading->SetVolume(0.0f, 1.0f);
    int requester = 0;
    Game->RequestPause(&requester);
    ASSERT_TRUE(Game->IsPaused());
    CaptureStdoutOf([&] { Game->UpdateGameComponents(0.5f); });
    Game->ReleasePause(&requester);
    EXPECT_FLOAT_EQ(fading->GetVolume(), 0.5f);
}

// The search goes through nested channels too: WorldSFX lies below DefaultSFX and is still found,
// so no second channel of that name appears at the top.
TEST_F(AudioSystemTest, CreateAudioChannelReturnsAnExistingChannelAtAnyDepthOrAddsATopLevelOne)
{
    CAudioObject_Channel* world = Audio->GetAudioChannel("WorldSFX");
    EXPECT_EQ(Audio->CreateAudioChannel("WorldSFX"), world);
    EXPECT_EQ(Audio->CreateAudioChannel("DefaultUI"), Audio->GetAudioChannel("DefaultUI"));
    CAudioObject_Channel* voice = Audio->CreateAudioChannel("Voice");
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->GetName().GetString(), CString("Voice"));
    EXPECT_EQ(voice->GetParentChannel(), nullptr);
    EXPECT_EQ(Audio->GetAudioChannel("Voice"), voice);
    EXPECT_EQ(Audio->CreateAudioChannel("Voice"), voice);

    // A top-level channel made later is updated with the others.
    CSmartPointer<CAudioObject_SoundSource> line(new CAudioObject_SoundSource(Named("line")));
    Audio->AddSoundSource(*line, voice);
    // The fade moves when its channel is updated, so reaching 0.5 after half a second proves that
    // the new channel joined the update.
    line->SetVolume(0.0f, 1.0f);
    Audio->Update(0.5f);
    EXPECT_FLOAT_EQ(line->GetVolume(), 0.5f);
}

// A running fade shows whether a source is still updated. A quarter of a second takes it from 1 to
// 0.75, and a further quarter would give 0.5 if the removal had left it in the tree.
TEST_F(AudioSystemTest, ASourceAddedToWorldSFXIsUpdatedUntilRemovedAndANullChannelMeansDefaultSFX)
{
    CAudioObject_Channel* world = Audio->GetAudioChannel("WorldSFX");
    CSmartPointer<CAudioObject_SoundSource> placed(new CAudioObject_SoundSource(Named("placed")));
    CSmartPointer<CAudioObject_SoundSource> unplaced(new CAudioObject_SoundSource(Named("unplaced")));
    Audio->AddSoundSource(*placed, world);
    Audio->AddSoundSource(*unplaced, nullptr);
    EXPECT_EQ(world->GetSoundSources(), std::vector<CAudioObject_SoundSource*>{placed.Get()});
    EXPECT_EQ(unplaced->GetParentChannel(), Audio->GetAudioChannel("DefaultSFX"));

    placed->SetVolume(0.0f, 1.0f);
    Audio->Update(0.25f);
    EXPECT_FLOAT_EQ(placed->GetVolume(), 0.75f);
    Audio->RemoveSoundSource(*placed);
    EXPECT_TRUE(world->GetSoundSources().empty());
    Audio->Update(0.25f);
    EXPECT_FLOAT_EQ(placed->GetVolume(), 0.75f);

    // A source whose channel is not in the tree is left where it is.
    CSmartPointer<CAudioObject_Channel> outside(new CAudioObject_Channel(Named("Outside")));
    // The source was taken out of WorldSFX above, so this channel is now its sole parent. The
    // audio system does not know the channel and must not detach the source from it.
    outside->AddSoundSource(*placed);
    Audio->RemoveSoundSource(*placed);
    EXPECT_EQ(outside->GetSoundSources(), std::vector<CAudioObject_SoundSource*>{placed.Get()});
}

// PlaySound fills the entry at the rotation index and moves the index on, without looking for a
// free entry. With eight entries the ninth sound replaces the first, even though that one is still
// playing.
TEST_F(AudioSystemTest, NinePlaySoundsUseThePoolEntriesInTurnAndTheNinthTakesOverTheFirst)
{
    std::vector<CSmartPointer<CResourceObject_AudioData>> sounds;
    for (int i = 0; i < 9; ++i)
    {
        // Each call gets a sample object and a pitch of its own, so an entry's contents tell which
        // call filled it.
        sounds.push_back(NewStaticSample("sound", LongSound));
        // Read before the call, the index names the entry about to be used: 0 to 7 for the first
        // eight sounds, then 0 again for the ninth.
        EXPECT_EQ(Audio->GetRotationIndex(), unsigned(i % 8));
        Audio->PlaySound(sounds.back().Get(), true, 1.0f + 0.1f * i, 0.5f, CString("shot"));
    }
    EXPECT_EQ(Audio->GetRotationIndex(), 1u);
    for (unsigned i = 0; i < CGameComponent_AudioSystem::PoolSize; ++i)
    {
        SCOPED_TRACE(i);
        CAudioObject_SoundSource_StaticBuffer* source = Audio->GetSFXPoolSource(i);
        // Entry 0 must hold the sound with index 8, at pitch 1 + 0.1 * 8 = 1.8. Entries 1 to 7
        // still hold the sounds of their own index.
        EXPECT_EQ(source->GetAudioResource(), sounds[i == 0 ? 8 : i].Get());
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_FALSE(source->IsLooping());
        EXPECT_FALSE(source->Is3D());
        EXPECT_FLOAT_EQ(source->GetVolume(), 0.5f);
        EXPECT_FLOAT_EQ(source->GetPitchScale(), 1.0f + 0.1f * (i == 0 ? 8 : i));
        EXPECT_EQ(source->GetName().GetString(), CString("shot"));
        // The UI pool is not used.
        EXPECT_EQ(Audio->GetUIPoolSource(i)->GetAudioResource(), nullptr);
    }
}

// Streaming data, plain base-class data and null are refused by both forms of PlaySound. A refused
// call must leave no trace: the rotation does not advance, so no playing sound is pushed out for
// nothing.
TEST_F(AudioSystemTest, OnlyDataOfExactlyTheStaticClassPlays)
{
    CSmartPointer<CResourceObject_StreamingAudioData> streamed(NewStreamingSample("streamed"));
    CSmartPointer<CResourceObject_AudioDataBase> plain(new CResourceObject_AudioDataBase(CString("plain")));
    // The casts give the list one common pointer type, which the loop needs to deduce its element
    // type.
    for (CResourceObject_AudioDataBase* data : {static_cast<CResourceObject_AudioDataBase*>(streamed.Get()),
                                                plain.Get(), static_cast<CResourceObject_AudioDataBase*>(nullptr)})
    {
        Audio->PlaySound(data, true, 1.0f, 1.0f, CString("x"));
        Audio->PlaySound(data, C3DVector(1, 2, 3), 0, 1.0f, 1.0f, CString("x"));
    }
    EXPECT_EQ(Audio->GetRotationIndex(), 0u);
    EXPECT_EQ(Audio->GetSFXPoolSource(0)->GetAudioResource(), nullptr);
    EXPECT_FALSE(Audio->GetSFXPoolSource(0)->Is3D());
}

// Two engines with a horn between them show that the search goes on past both a match and a
// mismatch.
TEST_F(AudioSystemTest, StopNamedSoundStopsEveryPooledSourceOfTheTagAndNothingElse)
{
    Audio->PlaySound(Sample.Get(), true, 1.0f, 1.0f, CString("engine"));
    Audio->PlaySound(Sample.Get(), C3DVector(5, 0, 0), 0, 1.0f, 1.0f, CString("horn"));
    Audio->PlaySound(Sample.Get(), true, 1.0f, 1.0f, CString("engine"));
    // PlaySound does not use the UI pool, so this entry is filled and tagged by hand to check that
    // the stop covers that pool as well.
    CAudioObject_SoundSource_StaticBuffer* ui = Audio->GetUIPoolSource(3);
    ui->SetAudioResource(Sample.Get());
    ui->SetName(Named("engine"));
    ui->Play();
    EXPECT_TRUE(Audio->IsNamedSoundPlaying("engine"));
    EXPECT_TRUE(Audio->IsNamedSoundPlaying("horn"));

    Audio->StopNamedSound("nothing");
    // A tag must match as a whole: the beginning of "engine" stops nothing.
    Audio->StopNamedSound("engin");
    for (unsigned i : {0u, 1u, 2u})
        EXPECT_TRUE(Audio->GetSFXPoolSource(i)->IsPlaying()) << i;
    EXPECT_FALSE(Audio->IsNamedSoundPlaying("nothing"));

    Audio->StopNamedSound("engine");
    EXPECT_FALSE(Audio->GetSFXPoolSource(0)->IsPlaying());
    EXPECT_TRUE(Audio->GetSFXPoolSource(1)->IsPlaying());
    EXPECT_FALSE(Audio->GetSFXPoolSource(2)->IsPlaying());
    EXPECT_FALSE(ui->IsPlaying());
    EXPECT_FALSE(Audio->IsNamedSoundPlaying("engine"));
    EXPECT_TRUE(Audio->IsNamedSoundPlaying("horn"));

    Audio->StopAllSounds();
    EXPECT_FALSE(Audio->IsNamedSoundPlaying("horn"));
}

// The attenuation is asked for while the entry still counts as flat, which gives 0, and the 3D
// mark is set after that. A fresh entry therefore begins silent and becomes audible through the
// following updates. The tests expect 0.5 at a distance of 300 and 0.2 at 600.
TEST_F(AudioSystemTest, ThePositionedFormComputesItsAttenuationBeforeItMarksTheSource3D)
{
    // Listener at the origin. Entry 0 was never 3D: its attenuation stays 0 until the next frame's update.
    Audio->PlaySound(Sample.Get(), C3DVector(300, 0, 0), 0, 1.0f, 1.0f, CString("far"));
    CAudioObject_SoundSource_StaticBuffer* first = Audio->GetSFXPoolSource(0);
    EXPECT_TRUE(first->Is3D());
    EXPECT_EQ(first->Get3DPosition(), C3DVector(300, 0, 0));
    EXPECT_FLOAT_EQ(first->Get3DAttenuation(), 0.0f);
    // An update of no length moves no fade but still recomputes the attenuation. It does so after
    // the voice volumes were set, which is why the voice needs the second update.
    Audio->Update(0.0f);
    EXPECT_FLOAT_EQ(first->Get3DAttenuation(), 0.5f);
    // The volume pass of the frame after gives the voice the attenuated volume.
    Audio->Update(0.0f);
    EXPECT_FLOAT_EQ(VoiceVolume(*first), 0.5f);

    // Once 3D, the entry starts its next sound with the attenuation for the new place.
    for (int i = 1; i < 8; ++i)
        Audio->PlaySound(Sample.Get(), true, 1.0f, 1.0f, CString("flat"));
    // Seven flat sounds have filled entries 1 to 7, so the rotation is back at entry 0. That entry
    // is still marked 3D from its first use, and both its attenuation and its voice are right
    // without an update.
    Audio->PlaySound(Sample.Get(), C3DVector(0, 600, 0), 0, 1.0f, 1.0f, CString("farther"));
    EXPECT_FLOAT_EQ(first->Get3DAttenuation(), 0.2f);
    EXPECT_FLOAT_EQ(VoiceVolume(*first), 0.2f);
}

// The voice gets the product of the source's own volume and the setting: 0.8 * 0.5 = 0.4 for the
// effect, and 1 * 0.5 = 0.5 for the other two.
TEST_F(AudioSystemTest, TheSFXVolumeSettingReachesBothPoolsAndWorldSourcesFromTheNextFrame)
{
    Audio->PlaySound(Sample.Get(), true, 1.0f, 0.8f, CString("effect"));
    CAudioObject_SoundSource_StaticBuffer* effect = Audio->GetSFXPoolSource(0);
    CAudioObject_SoundSource_StaticBuffer* ui = Audio->GetUIPoolSource(0);
    ui->SetAudioResource(Sample.Get());
    ui->Play();
    CSmartPointer<CAudioObject_SoundSource_StaticBuffer> placed(
        new CAudioObject_SoundSource_StaticBuffer(Named("placed")));
    // WorldSFX has no setting of its own. The source gets the effects volume because its channel
    // lies below DefaultSFX.
    Audio->AddSoundSource(*placed, Audio->GetAudioChannel("WorldSFX"));
    placed->SetAudioResource(Sample.Get());
    placed->Play();
    Audio->Update(0.0f);
    EXPECT_FLOAT_EQ(VoiceVolume(*effect), 0.8f);
    EXPECT_FLOAT_EQ(VoiceVolume(*ui), 1.0f);
    EXPECT_FLOAT_EQ(VoiceVolume(*placed), 1.0f);

    CProperty_Float half(0.5f);
    // The property is written directly, as a settings menu might do, so nothing tells the system.
    // It reads the value during Update, and until then the voice keeps 0.8.
    Game->GetGameProperties().SetProperty("settings.audio.sfxvolume", half);
    EXPECT_FLOAT_EQ(VoiceVolume(*effect), 0.8f);
    Audio->Update(0.0f);
    EXPECT_FLOAT_EQ(VoiceVolume(*effect), 0.4f);
    EXPECT_FLOAT_EQ(VoiceVolume(*ui), 0.5f);
    EXPECT_FLOAT_EQ(VoiceVolume(*placed), 0.5f);

    // A setting that is no gain plays at full volume, never NaN.
    CProperty_Float broken(std::nanf(""));
    Game->GetGameProperties().SetProperty("settings.audio.sfxvolume", broken);
    Audio->Update(0.0f);
    // This comparison also fails for NaN, so a product spoiled by the setting could not pass.
    EXPECT_FLOAT_EQ(VoiceVolume(*effect), 0.8f);
}

// Update runs the channels first and moves the listener afterwards, so a source hears a moved
// listener one frame late.
TEST_F(AudioSystemTest, TheListenerTakesTheViewOfItsViewportAfterTheChannelsUpdateAndStaysWithoutOne)
{
    CSmartPointer<CAudioObject_SoundSource> placed(new CAudioObject_SoundSource(Named("placed")));
    placed->Set3D(true);
    placed->Set3DPosition(C3DVector(300, 0, 0));
    Audio->AddSoundSource(*placed, Audio->GetAudioChannel("WorldSFX"));

    // No viewport "player0": the listener stays where it was put.
    Audio->SetListenerPosition(C3DVector(600, 0, 0));
    Audio->Update(0.0f);
    EXPECT_EQ(Audio->GetListener().GetPosition(), C3DVector(600, 0, 0));
    EXPECT_FLOAT_EQ(placed->Get3DAttenuation(), 0.5f);

    CSmartPointer<CViewport> viewport(new CViewport());
    viewport->SetName("player0");
    // This view is 50 away from the source, near enough for full volume. The attenuation reaches 1
    // in the second update and not in the first, which makes the delay visible.
    viewport->GetClientView().SetPosition(C3DVector(300, 50, 0));
    Game->ViewManager->AddViewport(viewport.Get());
    Audio->Update(0.0f);
    EXPECT_EQ(Audio->GetListenerViewport(), viewport.Get());
    EXPECT_EQ(Audio->GetListener().GetPosition(), C3DVector(300, 50, 0));
    // The channels were updated with the listener of the frame before.
    EXPECT_FLOAT_EQ(placed->Get3DAttenuation(), 0.5f);
    Audio->Update(0.0f);
    EXPECT_FLOAT_EQ(placed->Get3DAttenuation(), 1.0f);

    // The viewport gone, the listener keeps its last place.
    Game->ViewManager->RemoveViewport(*viewport);
    // With the test's reference dropped as well, the position checked below must be one the
    // listener kept for itself.
    viewport = nullptr;
    Audio->Update(0.0f);
    EXPECT_EQ(Audio->GetListener().GetPosition(), C3DVector(300, 50, 0));
}

// The name is an XML attribute with "player0" as its value until one is read. Reading an element
// without the attribute is no reset.
TEST_F(AudioSystemTest, TheListenerViewportNameIsReadAndWritten)
{
    EXPECT_EQ(Audio->GetListenerViewportName(), CString("player0"));
    std::unique_ptr<CXmlElement> element = Parse("<object listener_viewport='player1'/>");
    CaptureStdoutOf([&] { Audio->ReadFromXML(*element); });
    EXPECT_EQ(Audio->GetListenerViewportName(), CString("player1"));
    // Left out, the name stays.
    element = Parse("<object/>");
    CaptureStdoutOf([&] { Audio->ReadFromXML(*element); });
    EXPECT_EQ(Audio->GetListenerViewportName(), CString("player1"));
    CXmlElement written(CString("object"));
    Audio->WriteToXML(written, true);
    // The empty fallback differs from the expected name, so an attribute that was not written
    // fails the check.
    EXPECT_EQ(written.getStringAttribute("listener_viewport", CString()), CString("player1"));

    // The name read is also the one looked up: a viewport called player1 now moves the listener.
    CSmartPointer<CViewport> viewport(new CViewport());
    viewport->SetName("player1");
    viewport->GetClientView().SetPosition(C3DVector(1, 2, 3));
    Game->ViewManager->AddViewport(viewport.Get());
    Audio->Update(0.0f);
    EXPECT_EQ(Audio->GetListener().GetPosition(), C3DVector(1, 2, 3));
    Game->ViewManager->RemoveViewport(*viewport);
}

// [SECTION] Music

TEST_F(AudioSystemTest, AHigherPieceFadesInAndAfterItsStopTheLevelMusicFadesInAgain)
{
    // The fixture's files hold no real music. What counts is the queue, which file the player
    // holds and the volume given to it. There is one platform player, so a new file replaces the
    // old one at once and fades in from 0 over two seconds, with no cross-fade.
    const CFile level = Tune("music/level.mp3"), boss = Tune("music/boss.mp3");
    std::string log = CaptureStdoutOf([&] { Audio->PlayMusic(level, Named("LevelMusic"), 0, true, true); });
    EXPECT_NE(log.find("AudioSystem: music 'LevelMusic' asked for at priority 0: music/level.mp3"), std::string::npos);
    EXPECT_NE(log.find("AudioSystem: music 'LevelMusic' plays music/level.mp3"), std::string::npos);
    EXPECT_TRUE(Audio->IsPlatformStreamed());
    Run(2.0f);
    EXPECT_FLOAT_EQ(Player()->GetVolume(), 1.0f);

    log = CaptureStdoutOf([&] { Audio->PlayMusic(boss, Named("Boss"), 5, true, true); });
    EXPECT_NE(log.find("AudioSystem: music 'Boss' plays music/boss.mp3"), std::string::npos);
    // Priority 5 goes ahead of 0. The level music is not dropped but waits in the queue without
    // playing.
    EXPECT_EQ(Tags(), "Boss LevelMusic");
    EXPECT_EQ(Held(), "music/boss.mp3");
    EXPECT_FLOAT_EQ(Player()->GetVolume(), 0.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(Player()->GetVolume(), 0.5f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(Player()->GetVolume(), 1.0f);

    // Out over 1 s; silent, it leaves the queue and the level music fades in again over 2 s in the same update.
    Audio->StopMusic(Named("Boss"), 1.0f);
    // A stopped head keeps its place until it is silent, so the waiting piece cannot start over
    // the fade.
    EXPECT_EQ(Tags(), "Boss* LevelMusic");
    Run(0.5f);
    EXPECT_FLOAT_EQ(Player()->GetVolume(), 0.5f);
    EXPECT_EQ(Held(), "music/boss.mp3");
    log = Run(0.5f);
    EXPECT_NE(log.find("AudioSystem: music 'LevelMusic' plays music/level.mp3"), std::string::npos);
    EXPECT_EQ(Tags(), "LevelMusic");
    EXPECT_EQ(Held(), "music/level.mp3");
    EXPECT_FLOAT_EQ(Player()->GetVolume(), 0.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(Player()->GetVolume(), 0.5f);

    // The platform gives no meter data: the levels stay.
    float left = 0.25f, right = 0.75f;
    // Two different values that are neither 0 nor 1 would show a write to either argument.
    Audio->GetMusicMeterData(left, right);
    EXPECT_EQ(left, 0.25f);
    EXPECT_EQ(right, 0.75f);
}

// Streamed data the platform may not play takes turns on the two music sources: the new piece fades in on one while
// the old one fades out on the other.
TEST_F(AudioSystemTest, StreamedPiecesCrossFadeOnTheTwoMusicSources)
{
    CSmartPointer<CResourceObject_StreamingAudioData> level(NewStreamingSample("level")),
        boss(NewStreamingSample("boss"));
    CaptureStdoutOf([&] {
        Audio->PlayMusic(level.Get(), Named("LevelMusic"), 0, false);
        Audio->Update(2.0f);
        Audio->PlayMusic(boss.Get(), Named("Boss"), 5, false);
    });
    // Which of the two sources is in use is not fixed, so the test asks for the current one and
    // takes the other as the one fading out.
    CAudioObject_SoundSource_StreamingBuffer* now = Audio->GetCurrentMusicSource();
    CAudioObject_SoundSource_StreamingBuffer* before = Audio->GetMusicSource(0) == now ? Audio->GetMusicSource(1)
                                                                                         : Audio->GetMusicSource(0);
    EXPECT_EQ(now->GetAudioResource(), boss.Get());
    EXPECT_EQ(before->GetAudioResource(), level.Get());
    EXPECT_FALSE(Audio->IsPlatformStreamed());
    Run(1.0f);
    // Both fades last two seconds, so after one second each source is at half: one on its way up
    // from 0, the other down from 1.
    EXPECT_FLOAT_EQ(now->GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(before->GetVolume(), 0.5f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(now->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(before->GetVolume(), 0.0f);

    Audio->StopMusic(Named("Boss"), 1.0f);
    const std::string log = Run(1.0f);
    EXPECT_NE(log.find("AudioSystem: music 'LevelMusic' plays"), std::string::npos);
    EXPECT_EQ(Tags(), "LevelMusic");
    // The level music returns on the source it had before, while the boss music gives up the other
    // one. Its fade-in starts at 0 again and stands at 0.5 one second later.
    EXPECT_EQ(Audio->GetCurrentMusicSource(), before);
    EXPECT_EQ(before->GetAudioResource(), level.Get());
    Run(1.0f);
    EXPECT_FLOAT_EQ(before->GetVolume(), 0.5f);
    // Starting at 1 shows that the streamed case does write the levels, unlike the platform
    // player, which leaves them as they were.
    float left = 1.0f, right = 1.0f;
    Audio->GetMusicMeterData(left, right);
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(right, 0.0f);
}

// A newcomer must have a higher priority to pass a queued piece. With 3 against 3, B waits behind
// A and the playing file is not disturbed.
TEST_F(AudioSystemTest, OnlyTheHeadStopsAndEqualPrioritiesKeepTheFirstAhead)
{
    const CFile a = Tune("music/a.mp3"), b = Tune("music/b.mp3");
    CaptureStdoutOf([&] {
        Audio->PlayMusic(a, Named("A"), 3, true, true);
        Audio->PlayMusic(b, Named("B"), 3, true, true);
    });
    EXPECT_EQ(Tags(), "A B");
    EXPECT_EQ(Held(), "music/a.mp3");
    // Queued further back, or not at all: nothing stops.
    Audio->StopMusic(Named("B"), 0.0f);
    Audio->StopMusic(Named("Nobody"), 0.0f);
    Run(0.1f);
    EXPECT_EQ(Tags(), "A B");
    // A time of 0 silences the head at the next update, which also moves the queue on.
    Audio->StopMusic(Named("A"), 0.0f);
    EXPECT_EQ(Tags(), "A* B");
    Run(0.1f);
    EXPECT_EQ(Tags(), "B");
    EXPECT_EQ(Held(), "music/b.mp3");
    // The last one stopped: nothing plays after its fade and nothing starts.
    Audio->StopMusic(Named("B"), 1.0f);
    // Three frames make 1.5 seconds, past the end of the one-second fade, so the update after the
    // last piece has left is covered too.
    Run(0.5f, 3);
    EXPECT_EQ(Tags(), "");
    // With the queue empty the player is given no file in place of the last one.
    EXPECT_EQ(Player()->GetFileSource(), CFile::NonExistant);
}

// A request for the file already held is dropped before it is queued or logged. The log covers all
// four calls at once, so its silence holds for each of them.
TEST_F(AudioSystemTest, TheFileThePlayerHoldsQueuesNothingAndAMissingFileDoesNothing)
{
    const CFile menu = Tune("music/menu.mp3");
    CaptureStdoutOf([&] { Audio->PlayMusic(menu, Named("UIMusic"), 1, true, true); });
    // Asked again, also while it fades out, as a menu shown anew does: still one request.
    const std::string log = CaptureStdoutOf([&] {
        Audio->PlayMusic(menu, Named("UIMusic"), 1, true, true);
        Audio->StopMusic(Named("UIMusic"), 2.0f);
        // Files are compared without regard to case. Repeating the request does not take back the
        // stop either: the star stays.
        Audio->PlayMusic(CFile(CString("MUSIC/Menu.MP3")), Named("UIMusic"), 1, true, true);
        // At priority 9 this would take the head if it were queued, so a missing file must be
        // refused before the queue changes.
        Audio->PlayMusic(CFile(CString("music/missing.mp3")), Named("Other"), 9, true, true);
    });
    EXPECT_EQ(log.find("asked for"), std::string::npos);
    EXPECT_EQ(Tags(), "UIMusic*");
    // Two seconds complete the fade. An empty queue afterwards shows that no second request was
    // hiding behind the first.
    Run(1.0f, 2);
    EXPECT_EQ(Tags(), "");
}

// A request that takes the head from one fading out ends that one: it was asked to stop and must not come back when
// the new one stops.
TEST_F(AudioSystemTest, ARequestTakingTheHeadFromOneFadingOutEndsIt)
{
    // B takes the head from A, which is fading, so A is removed. C takes it from B, which was not
    // stopped, so B stays and waits. C is then stopped and removed when D arrives, which leaves D
    // and B. Files and streamed data are mixed so that the rule is checked for both kinds.
    const CFile a = Tune("music/a.mp3"), b = Tune("music/b.mp3");
    CSmartPointer<CResourceObject_StreamingAudioData> c(NewStreamingSample("c")), d(NewStreamingSample("d"));
    CaptureStdoutOf([&] {
        Audio->PlayMusic(a, Named("A"), 0, true, true);
        Audio->StopMusic(Named("A"), 2.0f);
        Audio->PlayMusic(b, Named("B"), 5, true, true);
        Audio->PlayMusic(c.Get(), Named("C"), 6, false);
        Audio->StopMusic(Named("C"), 2.0f);
        Audio->PlayMusic(d.Get(), Named("D"), 7, false);
    });
    EXPECT_EQ(Tags(), "D B");
}

// The next head starts on a source of its own kind, whatever kind the one before was: a file handed to the streamed
// sources, or streamed data to the music player, would play nothing.
TEST_F(AudioSystemTest, TheNextHeadStartsOnASourceOfItsOwnKind)
{
    // The queue holds a file ahead of streamed data, and later streamed data ahead of a file, so
    // the change of source is checked in both directions.
    const CFile file = Tune("music/a.mp3");
    CSmartPointer<CResourceObject_StreamingAudioData> streamed(NewStreamingSample("streamed"));
    CaptureStdoutOf([&] {
        Audio->PlayMusic(file, Named("File"), 5, true, true);
        Audio->PlayMusic(streamed.Get(), Named("Streamed"), 0, false);
    });
    // The waiting piece has not been put on a streamed source yet: data is assigned when a request
    // becomes the head.
    EXPECT_EQ(Audio->GetCurrentMusicSource()->GetAudioResource(), nullptr);
    Audio->StopMusic(Named("File"), 0.0f);
    Run(0.1f);
    EXPECT_EQ(Tags(), "Streamed");
    EXPECT_EQ(Audio->GetCurrentMusicSource()->GetAudioResource(), streamed.Get());
    EXPECT_TRUE(Audio->GetCurrentMusicSource()->IsFading());

    // Both priorities are 0, so the file waits behind the streamed piece. Its wish not to loop has
    // to stay with the request until the player starts it later, which the last check confirms.
    CaptureStdoutOf([&] { Audio->PlayMusic(file, Named("File"), 0, false, true); });
    Audio->StopMusic(Named("Streamed"), 0.0f);
    Run(0.1f);
    EXPECT_EQ(Tags(), "File");
    EXPECT_EQ(Held(), "music/a.mp3");
    EXPECT_FALSE(Player()->IsLooping());
}

// Without the platform's player a file is streamed: one without extension is looked for with the platform's streaming
// extension; data that names a file the player can play is played as that file when the platform may.
TEST_F(AudioSystemTest, WithoutThePlatformAFileIsStreamedAndAFileWithoutExtensionGetsTheStreamingOne)
{
    SWaveFile wave;
    wave.Samples = PatternBytes(4096);
    Folder.WriteFile("music/tune.swav", wave.Bytes());
    // A file of exactly the requested name exists as well and must not be chosen, since the
    // extension is added first.
    Folder.WriteFile("music/tune", "not the music");
    CaptureStdoutOf([&] { Audio->PlayMusic(CFile(CString("music/tune")), Named("Tune"), 0, true, false); });
    ASSERT_EQ(Audio->GetMusicRequests().size(), 1u);
    CResourceObject_StreamingAudioData* music = Audio->GetMusicRequests().front().Resource.Get();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetFileSource().GetRelativePathName(false), CString("music/tune.swav"));
    EXPECT_EQ(Audio->GetCurrentMusicSource()->GetAudioResource(), music);
    EXPECT_EQ(Player()->GetFileSource(), CFile::NonExistant);
    // The queue is emptied so that the next request is its single entry and front() below means
    // that one.
    Audio->StopMusic(Named("Tune"), 0.0f);
    Run(0.1f);

    CSmartPointer<CResourceObject_StreamingAudioData> named(NewStreamingSample("named"));
    named->SetFileSource(Tune("music/named.mp3"));
    CaptureStdoutOf([&] { Audio->PlayMusic(named.Get(), Named("Named"), 0, true); });
    ASSERT_EQ(Audio->GetMusicRequests().size(), 1u);
    // The request came in as streaming data, but since that data names a playable file and the
    // platform is allowed, it was queued as a file.
    EXPECT_TRUE(Audio->GetMusicRequests().front().IsFileRequest());
    EXPECT_EQ(Held(), "music/named.mp3");
}

// This test uses a real music file and the host's player, so it checks that volume and stop get
// past the source object to the player itself.
TEST_F(ThreadAudioSystemMusic, TheHeadReallyPlaysOnTheMusicPlayerAndItsFadeReachesIt)
{
    const std::vector<uint8_t> theme =
        CTempWorkingFolder::ReadFile(TEST_DATA_DIR + "/../../resources/hollowpinestorm/music/theme.mp3");
    // The request looks for the file in the working folder, while the player opens the copy in the
    // user data folder, so the same bytes are written to both.
    Folder.WriteFile("music/theme.mp3", theme);
    Folder.WriteFile("home/.local/share/hollowpine/music/theme.mp3", theme);
    CHostMusicPlayer& player = CHostMusicPlayer::Get();
    CaptureStdoutOf([&] { Audio->PlayMusic(CFile(CString("music/theme.mp3")), Named("LevelMusic"), 0, true, true); });
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.GetInputPath(), CString((Folder.UserData() + "/music/theme.mp3").c_str()));
    // It starts silent and fades in: half way the level is 100 + 20 log10(0.5).
    EXPECT_EQ(player.GetOutputParameter("volume"), CString("0"));
    // One second of the two-second fade gives 0.5. The formula yields 100 - 6.02 = 93.98, and the
    // player is given the whole number 93.
    Run(1.0f);
    EXPECT_EQ(player.GetOutputParameter("volume"), CString("93"));
    // The stop takes effect in the next update and not in the call, so a frame must run before the
    // player is asked.
    Audio->StopMusic(Named("LevelMusic"), 0.0f);
    Run(0.1f);
    EXPECT_FALSE(player.IsPlaying());
}

// [SECTION] Script functions

TEST_F(AudioSystemTest, ScriptPlayMusicLoopsTheFileThroughThePlayerByDefaultAndStopMusicFadesIt)
{
    // The optional fourth argument is the loop flag. Level leaves it out and loops, Once passes
    // false and does not.
    Tune("music/level.mp3");
    Tune("music/once.mp3");
    CLuaOfComponents lua({Audio}, "function Level() PlayMusic('music/level.mp3', 'LevelMusic', 0) end\n"
                                  "function Once() PlayMusic('music/once.mp3', 'Once', 2, false) end\n"
                                  "function Stop() StopMusic('Once', 1) end\n"
                                  "function Never() return IsMusicPlaying('music/never.mp3') end\n");
    ASSERT_TRUE(lua.Opened);
    lua.Call("Level");
    ASSERT_EQ(Tags(), "LevelMusic");
    const auto& level = Audio->GetMusicRequests().front();
    EXPECT_EQ(level.Priority, 0u);
    EXPECT_TRUE(level.IsFileRequest());
    EXPECT_TRUE(level.Looping);
    EXPECT_TRUE(Player()->IsLooping());
    EXPECT_EQ(Held(), "music/level.mp3");

    lua.Call("Once");
    EXPECT_EQ(Tags(), "Once LevelMusic");
    EXPECT_FALSE(Player()->IsLooping());
    lua.Call("Stop");
    EXPECT_EQ(Tags(), "Once* LevelMusic");
    Run(0.5f);
    // No update ran between the start of Once and its stop, so its volume had not yet risen from 0
    // and there was nothing to fade down from.
    EXPECT_FLOAT_EQ(Player()->GetVolume(), 0.0f);
    EXPECT_TRUE(lua.CallBool("Never"));
}

// A negative priority would outrank every piece, and a fade of no finite length would never let the piece go: both
// are taken as 0.
TEST_F(AudioSystemTest, ScriptMusicTakesANegativePriorityAndAnEndlessStopAsZero)
{
    // Taken as 0, the priority of Low equals that of the level music, so it is queued behind it
    // and the playing file stays.
    Tune("music/level.mp3");
    Tune("music/other.mp3");
    CLuaOfComponents lua({Audio}, "function Level() PlayMusic('music/level.mp3', 'LevelMusic', 0) end\n"
                                  "function Low() PlayMusic('music/other.mp3', 'Low', -5) end\n"
                                  "function Stop() StopMusic('LevelMusic', math.huge) end\n");
    ASSERT_TRUE(lua.Opened);
    lua.Call("Level");
    lua.Call("Low");
    EXPECT_EQ(Tags(), "LevelMusic Low");
    EXPECT_EQ(Audio->GetMusicRequests().back().Priority, 0u);
    EXPECT_EQ(Held(), "music/level.mp3");
    lua.Call("Stop");
    // An infinite fade taken as 0 silences the piece in this one short update, which also brings
    // Low to the head.
    Run(0.1f);
    EXPECT_EQ(Tags(), "Low");
    EXPECT_EQ(Held(), "music/other.mp3");
}

// A sample player does not hold one fixed sound: its root node picks one for a note and a
// velocity. The recording node returns the fixture's sample and shows what the script function
// passed on.
TEST_F(AudioSystemTest, ScriptPlaySoundPlaysOnceUntaggedAtFullVolumeThroughTheSamplePlayerAndStopSoundStopsIt)
{
    CSmartPointer<CRecordingSampler> node(new CRecordingSampler());
    node->Sample = Sample.Get();
    // The file's content is of no use as sound. The file has to exist, and its name gives the
    // resource name under which the player is registered, so that the script's request finds the
    // player made here.
    const CFile file(CString(Folder.WriteFile("sounds/ding.sfx", "made in code").c_str()));
    CSmartPointer<CResourceObject_AudioSamplePlayer> ding(
        new CResourceObject_AudioSamplePlayer(CResourceObject::GetResourceNameForFile(file)));
    ding->SetFileSource(file);
    ding->SetRootNode(node.Get());
    CResourceObject::ResourceManager.RegisterResource(*ding);
    // This name leads to no registered player and no known sound type, for the case that must play
    // nothing.
    Folder.WriteFile("sounds/noise.xyz", "no sound");

    CLuaOfComponents lua({Audio}, "function Ding() PlaySound('sounds/ding.sfx') end\n"
                                  "function Tagged() PlaySound('sounds/ding.sfx', 5, 'bell') end\n"
                                  "function Noise() PlaySound('sounds/noise.xyz') end\n"
                                  "function Stop() StopSound('') end\n");
    ASSERT_TRUE(lua.Opened);
    lua.Call("Ding");
    // The script gave no note, so the node is asked for note 0. The velocity is 128 and is no
    // argument of the script calls used here.
    EXPECT_EQ(node->Note, 0);
    EXPECT_EQ(node->Velocity, 128);
    CAudioObject_SoundSource_StaticBuffer* first = Audio->GetSFXPoolSource(0);
    EXPECT_EQ(first->GetAudioResource(), Sample.Get());
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_FALSE(first->IsLooping());
    EXPECT_FLOAT_EQ(first->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(first->GetPitchScale(), 1.0f);
    EXPECT_EQ(first->GetName().GetString(), CString(""));

    lua.Call("Tagged");
    EXPECT_EQ(node->Note, 5);
    EXPECT_EQ(Audio->GetSFXPoolSource(1)->GetName().GetString(), CString("bell"));
    // Neither a sample player nor sound data: nothing plays.
    lua.Call("Noise");
    // Ding and Tagged used entries 0 and 1. An index of 2 shows that the refused file used up no
    // entry.
    EXPECT_EQ(Audio->GetRotationIndex(), 2u);

    // The first sound was played without a tag and stops, while the one tagged "bell" must go on.
    lua.Call("Stop");
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_TRUE(Audio->GetSFXPoolSource(1)->IsPlaying());
}
