// The demo's sample-player files (tools/demosounds writes them) evaluated as the game will: each chooses its generated
// sound, 22050 Hz mono, with the pitch and volume its graph promises.

#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "io/FileReaders/ReaderTesting.h"
#include "support/StdoutCapture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace
{
// The same relative path serves twice: below the source tree, where the package's files lie, and
// below the temporary folder, where the copies go.
const std::string SoundsFolder = "resources/hollowpinestorm/sounds/";

class DemoSounds : public testing::Test
{
protected:
    DemoSounds()
    {
        CaptureStdoutOf([] { DefaultReaders(); });
        // The files are copied under their own relative path so that the players, and the sounds
        // they name, are found from the temporary folder. The iterator does not go into
        // subfolders, so only files directly in this folder are copied.
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(TEST_DATA_DIR) + "/../../" + SoundsFolder))
            Folder.WriteFile(SoundsFolder + entry.path().filename().string(),
                             CTempWorkingFolder::ReadFile(entry.path().string()));
    }
    void TearDown() override
    {
        CaptureStdoutOf([] { CResourceObject::ResourceManager.DeleteResources(); });
    }

    CTempWorkingFolder Folder;
};
} // namespace

TEST_F(DemoSounds, EachSamplePlayerChoosesItsGeneratedSoundAsItsGraphSays)
{
    typedef CManagedPropertyMap<CIndexedString> CProperties;
    // Each row is one evaluation. A player whose graph branches has a row per branch: impact
    // appears without a type, with a known type and with another one.
    const struct
    {
        const char* Player;
        const char* Sound;
        int Note;
        int Velocity;
        // Fills the playback properties.
        std::function<void(CProperties&)> Properties;
        std::function<void(const CAudioSamplePlaybackData&)> Check;
    } cases[] = {
        {"engine", "engine", 0, 128,
         [](CProperties& p) {
             const CProperty_Float revs(1.6f);
             p.SetProperty(CIndexedString(CString("revs"), CIndexedString::NoNumber), &revs);
         },
         [](const CAudioSamplePlaybackData& d) { EXPECT_FLOAT_EQ(d.PitchScale, 1.6f); }},
        {"road", "road", 0, 128,
         [](CProperties& p) {
             // A value below 1 here and one above 1 for the engine show the pitch following revs
             // in both directions.
             const CProperty_Float revs(0.8f);
             p.SetProperty(CIndexedString(CString("revs"), CIndexedString::NoNumber), &revs);
         },
         [](const CAudioSamplePlaybackData& d) { EXPECT_FLOAT_EQ(d.PitchScale, 0.8f); }},
        {"impact", "thud", 0, 128, [](CProperties&) {}, [](const CAudioSamplePlaybackData&) {}},
        {"impact", "crash", 0, 128,
         [](CProperties& p) {
             const CProperty_String crash(CString("crash"));
             p.SetProperty(CIndexedString(CString("ImpactType"), CIndexedString::NoNumber), &crash);
         },
         [](const CAudioSamplePlaybackData&) {}},
        {"impact", "thud", 0, 128,
         [](CProperties& p) {
             // A type the graph has no sound for ends at the same thud as no type at all.
             const CProperty_String wood(CString("wood"));
             p.SetProperty(CIndexedString(CString("ImpactType"), CIndexedString::NoNumber), &wood);
         },
         [](const CAudioSamplePlaybackData&) {}},
        {"explosion", "explosion", 0, 128, [](CProperties&) {},
         [](const CAudioSamplePlaybackData& d) {
             // The pitch may lie anywhere from 0.9 up to but not including 1.1, so the row checks
             // a range and not one value.
             EXPECT_GE(d.PitchScale, 0.9f);
             EXPECT_LT(d.PitchScale, 1.1f);
         }},
        {"iceshatter", "iceshatter", 0, 128, [](CProperties&) {},
         [](const CAudioSamplePlaybackData& d) {
             EXPECT_GE(d.PitchScale, 0.9f);
             EXPECT_LT(d.PitchScale, 1.1f);
         }},
        // Recorded at note 81 (440 Hz): an octave up, at half velocity.
        {"piano", "piano", 93, 64, [](CProperties&) {},
         [](const CAudioSamplePlaybackData& d) {
             // Note 93 is twelve above the recorded 81, so the frequency doubles, 880 / 440.
             EXPECT_NEAR(d.PitchScale, 2.0f, 1e-5f);
             // The volume is the velocity over 127, here about 0.504. The other rows leave the
             // volume unchecked.
             EXPECT_FLOAT_EQ(d.Volume, 64.0f / 127.0f);
         }},
        {"click", "click", 0, 128, [](CProperties&) {},
         [](const CAudioSamplePlaybackData& d) {
             EXPECT_GE(d.PitchScale, 0.95f);
             EXPECT_LT(d.PitchScale, 1.05f);
         }},
        // The clearing's far wind: the loop as recorded.
        {"wind", "wind", 0, 128, [](CProperties&) {},
         [](const CAudioSamplePlaybackData& d) { EXPECT_FLOAT_EQ(d.PitchScale, 1.0f); }},
        // A picked-up item ticks as the buttons do, at the recorded pitch.
        {"pickup", "click", 0, 128, [](CProperties&) {},
         [](const CAudioSamplePlaybackData& d) { EXPECT_FLOAT_EQ(d.PitchScale, 1.0f); }},
    };
    // Being a set of names, it counts impact once although three rows use it.
    std::set<std::string> evaluated;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.Player) + " choosing " + c.Sound);
        CResourceObject* found = nullptr;
        // The output of the lookup is kept, so that a failure below can show it and a warning in
        // it can fail the row.
        const std::string log = CaptureStdoutOf([&] {
            found = CResourceObject::ResourceManager.GetResource(CFile((SoundsFolder + c.Player + ".sfx").c_str()),
                                                                 Class_CResourceObject_AudioSamplePlayer, false);
        });
        // The cast gives null both for a resource that was not found and for one of another type,
        // and the assertion after it stops the test before the pointer is used.
        auto* player = dynamic_cast<CResourceObject_AudioSamplePlayer*>(found);
        ASSERT_NE(player, nullptr) << log;
        ASSERT_NE(player->GetRootNode(), nullptr);
        EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
        // A new map for each row, so that the ImpactType set for the crash cannot reach the row
        // after it.
        CProperties properties;
        c.Properties(properties);
        CAudioSamplePlaybackData chosen;
        player->GetRootNode()->Process(chosen, c.Note, c.Velocity, properties);
        auto* sound = dynamic_cast<CResourceObject_AudioData*>(chosen.AudioData.Get());
        ASSERT_NE(sound, nullptr);
        // The sound is told by the name of the file it came from: the pickup player has to end at
        // click.ogg, not at a file of its own name.
        EXPECT_EQ(std::string(sound->GetFileSource().GetFileNameWithExtension().c_str()), std::string(c.Sound) + ".ogg");
        EXPECT_FLOAT_EQ(sound->GetSampleRate(), 22050.0f);
        EXPECT_EQ(sound->GetNumChannels(), 1u);
        EXPECT_GT(sound->GetDataSize(), 0u);
        c.Check(chosen);
        // Reached only when the row's assertions let it through, so a player counts as evaluated
        // once its sound was found and checked.
        evaluated.insert(c.Player);
    }
    // Every graph the package carries is evaluated above.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TEST_DATA_DIR) + "/../../" + SoundsFolder))
    {
        if (entry.path().extension() == ".sfx")
        {
            // This walks the source folder, not the copies. A player file added there without a
            // row above has a count of 0 and fails the test.
            EXPECT_EQ(evaluated.count(entry.path().stem().string()), 1u) << entry.path();
        }
    }
}
