// The level music player: its request on activation and its fade on deactivation, priorities between players, the
// "Music" elements that reset what they leave out, and its debug line and XML.

#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/components/ObjectComponent_MusicPlayer.h"
#include "components/ComponentWorldSupport.h"

namespace
{
// Players are built from XML and activated, then the audio system is advanced by hand with Update,
// so fades run on the seconds a test passes in. What would be heard is read from the front of the
// audio system's request list.
class MusicPlayerTest : public ComponentWorldTest
{
protected:
    // The base set-up has to come first, because Game is used right after it. A fatal failure here
    // keeps the test body from running, so the tests use Audio without checking it again.
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Audio = Game->AudioSystem.Get();
        ASSERT_NE(Audio, nullptr);
    }

    // A streaming music resource for the file, registered so that "Resource" finds it.
    CResourceObject_StreamingAudioData* Tune(const char* path)
    {
        // The text is no real audio. These tests look at requests, tags and volume, so the file
        // only has to exist under its path.
        const CFile file(Folder.WriteFile(path, "not really music").c_str());
        // The resource takes its name from the file, which is what lets a "Resource" attribute
        // with the same path find this very object. The tests rely on that when they compare
        // pointers.
        auto* music = new CResourceObject_StreamingAudioData(CResourceObject::GetResourceNameForFile(file));
        music->SetFileSource(file);
        CResourceObject::ResourceManager.RegisterResource(*music);
        Held.push_back(music);
        return music;
    }

    // Builds a player from the children of an "object" element. An empty string gives an element
    // without "Music", so the player keeps its defaults. The player is not active yet; each test
    // activates it when the order matters.
    CObjectComponent_MusicPlayer* Player(const std::string& xml)
    {
        auto* player = new CObjectComponent_MusicPlayer(Class_CObjectComponent_MusicPlayer.GetUniqueObjectName());
        Players.push_back(player);
        std::unique_ptr<CXmlElement> element = Parse("<object>" + xml + "</object>");
        CaptureStdoutOf([&] { player->ReadFromXML(*element); });
        return player;
    }

    // Gives the tag of the front request, or "(none)" for an empty list. A request that is fading
    // out still counts, since it stays in front until its fade is over.
    std::string Heard() const
    {
        const auto& requests = Audio->GetMusicRequests();
        return requests.empty() ? "(none)" : requests.front().Tag.GetString().c_str();
    }

    CGameComponent_AudioSystem* Audio = nullptr;
    std::vector<CSmartPointer<CResourceObject_StreamingAudioData>> Held;
    std::vector<CSmartPointer<CObjectComponent_MusicPlayer>> Players;
};
} // namespace

TEST_F(MusicPlayerTest, TheHigherPriorityPlaysInEitherOrderAndEqualOnesKeepTheFirst)
{
    Tune("music/low.ogg");
    Tune("music/high.ogg");
    // Each round makes new players and ends with an empty request list, so the second order starts
    // from the same state as the first.
    for (bool lowFirst : {true, false})
    {
        auto* low = Player("<Music Resource='music/low.ogg' Tag='Low'/>");
        auto* high = Player("<Music Resource='music/high.ogg' Tag='High' Priority='5'/>");
        ASSERT_NE(low->GetAudioResource(), nullptr);
        CaptureStdoutOf([&] {
            (lowFirst ? low : high)->Activate(true);
            (lowFirst ? high : low)->Activate(true);
            // Two seconds is the length of the fade measured below, which leaves time for a change
            // from Low to High in the round where Low came first.
            Audio->Update(2.0f);
        });
        EXPECT_EQ(Heard(), "High") << lowFirst;
        // Deactivating the one heard fades it out; then the other plays.
        high->Activate(false);
        // The stop only marks the request. It keeps its place at the front while it fades, so Low
        // has to wait.
        EXPECT_TRUE(Audio->GetMusicRequests().front().Stopping);
        CaptureStdoutOf([&] { Audio->Update(1.0f); });
        // One second into a two-second fade the volume is 1 - 1/2 = 0.5.
        EXPECT_FLOAT_EQ(Audio->GetOSFileMusicSource()->GetVolume(), 0.5f);
        // The second second completes the fade: High's request leaves the list and Low, still
        // active, moves to the front.
        CaptureStdoutOf([&] { Audio->Update(1.0f); });
        EXPECT_EQ(Heard(), "Low") << lowFirst;
        low->Activate(false);
        CaptureStdoutOf([&] { Audio->Update(2.0f); });
        EXPECT_EQ(Heard(), "(none)");
    }

    // Neither names a priority, so both have 0 and only the order of activation decides.
    auto* first = Player("<Music Resource='music/low.ogg' Tag='First'/>");
    auto* second = Player("<Music Resource='music/high.ogg' Tag='Second'/>");
    CaptureStdoutOf([&] {
        first->Activate(true);
        second->Activate(true);
    });
    EXPECT_EQ(Heard(), "First");
    // A stop of a tag not heard changes nothing.
    second->Activate(false);
    // Both requests are still queued, Second's included. The size is asserted before front() is
    // used, which must not be called on an empty list.
    ASSERT_EQ(Audio->GetMusicRequests().size(), 2u);
    EXPECT_FALSE(Audio->GetMusicRequests().front().Stopping);
}

TEST_F(MusicPlayerTest, WithoutMusicNothingIsRequested)
{
    // Three ways to end up without music: no "Music" child, a file that does not exist, and a
    // "Music" element that names no resource. In each the resource stays null and activation adds
    // no request.
    for (const char* xml : {"", "<Music Resource='music/missing.ogg'/>", "<Music/>"})
    {
        auto* player = Player(xml);
        EXPECT_EQ(player->GetAudioResource(), nullptr) << xml;
        player->Activate(true);
        EXPECT_TRUE(Audio->GetMusicRequests().empty()) << xml;
        player->Activate(false);
    }
}

TEST_F(MusicPlayerTest, EachMusicElementResetsWhatItLeavesOut)
{
    CResourceObject_StreamingAudioData* tune = Tune("music/theme.ogg");
    // The elements are read in order into the same player. The first sets Boss and 3; the second
    // names neither, so they return to LevelMusic and 0 instead of carrying over.
    auto* player = Player("<Music Resource='music/theme.ogg' Tag='Boss' Priority='3'/><Music Resource='music/missing.ogg'/>");
    // The missing file leaves the music; tag and priority fall back.
    EXPECT_EQ(player->GetAudioResource(), tune);
    EXPECT_EQ(player->Tag, CIndexedString("LevelMusic", CIndexedString::NoNumber));
    EXPECT_EQ(player->Priority, 0);
    // Without a "Music" child only the object attributes change.
    player->Tag = CIndexedString("Kept", CIndexedString::NoNumber);
    std::unique_ptr<CXmlElement> bare = Parse("<object/>");
    player->ReadFromXML(*bare);
    EXPECT_EQ(player->Tag, CIndexedString("Kept", CIndexedString::NoNumber));
}

TEST_F(MusicPlayerTest, DebugLineAndXml)
{
    auto* silent = Player("");
    std::vector<CString> lines;
    silent->GetDebugText(lines);
    ASSERT_FALSE(lines.empty());
    // Only the last line is compared, as other lines may come before it. Without a resource the
    // text ends after the tag.
    EXPECT_EQ(lines.back(), CString("Music: 0 priority. Tag: 'LevelMusic'"));

    CResourceObject_StreamingAudioData* tune = Tune("music/theme.ogg");
    auto* player = Player("<Music Resource='music/theme.ogg' Tag='Boss' Priority='7'/>");
    lines.clear();
    player->GetDebugText(lines);
    // With a resource the file's own debug line follows directly after the closing quote of the
    // tag.
    EXPECT_EQ(lines.back(),
              CString("Music: 7 priority. Tag: 'Boss'") + tune->GetFileSource().GetDebugLine());

    CXmlElement element(CString("object"));
    player->WriteToXML(element, true);
    const CXmlElement* music = element.getChildByName(CString("Music"));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->getStringAttribute("Resource", CString::EmptyString),
              tune->GetFileSource().GetRelativePathName(false));
    EXPECT_EQ(music->getStringAttribute("Tag", CString::EmptyString), CString("Boss"));
    EXPECT_EQ(music->getIntAttribute("Priority", 0), 7);
    // Reading the written element into a fresh player leads back to the same resource object,
    // because the path is looked up among the registered resources.
    auto* copy = Player("");
    copy->ReadFromXML(element);
    EXPECT_EQ(copy->GetAudioResource(), tune);
    EXPECT_EQ(copy->Priority, 7);
}

// A "Resource" not loaded before is read: an MP3 file becomes streaming music that names the file, which is queued as
// that file for the platform's music player; nothing of the file is read until then.
TEST_F(MusicPlayerTest, AnMp3FileNotReadBeforeBecomesTheStreamingMusicRequested)
{
    // Tune is not used here, so no resource is registered for this path and reading the player's
    // XML has to create one.
    Folder.WriteFile("music/level.mp3", "decoded only when played");
    auto* player = Player("<Music Resource='music/level.mp3' Tag='Level' Priority='2'/>");
    CResourceObject_StreamingAudioData* music = player->GetAudioResource();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetFileSource().GetRelativePathName(false), CString("music/level.mp3"));
    // Asked again, the same resource.
    EXPECT_EQ(Player("<Music Resource='music/level.mp3'/>")->GetAudioResource(), music);
    CaptureStdoutOf([&] { player->Activate(true); });
    ASSERT_EQ(Audio->GetMusicRequests().size(), 1u);
    EXPECT_TRUE(Audio->GetMusicRequests().front().IsFileRequest());
    EXPECT_EQ(Audio->GetMusicRequests().front().File, music->GetFileSource());
    // The file source already holds the file straight after activation; no Update was needed to
    // hand it over.
    EXPECT_EQ(Audio->GetOSFileMusicSource()->GetFileSource(), music->GetFileSource());
    CaptureStdoutOf([&] {
        player->Activate(false);
        // Two seconds in one step cover the whole fade, after which the request is dropped.
        Audio->Update(2.0f);
    });
    EXPECT_TRUE(Audio->GetMusicRequests().empty());
}
