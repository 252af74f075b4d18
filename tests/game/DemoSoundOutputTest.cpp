// The demo run headless as the README run goes, with SDL's "disk" audio driver: a sound the audio system plays while
// the program runs lands in the driver's file as raw signed 16-bit mono samples, and so does the piano key the music
// room's run presses: the platform's streaming service takes the sequencer's blocks and the sound output mixes them.
#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventQueue.h"
#include "Platform/host/HostEventScript.h"
#include "Platform/host/HostRandomSeed.h"
#include "audio/AudioSamples.h"
#include "framework/audio/GameComponent_AudioSequencer.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "support/DemoStart.h"
#include "support/ProbedApplication.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Half a second of one level: no other sound of the demo holds a sample that long.
const short ProbeLevel = 12000;
const unsigned int ProbeFrames = 11025;
// Frames the probe waits for its sound to end before it gives up.
const int MaxFrames = 1500;

struct SSoundSeen
{
    bool Played = false;
    bool Ended = false;
};
SSoundSeen SoundSeen;

// Silences the music and the world's sounds (the clearing's wind plays under the start screen), plays its sound on
// the audio system's effect pool, and ends the run once the sound has played out.
class CSoundProbe : public CGameComponent
{
public:
    CSoundProbe() : CGameComponent(CIndexedString(CString("SoundProbe"), CIndexedString::NoNumber)) {}
    bool UpdateWhenPaused() const override { return true; }
    void Update(float) override
    {
        CGameFramework* game = Owner;
        CGameComponent_AudioSystem* audio = game ? game->AudioSystem.Get() : nullptr;
        if (!audio || SoundSeen.Ended)
            return;
        CClientAudioSystem::Get()->StopHardwareStreaming();
        if (CAudioObject_Channel* world = audio->GetAudioChannel("WorldSFX"))
            world->SetVolume(0.0f, 0.0f);
        ++Frames;
        if (!Data)
        {
            Data = NewStaticSample("probe", ProbeFrames, ProbeLevel);
            audio->PlaySound(Data.Get(), true, 1.0f, 1.0f, CString("probe"));
            SoundSeen.Played = audio->IsNamedSoundPlaying("probe");
            return;
        }
        if (!audio->IsNamedSoundPlaying("probe") || Frames > MaxFrames)
        {
            SoundSeen.Ended = !audio->IsNamedSoundPlaying("probe");
            CHostEventQueue::Push(CHostEvent::Navigator(HostNavigatorEvent_Exit));
        }
    }

private:
    CSmartPointer<CResourceObject_AudioData> Data;
    int Frames = 0;
};

// The longest run of one loud sample value in the file: the probe's level as the mixer gives it out.
size_t LongestLoudRun(const std::vector<uint8_t>& bytes)
{
    size_t longest = 0, run = 0;
    short previous = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        short sample;
        std::memcpy(&sample, &bytes[i], 2);
        run = sample == previous && std::abs(sample) >= ProbeLevel / 2 ? run + 1 : 0;
        previous = sample;
        longest = std::max(longest, run);
    }
    return longest;
}


// Runs the demo from a copy of its resources in the folder, on the event script (a path in the folder), with the probe
// among its components and SDL's "disk" audio driver writing into sound.raw there; returns the run's status and its
// log.
template <class Probe> int RunWithDiskSound(CTempWorkingFolder& folder, const char* events, std::string& log)
{
    namespace fs = std::filesystem;
    fs::copy(fs::path(TEST_DATA_DIR) / ".." / ".." / "resources", fs::path(folder.Path()) / "resources",
             fs::copy_options::recursive);
    fs::remove(fs::path(folder.Path()) / "resources" / "hollowpinestorm" / "hollowpinestorm.wad");
    const std::string output = folder.Path() + "/sound.raw";
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string previousDriver = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv(CHostEventScript::EnvironmentVariable, events, 1);
    setenv(CHostRandomSeed::EnvironmentVariable, "1", 1);
    // The mixer is made with the platform's audio client: the run's own must open the disk driver.
    CClientAudioSystem::Destroy();
    int result = -1;
    const char* argv[] = {"hollowpine"};
    log = CaptureStdoutOf([&] { result = RunPlatformEntry(MakeProbedApplication<Probe>, 1, argv); });
    CClientAudioSystem::Destroy();
    unsetenv(CHostEventScript::EnvironmentVariable);
    unsetenv(CHostRandomSeed::EnvironmentVariable);
    unsetenv("SDL_DISKAUDIOFILE");
    if (driver)
        setenv("SDL_AUDIODRIVER", previousDriver.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    return result;
}
} // namespace

// Runs the sound thread with the rest of the program.
TEST(ThreadDemoSoundOutput, ASoundPlayedInTheRunningDemoLandsInTheDiskDriversFile)
{
    CTempWorkingFolder folder;
    SoundSeen = SSoundSeen();
    folder.WriteFile("run.events", "3000 exit\n");
    // Sound is heard, not seen: the small window.
    const CSmallDemoWindow small;
    const std::string output = folder.Path() + "/sound.raw";
    std::string log;
    const int result = RunWithDiskSound<CSoundProbe>(folder, "run.events", log);

    EXPECT_EQ(result, 0);
    // The clearing under the start screen has its crates' impact sound and its far wind.
    for (const char* sound : {"impact.sfx", "wind.sfx", "wind.ogg"})
        EXPECT_NE(log.find(std::string("LoadResource : resources/hollowpinestorm/sounds/") + sound), std::string::npos)
            << sound;
    EXPECT_EQ(log.find("WARNING: CResourceManager::LoadResource() '" + folder.Path() + "/resources/hollowpinestorm"),
              std::string::npos);
    ASSERT_TRUE(SoundSeen.Played) << log.substr(log.size() > 20000 ? log.size() - 20000 : 0);
    EXPECT_TRUE(SoundSeen.Ended);
    const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(output);
    ASSERT_FALSE(bytes.empty()) << log.substr(log.size() > 20000 ? log.size() - 20000 : 0);
    // Most of the half second at its level; the last fragment may not have been written when the run closed.
    EXPECT_GT(LongestLoudRun(bytes), ProbeFrames / 2);
}

namespace
{
unsigned int BlocksRendered = 0;

// Keeps every other sound of the run out of the file (the music, the world's sounds, the buttons' clicks), so only
// the sequencer can be heard in it.
class CEverythingElseSilent : public CGameComponent
{
public:
    CEverythingElseSilent() : CGameComponent(CIndexedString(CString("EverythingElseSilent"), CIndexedString::NoNumber))
    {
    }
    bool UpdateWhenPaused() const override { return true; }
    void Update(float) override
    {
        CGameFramework* game = Owner;
        CGameComponent_AudioSystem* audio = game ? game->AudioSystem.Get() : nullptr;
        if (!audio)
            return;
        CClientAudioSystem::Get()->StopHardwareStreaming();
        audio->SetSFXVolume(0.0f);
        if (CAudioObject_Channel* world = audio->GetAudioChannel("WorldSFX"))
            world->SetVolume(0.0f, 0.0f);
        if (auto* sequencer = CGameFramework::StaticGetGameComponent<CGameComponent_AudioSequencer>(
                Class_CGameComponent_AudioSequencer))
            BlocksRendered = sequencer->GetBlocksRendered();
    }
};

short Loudest(const std::vector<uint8_t>& bytes)
{
    short loudest = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        short sample;
        std::memcpy(&sample, &bytes[i], 2);
        loudest = std::max<short>(loudest, static_cast<short>(std::abs(sample)));
    }
    return loudest;
}
} // namespace

// The music room's run as the README gives it: the piano key it presses is heard.
TEST(ThreadDemoSoundOutput, ThePianoKeyPressedInTheMusicRoomIsHeardInTheRunsSoundFile)
{
    CTempWorkingFolder folder;
    BlocksRendered = 0;
    std::string log;
    const int result =
        RunWithDiskSound<CEverythingElseSilent>(folder, "resources/hollowpinestorm/musicroom.events", log);
    EXPECT_EQ(result, 0) << log.substr(log.size() > 20000 ? log.size() - 20000 : 0);
    // The platform kept asking for blocks: one each ~93 ms of the run's two and a half seconds.
    EXPECT_GT(BlocksRendered, 10u);
    const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(folder.Path() + "/sound.raw");
    ASSERT_FALSE(bytes.empty());
    EXPECT_GT(Loudest(bytes), 2000) << "the piano's note";
}
