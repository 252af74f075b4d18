// The audio actions: play-music on every show whatever its event, stop-music only for the music heard, play-sound
// through its sample player without a place, and channel volumes faded or set; with the music request list and the
// channels' fades beneath them.

#include "framework/UI/UIButton.h"
#include "framework/UI/UIWidgetComponent_PlayMusic.h"
#include "framework/UI/UIWidgetComponent_PlaySound.h"
#include "framework/UI/UIWidgetComponent_SetAudioChannelVolume.h"
#include "framework/UI/UIWidgetComponent_StopMusic.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_StreamingAudioData.h"
#include "framework/core/ClassManager.h"
#include "framework/core/PropertyTree.h"
#include "UI/WidgetComponentTestSupport.h"
#include "support/TestPaths.h"
#include "support/PooledSounds.h"

#include <memory>

namespace
{
class UIAudioActionTest : public WidgetComponentTest
{
protected:
    void SetUp() override
    {
        WidgetComponentTest::SetUp();
        Folder.WriteFile("music/menu.ogg", "not really music");
        Folder.WriteFile("music/race.ogg", "not really music");
        Audio = CGameFramework::Game->AudioSystem.Get();
        ASSERT_NE(Audio, nullptr);
    }

    template <class T>
    T* Add(CUIWidget& widget, const CClass& record, const std::string& attributes)
    {
        ReadWidget(widget, "<object><component class='" + std::string(record.GetName().c_str()) + "' " +
                               attributes + "/></object>");
        return ComponentOf<T>(widget, record);
    }

    std::string FirstTag() const
    {
        return Audio->GetMusicRequests().empty() ? "(none)"
                                                 : Audio->GetMusicRequests().front().Tag.GetString().c_str();
    }

    CGameComponent_AudioSystem* Audio = nullptr;
};

// Picks the one sample and notes what it was asked.
class CRecordingNode : public CAudioSamplerPlaybackNode
{
public:
    void Process(CAudioSamplePlaybackData& data, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>&) override
    {
        Note = note;
        Velocity = velocity;
        data.AudioData = Sample;
        data.PitchScale = 1.5f;
        data.Volume = 0.75f;
    }
    CSmartPointer<CResourceObject_AudioDataBase> Sample;
    int Note = -1;
    int Velocity = -1;
};
} // namespace

TEST_F(UIAudioActionTest, PlayMusicStartsOnEveryShowWhateverItsEventWithMacrosExpanded)
{
    CGameFramework::Game->GetGameProperties().SetProperty(CString("ui.tune"), CProperty_String(CString("music/menu.ogg")));
    std::unique_ptr<CUIButton> button(new CUIButton(CString("b")));
    auto* play = Add<CUIWidgetComponent_PlayMusic>(*button, Class_CUIWidgetComponent_PlayMusic,
                                                   "event='OnPress' resource='@(ui.tune)'");
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->GetClass().IsA(Class_CUIWidgetComponent_EventAction));
    EXPECT_EQ(play->GetEvent(), EUIEventType_OnShow);

    CaptureStdoutOf([&] { button->Show(nullptr); });
    ASSERT_EQ(Audio->GetMusicRequests().size(), 1u);
    const auto& request = Audio->GetMusicRequests().front();
    EXPECT_EQ(request.Tag, CIndexedString("UIMusic", CIndexedString::NoNumber));
    EXPECT_EQ(request.File, CFile(CString("music/menu.ogg")));
    EXPECT_EQ(request.Priority, 1u);
    EXPECT_TRUE(request.Looping);
    // The platform's music player may play it: a file request, held by the player.
    EXPECT_TRUE(request.IsFileRequest());
    EXPECT_EQ(Audio->GetOSFileMusicSource()->GetFileSource(), CFile(CString("music/menu.ogg")));

    // A press is no show.
    CaptureStdoutOf(
        [&]
        {
            button->OnMouseDown(PointerAt(1, 1));
            button->OnMouseUp(PointerAt(1, 1));
        });
    EXPECT_EQ(Audio->GetMusicRequests().size(), 1u);
    // Shown again, it asks again; the music it asked for still plays, so the queue keeps one request.
    CaptureStdoutOf(
        [&]
        {
            button->Close();
            button->Show(nullptr);
        });
    EXPECT_EQ(Audio->GetMusicRequests().size(), 1u);
    play->Resource = "music/race.ogg";
    CaptureStdoutOf(
        [&]
        {
            button->Close();
            button->Show(nullptr);
        });
    EXPECT_EQ(Audio->GetMusicRequests().size(), 2u);

    // A file that is not there asks for nothing.
    play->Resource = "music/missing.ogg";
    play->DoAction();
    EXPECT_EQ(Audio->GetMusicRequests().size(), 2u);

    // A caller that keeps the music off the platform's player queues streamed data (none can be made of this file).
    CaptureStdoutOf([&] {
        Audio->PlayMusic(CFile(CString("music/race.ogg")), CIndexedString("Own", CIndexedString::NoNumber), 0, true,
                         false);
    });
    ASSERT_EQ(Audio->GetMusicRequests().size(), 3u);
    EXPECT_FALSE(Audio->GetMusicRequests().back().IsFileRequest());
}

TEST_F(UIAudioActionTest, StopMusicFadesItsTagOverTwoSecondsOnlyWhenItIsHeard)
{
    CUIWidget widget(CString("w"));
    auto* play = Add<CUIWidgetComponent_PlayMusic>(widget, Class_CUIWidgetComponent_PlayMusic, "resource='music/menu.ogg'");
    auto* stop = Add<CUIWidgetComponent_StopMusic>(widget, Class_CUIWidgetComponent_StopMusic, "event='OnClose'");
    ASSERT_TRUE(stop->GetClass().IsA(Class_CUIWidgetComponent_EventAction));

    // Under a louder request nothing happens.
    Audio->PlayMusic(CFile(CString("music/race.ogg")), CIndexedString("Race", CIndexedString::NoNumber), 5, true, true);
    play->DoAction();
    stop->DoAction();
    ASSERT_EQ(Audio->GetMusicRequests().size(), 2u);
    EXPECT_FALSE(Audio->GetMusicRequests().front().Stopping);
    Audio->StopMusic(CIndexedString("Race", CIndexedString::NoNumber), 0.0f);
    CaptureStdoutOf([&] { Audio->Update(0.1f); });
    EXPECT_EQ(FirstTag(), "UIMusic");
    CaptureStdoutOf([&] { Audio->Update(2.0f); });

    stop->DoAction();
    EXPECT_TRUE(Audio->GetMusicRequests().front().Stopping);
    Audio->Update(1.0f);
    EXPECT_FLOAT_EQ(Audio->GetOSFileMusicSource()->GetVolume(), 0.5f);
    EXPECT_EQ(FirstTag(), "UIMusic");
    Audio->Update(1.0f);
    EXPECT_EQ(FirstTag(), "(none)");
}

// A menu pauses the game: the fade of the music it stops still runs on with the frames, so the next request is heard.
TEST_F(UIAudioActionTest, MusicFadesOnWhileTheGameIsPaused)
{
    CUIWidget widget(CString("w"));
    auto* play =
        Add<CUIWidgetComponent_PlayMusic>(widget, Class_CUIWidgetComponent_PlayMusic, "resource='music/menu.ogg'");
    auto* stop = Add<CUIWidgetComponent_StopMusic>(widget, Class_CUIWidgetComponent_StopMusic, "event='OnClose'");
    play->DoAction();
    play->DoAction();
    int pauser = 0;
    CGameFramework::Game->RequestPause(&pauser);
    stop->DoAction();
    CaptureStdoutOf([&] {
        for (int frame = 0; frame < 30; ++frame)
            CGameFramework::Game->Update(0.1f);
    });
    CGameFramework::Game->ReleasePause(&pauser);
    // The second show's request added nothing: the one stopped has faded out and left.
    EXPECT_TRUE(Audio->GetMusicRequests().empty());
    EXPECT_EQ(Audio->GetOSFileMusicSource()->GetFileSource(), CFile::NonExistant);
}

TEST_F(UIAudioActionTest, TheMusicListPlaysTheFirstOfTheHighestPriority)
{
    const CIndexedString a("A", CIndexedString::NoNumber), b("B", CIndexedString::NoNumber),
        c("C", CIndexedString::NoNumber);
    const CFile menu(CString("music/menu.ogg")), race(CString("music/race.ogg"));
    Audio->PlayMusic(menu, a, 0, true, true);
    Audio->PlayMusic(race, b, 5, true, true);
    Audio->PlayMusic(menu, c, 5, true, true);
    ASSERT_EQ(Audio->GetMusicRequests().size(), 3u);
    EXPECT_EQ(Audio->GetMusicRequests()[0].Tag, b);
    EXPECT_EQ(Audio->GetMusicRequests()[1].Tag, c);
    EXPECT_EQ(Audio->GetMusicRequests()[2].Tag, a);
    // A stop of a tag not first leaves it be.
    Audio->StopMusic(a, 1.0f);
    Audio->StopMusic(c, 1.0f);
    EXPECT_FALSE(Audio->GetMusicRequests().front().Stopping);
    EXPECT_EQ(Audio->GetMusicRequests().size(), 3u);
    // A request that takes over during a fade ends the fading one.
    Audio->StopMusic(b, 2.0f);
    Audio->PlayMusic(menu, CIndexedString("D", CIndexedString::NoNumber), 9, true, true);
    ASSERT_EQ(Audio->GetMusicRequests().size(), 3u);
    EXPECT_EQ(FirstTag(), "D");
    EXPECT_FALSE(Audio->GetMusicRequests().front().Stopping);
    // Missing streamed music still queues a request, whose start plays nothing.
    Audio->PlayMusic(static_cast<CResourceObject_StreamingAudioData*>(nullptr), a, 10, true);
    ASSERT_EQ(Audio->GetMusicRequests().size(), 4u);
    EXPECT_EQ(Audio->GetMusicRequests().front().Resource.Get(), nullptr);
}

TEST_F(UIAudioActionTest, PlaySoundAsksItsSamplePlayerForTheKeyAndPlaysWithoutAPlace)
{
    std::unique_ptr<CUIButton> button(new CUIButton(CString("b")));
    auto* sound = Add<CUIWidgetComponent_PlaySound>(*button, Class_CUIWidgetComponent_PlaySound, "event='OnPress' key='60'");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->Key, 60);
    // No sample player: nothing.
    CPooledSounds pooled(*Audio);
    sound->DoAction();
    EXPECT_TRUE(pooled.Started().empty());

    CSmartPointer<CRecordingNode> node = new CRecordingNode();
    node->Sample = new CResourceObject_AudioData(CString("click"));
    CSmartPointer<CResourceObject_AudioSamplePlayer> player = new CResourceObject_AudioSamplePlayer(CString("clicks"));
    player->SetRootNode(node.Get());
    sound->SamplePlayer = player;
    CaptureStdoutOf(
        [&]
        {
            button->OnMouseDown(PointerAt(1, 1));
            button->OnMouseUp(PointerAt(1, 1));
        });
    EXPECT_EQ(node->Note, 60);
    EXPECT_EQ(node->Velocity, 1);
    ASSERT_FALSE(pooled.Started().empty());
    const SPooledSound played = pooled.Started().back();
    EXPECT_EQ(played.AudioData, node->Sample.Get());
    EXPECT_FALSE(played.Positioned);
    EXPECT_FLOAT_EQ(played.PitchScale, 1.5f);
    EXPECT_FLOAT_EQ(played.Volume, 0.75f);
    EXPECT_EQ(played.Tag, CString());

    // Data that is not static plays nothing.
    const size_t count = pooled.Started().size();
    node->Sample = new CResourceObject_StreamingAudioData(CString("stream"));
    sound->DoAction();
    EXPECT_EQ(pooled.Started().size(), count);

    // Read again without "resource", as over a template that had one: no sample player.
    ReadWidget(*button, "<object/>");
    std::unique_ptr<CXmlElement> element = ParseXml("<component key='3'/>");
    CaptureStdoutOf([&] { sound->ReadFromXML(*element); });
    EXPECT_EQ(sound->SamplePlayer.Get(), nullptr);
    EXPECT_EQ(sound->Key, 3);
}

TEST_F(UIAudioActionTest, ChannelVolumesFadeOutFadeInOrSetAtOnce)
{
    CUIWidget widget(CString("w"));
    // A channel of its own: the standard channels take their volume from the settings every frame.
    CAudioObject_Channel* channel = Audio->CreateAudioChannel(CString("Ambience"));
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(Audio->GetAudioChannel(CString("NoSuchChannel")), nullptr);
    const struct
    {
        const char* Volume;
        float Target;
        bool Fading;
    } cases[] = {{"0.7", 0.7f, false}, {"0.0005", 0.0f, true}, {"0.9995", 1.0f, true}};
    for (const auto& c : cases)
    {
        channel->SetVolume(0.5f, 0.0f);
        CUIWidget owner(CString("o"));
        auto* action = Add<CUIWidgetComponent_SetAudioChannelVolume>(
            owner, Class_CUIWidgetComponent_SetAudioChannelVolume,
            std::string("channel_name='Ambience' fade_time='2' volume='") + c.Volume + "'");
        action->DoAction();
        EXPECT_EQ(channel->IsFading(), c.Fading) << c.Volume;
        // A volume between is set at once and never fades.
        EXPECT_FLOAT_EQ(c.Fading ? channel->GetFadeTarget() : channel->GetVolume(), c.Target) << c.Volume;
    }

    // From 0.5 over 2 s: 0.25 a second, down to 0 and no further.
    channel->SetVolume(0.5f, 0.0f);
    channel->FadeOut(2.0f);
    EXPECT_FLOAT_EQ(channel->GetFadeRate(), -0.25f);
    Audio->Update(1.0f);
    EXPECT_FLOAT_EQ(channel->GetVolume(), 0.25f);
    Audio->Update(1.5f);
    EXPECT_FLOAT_EQ(channel->GetVolume(), 0.0f);
    EXPECT_FALSE(channel->IsFading());

    // A fade time of 0 or less lands at the next update; an unknown channel is left alone.
    for (const char* time : {"0", "-1"})
    {
        CUIWidget owner(CString("o"));
        auto* now = Add<CUIWidgetComponent_SetAudioChannelVolume>(
            owner, Class_CUIWidgetComponent_SetAudioChannelVolume,
            std::string("channel_name='Ambience' volume='1' fade_time='") + time + "'");
        channel->SetVolume(0.0f, 0.0f);
        now->DoAction();
        EXPECT_FLOAT_EQ(channel->GetVolume(), 0.0f) << time;
        Audio->Update(0.0f);
        EXPECT_FLOAT_EQ(channel->GetVolume(), 1.0f) << time;
        EXPECT_FALSE(channel->IsFading()) << time;
    }
    auto* lost = Add<CUIWidgetComponent_SetAudioChannelVolume>(widget, Class_CUIWidgetComponent_SetAudioChannelVolume,
                                                               "channel_name='Nowhere' volume='0'");
    lost->DoAction();
    EXPECT_FLOAT_EQ(channel->GetVolume(), 1.0f);
}

TEST_F(UIAudioActionTest, TheAudioActionsWriteWhatTheyRead)
{
    CUIWidget widget(CString("w"));
    auto* play = Add<CUIWidgetComponent_PlayMusic>(widget, Class_CUIWidgetComponent_PlayMusic,
                                                   "resource='music/menu.ogg' tag='Menu' event='OnPress'");
    auto* stop = Add<CUIWidgetComponent_StopMusic>(widget, Class_CUIWidgetComponent_StopMusic, "event='OnPress' tag='Menu'");
    auto* volume = Add<CUIWidgetComponent_SetAudioChannelVolume>(
        widget, Class_CUIWidgetComponent_SetAudioChannelVolume, "channel_name='DefaultMusic' fade_time='3' volume='0.25'");
    auto* sound = Add<CUIWidgetComponent_PlaySound>(widget, Class_CUIWidgetComponent_PlaySound, "key='7'");

    auto written = [](const CUIWidgetComponent& component)
    {
        auto element = std::make_unique<CXmlElement>(CString("component"));
        component.WriteToXML(*element, true);
        return element;
    };
    auto playXml = written(*play);
    EXPECT_FALSE(playXml->hasAttribute(CString("event")));
    EXPECT_EQ(playXml->getStringAttribute("resource", CString::EmptyString), CString("music/menu.ogg"));
    EXPECT_EQ(playXml->getStringAttribute("tag", CString::EmptyString), CString("Menu"));
    auto stopXml = written(*stop);
    EXPECT_EQ(stopXml->getStringAttribute("event", CString::EmptyString), CString("OnPress"));
    EXPECT_EQ(stopXml->getStringAttribute("tag", CString::EmptyString), CString("Menu"));
    auto volumeXml = written(*volume);
    EXPECT_EQ(volumeXml->getStringAttribute("channel_name", CString::EmptyString), CString("DefaultMusic"));
    EXPECT_FLOAT_EQ(volumeXml->getFloatAttribute("fade_time", 0.0f), 3.0f);
    EXPECT_FLOAT_EQ(volumeXml->getFloatAttribute("volume", 0.0f), 0.25f);
    auto soundXml = written(*sound);
    EXPECT_NE(soundXml->getChildByName(CString("Audio")), nullptr);
    EXPECT_EQ(soundXml->getIntAttribute("key", 0), 7);
}

// The demo's buttons click: their play-sound loads the game's sample player file, not read before, whose graph plays
// the generated click a little higher or lower, and plays that sound on the button's going down.
TEST_F(UIAudioActionTest, TheDemosClickLoadsItsSamplePlayerFileAndPlaysItsSoundOnButtonDown)
{
    for (const char* name : {"click.sfx", "click.ogg"})
        Folder.WriteFile(std::string("resources/hollowpinestorm/sounds/") + name,
                         CTempWorkingFolder::ReadFile(std::string(TEST_DATA_DIR) +
                                                      "/../../resources/hollowpinestorm/sounds/" + name));
    std::unique_ptr<CUIButton> button(new CUIButton(CString("b")));
    auto* sound = Add<CUIWidgetComponent_PlaySound>(
        *button, Class_CUIWidgetComponent_PlaySound,
        "event='OnButtonDown' resource='resources/hollowpinestorm/sounds/click.sfx'");
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->SamplePlayer.Get(), nullptr);
    ASSERT_NE(sound->SamplePlayer->GetRootNode(), nullptr);
    CAudioSamplePlaybackData chosen;
    sound->SamplePlayer->GetRootNode()->Process(chosen, 0, 128, CManagedPropertyMap<CIndexedString>());
    auto* click = dynamic_cast<CResourceObject_AudioData*>(chosen.AudioData.Get());
    ASSERT_NE(click, nullptr);
    // 40 ms of mono 16-bit sound at 22050 Hz.
    EXPECT_FLOAT_EQ(click->GetSampleRate(), 22050.0f);
    EXPECT_EQ(click->GetNumChannels(), 1u);
    EXPECT_EQ(click->GetDataSize(), 882u * 2u);

    CPooledSounds pooled(*Audio);
    CaptureStdoutOf([&] { button->OnMouseDown(PointerAt(1, 1)); });
    ASSERT_EQ(pooled.Started().size(), 1u);
    EXPECT_EQ(pooled.Started().back().AudioData, click);
    EXPECT_GE(pooled.Started().back().PitchScale, 0.95f);
    EXPECT_LT(pooled.Started().back().PitchScale, 1.05f);
    CaptureStdoutOf([&] { button->OnMouseUp(PointerAt(1, 1)); });
    EXPECT_EQ(pooled.Started().size(), 1u);
}
