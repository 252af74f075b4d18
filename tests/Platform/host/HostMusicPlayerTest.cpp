// The music player: MP3 decoding, the context's steps and their errors, and the mix into the sound output.

#include "Platform/host/HostMusicPlayer.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
const std::string ThemeMusic = std::string(TEST_DATA_DIR) + "/../../resources/hollowpinestorm/music/theme.mp3";

// The player is one shared instance, so whatever a test leaves in it would reach the next one.
// Destroying the context after each test lets the next begin without one, even when an assertion
// ended the test early.
class HostMusicPlayerTest : public testing::Test
{
protected:
    void TearDown() override { Player.DestroyContext(); }

    // The calls build on each other: a context first, then the output, then the input, whose
    // repeat parameter is set before playing. A failing ASSERT here returns from this helper only,
    // so the calling test would still run on.
    void Start(const char* repeat)
    {
        ASSERT_EQ(Player.CreateContext("musicplayer"), 0);
        ASSERT_EQ(Player.AttachOutput("audio:default", "audio"), 0);
        ASSERT_EQ(Player.AttachInput(ThemeMusic.c_str(), "autolist"), 0);
        ASSERT_EQ(Player.SetInputParameter("repeat", repeat), 0);
        ASSERT_EQ(Player.Play(), 0);
    }

    CHostMusicPlayer& Player = CHostMusicPlayer::Get();
};
} // namespace

TEST(HostMusicPlayer, DecodesTheDemoMusicToMonoSamples)
{
    std::vector<short> samples;
    long rate = 0;
    ASSERT_TRUE(CHostMusicPlayer::Decode(ThemeMusic.c_str(), samples, rate));
    // At this rate the tolerance below allows about 63,945 to 68,355 samples.
    EXPECT_EQ(rate, 22050);
    // Three seconds, give or take the encoder's padding.
    EXPECT_NEAR(static_cast<double>(samples.size()) / rate, 3.0, 0.1);
    short loudest = 0;
    for (short s : samples)
        loudest = std::max<short>(loudest, static_cast<short>(std::abs(s)));
    EXPECT_GT(loudest, 4000);
}

TEST(HostMusicPlayer, FilesThatAreNoMusicAreRefused)
{
    CTempWorkingFolder folder;
    std::vector<uint8_t> truncated = CTempWorkingFolder::ReadFile(ThemeMusic);
    // The first 100 bytes keep a real music file's beginning but hold too little to decode.
    truncated.resize(100);
    const std::string files[] = {folder.WriteFile("text.mp3", std::string(5000, 'x')),
                                 folder.WriteFile("empty.mp3", std::string()), folder.WriteFile("cut.mp3", truncated),
                                 folder.Path() + "/absent.mp3"};
    for (const std::string& file : files)
    {
        // Three samples are put in beforehand so that the check for empty shows a failed decode
        // clears what the caller passed.
        std::vector<short> samples(3, 1);
        long rate = 1;
        EXPECT_FALSE(CHostMusicPlayer::Decode(file.c_str(), samples, rate)) << file;
        EXPECT_TRUE(samples.empty());
    }
}

TEST_F(HostMusicPlayerTest, StepsOutOfOrderFailWithTheirErrorCodes)
{
    EXPECT_EQ(Player.AttachOutput("audio:default", "audio"), -1);
    EXPECT_EQ(Player.GetErrorCode(), CHostMusicPlayer::Error_InvalidState);
    EXPECT_EQ(Player.Play(), -1);
    ASSERT_EQ(Player.CreateContext("musicplayer"), 0);
    EXPECT_EQ(Player.CreateContext("musicplayer"), -1);
    EXPECT_EQ(Player.GetErrorCode(), CHostMusicPlayer::Error_InvalidState);
    EXPECT_EQ(Player.AttachOutput("audio:other", "audio"), -1);
    EXPECT_EQ(Player.GetErrorCode(), CHostMusicPlayer::Error_InvalidParameter);
    // The mode is one that is accepted further down, so only the missing output can make this
    // fail.
    EXPECT_EQ(Player.AttachInput(ThemeMusic.c_str(), "autolist"), -1);  // no output yet
    ASSERT_EQ(Player.AttachOutput("audio:default", "audio"), 0);
    EXPECT_EQ(Player.AttachInput(ThemeMusic.c_str(), "playlist"), -1);
    EXPECT_EQ(Player.GetErrorCode(), CHostMusicPlayer::Error_InvalidParameter);
    ASSERT_EQ(Player.AttachInput(ThemeMusic.c_str(), "autolist"), 0);
    EXPECT_EQ(Player.SetInputParameter("repeat", "sometimes"), -1);
    EXPECT_EQ(Player.GetErrorCode(), CHostMusicPlayer::Error_UnsupportedValue);
    // Just above and just below the range of 0 to 100, a number with a trailing letter, and no
    // number at all.
    for (const char* level : {"101", "-1", "5x", ""})
        EXPECT_EQ(Player.SetOutputParameter(0, "volume", level), -1) << level;
    EXPECT_EQ(Player.SetOutputParameter(1, "volume", "50"), -1);
    EXPECT_EQ(Player.SetOutputParameter(0, "volume", "50"), 0);
    EXPECT_EQ(Player.GetOutputParameter("volume"), "50");
}

TEST_F(HostMusicPlayerTest, MixAddsTheMusicAtTheVolumesGainAndRepeats)
{
    Start("all");
    std::vector<short> samples;
    long rate = 0;
    ASSERT_TRUE(CHostMusicPlayer::Decode(ThemeMusic.c_str(), samples, rate));

    // At the music's own rate, full volume adds the samples as they are.
    std::vector<short> out(1000, 10);
    // The buffer starts at 10 so that overwriting would show as a difference from adding. No
    // volume has been set yet, so this also needs a new context to start at full volume. The call
    // uses up 1000 source samples, which is where the next mix picks up.
    Player.MixInto(out.data(), 1000, 22050);
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_EQ(out[i], 10 + samples[i]) << i;

    // Level 94 is about half the amplitude; at twice the rate every source sample is read twice.
    ASSERT_EQ(Player.SetOutputParameter(0, "volume", "94"), 0);
    std::vector<short> slow(200, 0);
    Player.MixInto(slow.data(), 200, 44100);
    // Six levels below 100 are taken as 6 decibels down: 10 to the power -0.3 is about 0.501. With
    // i / 2, outputs 0 and 1 both read sample 1000, and output 199 reads sample 1099.
    const float gain = std::pow(10.0f, -6.0f / 20.0f);
    for (size_t i = 0; i < 200; ++i)
        ASSERT_NEAR(slow[i], samples[1000 + i / 2] * gain, 1.0) << i;

    ASSERT_EQ(Player.SetOutputParameter(0, "volume", "0"), 0);
    std::vector<short> silent(100, 7);
    Player.MixInto(silent.data(), 100, 22050);
    EXPECT_EQ(silent, std::vector<short>(100, 7));

    // Repeating: the whole music and more keeps it playing.
    ASSERT_EQ(Player.SetOutputParameter(0, "volume", "100"), 0);
    // With 500 frames more than the whole music, the mix passes the end wherever it starts.
    std::vector<short> long_(samples.size() + 500, 0);
    Player.MixInto(long_.data(), static_cast<int>(long_.size()), 22050);
    EXPECT_TRUE(Player.IsPlaying());
}

TEST_F(HostMusicPlayerTest, WithoutRepeatTheMusicEnds)
{
    Start("none");
    // Four seconds, 88,200 frames, outlast the music of about three, so the last frame keeps the
    // zero it was filled with.
    std::vector<short> out(22050 * 4, 0);
    Player.MixInto(out.data(), static_cast<int>(out.size()), 22050);
    EXPECT_FALSE(Player.IsPlaying());
    EXPECT_EQ(out.back(), 0);
}

TEST_F(HostMusicPlayerTest, PlayStartsFromTheBeginning)
{
    Start("all");
    std::vector<short> out(5000, 0);
    Player.MixInto(out.data(), 5000, 22050);
    EXPECT_EQ(Player.GetFramesPlayed(), 5000u);
    // Playing again without stopping first must rewind: the count returns to 0, and the same 5000
    // frames come out a second time.
    ASSERT_EQ(Player.Play(), 0);
    EXPECT_EQ(Player.GetFramesPlayed(), 0u);
    std::vector<short> again(5000, 0);
    Player.MixInto(again.data(), 5000, 22050);
    EXPECT_EQ(again, out);
}
