// Sample player files: a Sample node's sound played for every note, refused sounds logged, the file written back, and
// a sound asked for as a sample player converted into one that plays it.

#include "framework/io/FileReaders/FileReader_AudioSamplePlayer.h"

#include "framework/audio/AudioSamplerPlaybackNode_Sample.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "io/FileReaders/ReaderFileTest.h"
#include "support/StdoutCapture.h"
#include "support/TestPaths.h"

#include <string>

namespace
{
// Puts short XML player files through the reader and judges each result by the sound its graph
// picks. SetUp places a real Ogg sound in the temporary folder before each test, so the path named
// in the XML can be resolved while the file is read. Chosen then runs the root node for one note
// and hands back the sound, which the tests compare by pointer with GetSample. The last test goes
// another way: it asks the resource manager for the sound file itself under the sample player
// class.
class AudioSamplePlayerFileTest
    : public ReaderWithResourcesTest<CFileReader_AudioSamplePlayer, CResourceObject_AudioSamplePlayer>
{
protected:
    AudioSamplePlayerFileTest() : ReaderWithResourcesTest("sounds/tick.sfx") {}

    void SetUp() override
    {
        // The sound comes from the resources tree two levels above TEST_DATA_DIR. The tests below
        // rely on it having a rate of 22050 and one channel, so replacing that sound means
        // changing their numbers too.
        const std::string click = std::string(TEST_DATA_DIR) + "/../../resources/hollowpinestorm/sounds/click.ogg";
        Folder.WriteFile("sounds/click.ogg", CTempWorkingFolder::ReadFile(click));
    }

    static std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }
    // A player file whose root node is a Sample with these attributes.
    static std::vector<uint8_t> SampleFile(const std::string& attributes)
    {
        // The attributes are pasted in unescaped, so callers bring their own quotes and a value
        // must not contain the quote that encloses it.
        return Text("<object class='CResourceObject_AudioSamplePlayer'><object class='CAudioSamplerPlaybackNode_Sample' " +
                    attributes + "/></object>");
    }

    // What the player's graph chooses for a note.
    static CResourceObject_AudioDataBase* Chosen(const CResourceObject_AudioSamplePlayer& player, int note)
    {
        CAudioSamplePlaybackData data;
        static const CManagedPropertyMap<CIndexedString> none;
        // A player without a graph leaves the data untouched and gives null, the same answer as a
        // node without a sound. Tests that care about the difference must check GetRootNode first.
        if (player.GetRootNode())
            player.GetRootNode()->Process(data, note, 1, none);
        return data.AudioData.Get();
    }
};
} // namespace

TEST_F(AudioSamplePlayerFileTest, ASampleIsPlayedForEveryNote)
{
    std::unique_ptr<CResourceObject_AudioSamplePlayer> player = Read(SampleFile("resource='sounds/click.ogg'"));
    ASSERT_NE(player, nullptr);
    CResourceObject_AudioData* click = player->GetSample();
    ASSERT_NE(click, nullptr);
    EXPECT_FLOAT_EQ(click->GetSampleRate(), 22050.0f);
    // The graph is a single Sample node, so the note number must make no difference: low, middle
    // and high notes give the same object.
    for (int note : {0, 60, 127})
        EXPECT_EQ(Chosen(*player, note), click) << note;
}

TEST_F(AudioSamplePlayerFileTest, ASampleWithoutASoundIsLoggedAndChoosesNone)
{
    Folder.WriteFile("sounds/noise.ogg", "not an ogg stream");
    // One path has no file behind it, the other has a file that is not Ogg data. Both must end the
    // same way: the player and its node exist, but hold no sound.
    for (const char* path : {"sounds/absent.ogg", "sounds/noise.ogg"})
    {
        std::string log;
        std::unique_ptr<CResourceObject_AudioSamplePlayer> player =
            Read(SampleFile(std::string("resource='") + path + "'"), &log);
        ASSERT_NE(player, nullptr) << path;
        // Without this check the null from Chosen below could also mean that the graph is missing.
        ASSERT_NE(player->GetRootNode(), nullptr) << path;
        EXPECT_EQ(Chosen(*player, 60), nullptr) << path;
        EXPECT_NE(log.find(std::string("no sound in '") + path + "'"), std::string::npos) << log;
    }
}

// The older child form, a "Sample" element, is no node: such a file plays nothing.
TEST_F(AudioSamplePlayerFileTest, AFileWithoutANodeObjectHasNoGraph)
{
    std::string log;
    std::unique_ptr<CResourceObject_AudioSamplePlayer> player = Read(
        Text("<object class='CResourceObject_AudioSamplePlayer'><Sample resource='sounds/click.ogg'/></object>"), &log);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetRootNode(), nullptr);
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
}

TEST_F(AudioSamplePlayerFileTest, TheSampleIsWrittenBack)
{
    // The three values differ from the 1, 1 and 1 that a converted sound gets in the last test, so
    // an attribute lost in writing is not hidden by such a value.
    std::unique_ptr<CResourceObject_AudioSamplePlayer> player =
        Read(SampleFile("resource='sounds/click.ogg' pitch='0.5' volume='0.75' priority='2'"));
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(CFileReader_AudioSamplePlayer::WriteFile(CFile("sounds/copy.sfx"), *player));
    std::string log;
    std::unique_ptr<CResourceObject> copy(ReadCapturing(TheReader, "sounds/copy.sfx", &log));
    auto* again = dynamic_cast<CResourceObject_AudioSamplePlayer*>(copy.get());
    ASSERT_NE(again, nullptr) << log;
    // Equal pointers mean that the written path leads back to the same loaded sound, not to a
    // second copy of it.
    EXPECT_EQ(again->GetSample(), player->GetSample());
    auto* sample = dynamic_cast<CAudioSamplerPlaybackNode_Sample*>(again->GetRootNode());
    ASSERT_NE(sample, nullptr);
    EXPECT_FLOAT_EQ(sample->Pitch, 0.5f);
    EXPECT_FLOAT_EQ(sample->Volume, 0.75f);
    EXPECT_EQ(sample->Priority, 2);
}

TEST_F(AudioSamplePlayerFileTest, ASoundAskedForAsASamplePlayerPlaysItself)
{
    CResourceObject* found = nullptr;
    // The lambda fills found by reference, and the captured output is dropped because this test
    // checks the object alone.
    CaptureStdoutOf([&] {
        found = CResourceObject::ResourceManager.GetResource(CFile("sounds/click.ogg"),
                                                             Class_CResourceObject_AudioSamplePlayer, true);
    });
    auto* player = dynamic_cast<CResourceObject_AudioSamplePlayer*>(found);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->GetSample(), nullptr);
    // The player made from the sound carries the sound's own resource name, so the two differ by
    // class and not by name.
    EXPECT_EQ(player->GetResourceName(), player->GetSample()->GetResourceName());
    auto* sample = dynamic_cast<CAudioSamplerPlaybackNode_Sample*>(player->GetRootNode());
    ASSERT_NE(sample, nullptr);
    EXPECT_FLOAT_EQ(sample->Pitch, 1.0f);
    EXPECT_FLOAT_EQ(sample->Volume, 1.0f);
    EXPECT_EQ(sample->Priority, 1);
    EXPECT_EQ(Chosen(*player, 60), player->GetSample());
    EXPECT_EQ(player->GetSample()->GetNumChannels(), 1u);
}
