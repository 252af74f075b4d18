// The audio system game component: its channel tree and pools, the volume settings it owns, one-shot sounds on the
// rotating effect pool, stopping them by tag, sources of other components in its channels, and the listener that
// follows the view of its viewport.

#include "audio/AudioSamples.h"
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

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
CIndexedString Name(const char* text)
{
    return CIndexedString(CString(text), CIndexedString::NoNumber);
}

// Ten seconds of sound: it still plays whenever a test looks, however slow the sound thread.
const unsigned int LongSound = 220500;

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
        CaptureStdoutOf([&] {
            delete Game;
            Sample = nullptr;
            CResourceObject::ResourceManager.DeleteResources();
        });
    }

    float SettingOf(const char* key) const
    {
        CProperty* property = Game->GetGameProperties().GetProperty(CString(key), PropertyType_Float);
        return property ? static_cast<CProperty_Float*>(property)->GetValue() : -1.0f;
    }
    static float VoiceVolume(const CAudioObject_SoundSource_Buffer& source)
    {
        return source.GetHandle() ? source.GetHandle()->GetVolume() : -1.0f;
    }
    static std::unique_ptr<CXmlElement> Parse(const std::string& text)
    {
        CXmlDocument document(CString(text.c_str()), CCryptoEncoder());
        return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
    }

    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    CGameComponent_AudioSystem* Audio = nullptr;
    CSmartPointer<CResourceObject_AudioData> Sample;
};
} // namespace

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
    EXPECT_EQ(Audio->GetUIPoolSource(CGameComponent_AudioSystem::PoolSize), nullptr);
    EXPECT_EQ(ui->GetSoundSources(), uiPool);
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
    CSmartPointer<CGameComponent_AudioSystem> second(new CGameComponent_AudioSystem(Name("Other")));
    EXPECT_EQ(second->GetName().GetString(), CString("AudioSystem"));
    EXPECT_FLOAT_EQ(SettingOf("settings.audio.musicvolume"), 1.0f);
    EXPECT_FLOAT_EQ(SettingOf("settings.audio.sfxvolume"), 1.0f);
    second->SetSFXVolume(0.5f);
    EXPECT_FLOAT_EQ(SettingOf("settings.audio.sfxvolume"), 0.5f);
    EXPECT_FLOAT_EQ(second->GetSFXVolume(), 0.5f);

    // The game's components update while it is paused: a fade on a channel goes on under a menu.
    EXPECT_TRUE(Audio->UpdateWhenPaused());
    CSmartPointer<CAudioObject_SoundSource> fading(new CAudioObject_SoundSource(Name("fading")));
    Audio->AddSoundSource(*fading, Audio->GetAudioChannel("WorldSFX"));
    fading->SetVolume(0.0f, 1.0f);
    int requester = 0;
    Game->RequestPause(&requester);
    ASSERT_TRUE(Game->IsPaused());
    CaptureStdoutOf([&] { Game->UpdateGameComponents(0.5f); });
    Game->ReleasePause(&requester);
    EXPECT_FLOAT_EQ(fading->GetVolume(), 0.5f);
}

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
    CSmartPointer<CAudioObject_SoundSource> line(new CAudioObject_SoundSource(Name("line")));
    Audio->AddSoundSource(*line, voice);
    line->SetVolume(0.0f, 1.0f);
    Audio->Update(0.5f);
    EXPECT_FLOAT_EQ(line->GetVolume(), 0.5f);
}

TEST_F(AudioSystemTest, ASourceAddedToWorldSFXIsUpdatedUntilRemovedAndANullChannelMeansDefaultSFX)
{
    CAudioObject_Channel* world = Audio->GetAudioChannel("WorldSFX");
    CSmartPointer<CAudioObject_SoundSource> placed(new CAudioObject_SoundSource(Name("placed")));
    CSmartPointer<CAudioObject_SoundSource> unplaced(new CAudioObject_SoundSource(Name("unplaced")));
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
    CSmartPointer<CAudioObject_Channel> outside(new CAudioObject_Channel(Name("Outside")));
    outside->AddSoundSource(*placed);
    Audio->RemoveSoundSource(*placed);
    EXPECT_EQ(outside->GetSoundSources(), std::vector<CAudioObject_SoundSource*>{placed.Get()});
}

TEST_F(AudioSystemTest, NinePlaySoundsUseThePoolEntriesInTurnAndTheNinthTakesOverTheFirst)
{
    std::vector<CSmartPointer<CResourceObject_AudioData>> sounds;
    for (int i = 0; i < 9; ++i)
    {
        sounds.push_back(NewStaticSample("sound", LongSound));
        EXPECT_EQ(Audio->GetRotationIndex(), unsigned(i % 8));
        Audio->PlaySound(sounds.back().Get(), true, 1.0f + 0.1f * i, 0.5f, CString("shot"));
    }
    EXPECT_EQ(Audio->GetRotationIndex(), 1u);
    for (unsigned i = 0; i < CGameComponent_AudioSystem::PoolSize; ++i)
    {
        SCOPED_TRACE(i);
        CAudioObject_SoundSource_StaticBuffer* source = Audio->GetSFXPoolSource(i);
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

TEST_F(AudioSystemTest, OnlyDataOfExactlyTheStaticClassPlays)
{
    CSmartPointer<CResourceObject_StreamingAudioData> streamed(NewStreamingSample("streamed"));
    CSmartPointer<CResourceObject_AudioDataBase> plain(new CResourceObject_AudioDataBase(CString("plain")));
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

TEST_F(AudioSystemTest, StopNamedSoundStopsEveryPooledSourceOfTheTagAndNothingElse)
{
    Audio->PlaySound(Sample.Get(), true, 1.0f, 1.0f, CString("engine"));
    Audio->PlaySound(Sample.Get(), C3DVector(5, 0, 0), 0, 1.0f, 1.0f, CString("horn"));
    Audio->PlaySound(Sample.Get(), true, 1.0f, 1.0f, CString("engine"));
    CAudioObject_SoundSource_StaticBuffer* ui = Audio->GetUIPoolSource(3);
    ui->SetAudioResource(Sample.Get());
    ui->SetName(Name("engine"));
    ui->Play();
    EXPECT_TRUE(Audio->IsNamedSoundPlaying("engine"));
    EXPECT_TRUE(Audio->IsNamedSoundPlaying("horn"));

    Audio->StopNamedSound("nothing");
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

TEST_F(AudioSystemTest, ThePositionedFormComputesItsAttenuationBeforeItMarksTheSource3D)
{
    // Listener at the origin. Entry 0 was never 3D: its attenuation stays 0 until the next frame's update.
    Audio->PlaySound(Sample.Get(), C3DVector(300, 0, 0), 0, 1.0f, 1.0f, CString("far"));
    CAudioObject_SoundSource_StaticBuffer* first = Audio->GetSFXPoolSource(0);
    EXPECT_TRUE(first->Is3D());
    EXPECT_EQ(first->Get3DPosition(), C3DVector(300, 0, 0));
    EXPECT_FLOAT_EQ(first->Get3DAttenuation(), 0.0f);
    Audio->Update(0.0f);
    EXPECT_FLOAT_EQ(first->Get3DAttenuation(), 0.5f);
    // The volume pass of the frame after gives the voice the attenuated volume.
    Audio->Update(0.0f);
    EXPECT_FLOAT_EQ(VoiceVolume(*first), 0.5f);

    // Once 3D, the entry starts its next sound with the attenuation for the new place.
    for (int i = 1; i < 8; ++i)
        Audio->PlaySound(Sample.Get(), true, 1.0f, 1.0f, CString("flat"));
    Audio->PlaySound(Sample.Get(), C3DVector(0, 600, 0), 0, 1.0f, 1.0f, CString("farther"));
    EXPECT_FLOAT_EQ(first->Get3DAttenuation(), 0.2f);
    EXPECT_FLOAT_EQ(VoiceVolume(*first), 0.2f);
}

TEST_F(AudioSystemTest, TheSFXVolumeSettingReachesBothPoolsAndWorldSourcesFromTheNextFrame)
{
    Audio->PlaySound(Sample.Get(), true, 1.0f, 0.8f, CString("effect"));
    CAudioObject_SoundSource_StaticBuffer* effect = Audio->GetSFXPoolSource(0);
    CAudioObject_SoundSource_StaticBuffer* ui = Audio->GetUIPoolSource(0);
    ui->SetAudioResource(Sample.Get());
    ui->Play();
    CSmartPointer<CAudioObject_SoundSource_StaticBuffer> placed(
        new CAudioObject_SoundSource_StaticBuffer(Name("placed")));
    Audio->AddSoundSource(*placed, Audio->GetAudioChannel("WorldSFX"));
    placed->SetAudioResource(Sample.Get());
    placed->Play();
    Audio->Update(0.0f);
    EXPECT_FLOAT_EQ(VoiceVolume(*effect), 0.8f);
    EXPECT_FLOAT_EQ(VoiceVolume(*ui), 1.0f);
    EXPECT_FLOAT_EQ(VoiceVolume(*placed), 1.0f);

    CProperty_Float half(0.5f);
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
    EXPECT_FLOAT_EQ(VoiceVolume(*effect), 0.8f);
}

TEST_F(AudioSystemTest, TheListenerTakesTheViewOfItsViewportAfterTheChannelsUpdateAndStaysWithoutOne)
{
    CSmartPointer<CAudioObject_SoundSource> placed(new CAudioObject_SoundSource(Name("placed")));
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
    viewport = nullptr;
    Audio->Update(0.0f);
    EXPECT_EQ(Audio->GetListener().GetPosition(), C3DVector(300, 50, 0));
}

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
    EXPECT_EQ(written.getStringAttribute("listener_viewport", CString()), CString("player1"));

    CSmartPointer<CViewport> viewport(new CViewport());
    viewport->SetName("player1");
    viewport->GetClientView().SetPosition(C3DVector(1, 2, 3));
    Game->ViewManager->AddViewport(viewport.Get());
    Audio->Update(0.0f);
    EXPECT_EQ(Audio->GetListener().GetPosition(), C3DVector(1, 2, 3));
    Game->ViewManager->RemoveViewport(*viewport);
}
