// Note numbers run 12 above MIDI's (81 is 440 Hz); pitch scales are relative to the recording's base frequency.

#include "framework/audio/AudioUtil.h"
#include "framework/audio/ResourceObject_AudioData.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

TEST(AudioUtil, NoteFrequenciesDoubleEveryTwelveNotesInsideAndOutsideTheTable)
{
    EXPECT_FLOAT_EQ(CAudioUtil::GetNoteFrequency(81), 440.0f);
    EXPECT_FLOAT_EQ(CAudioUtil::GetNoteFrequency(93), 880.0f);
    EXPECT_FLOAT_EQ(CAudioUtil::GetNoteFrequency(69), 220.0f);
    // Note 0 is 81 notes below 440 Hz: 440 * 2^(-81/12) is about 4.088.
    EXPECT_NEAR(CAudioUtil::GetNoteFrequency(0), 4.0879f, 1e-3f);
    EXPECT_FLOAT_EQ(CAudioUtil::NoteFrequencies[81], 440.0f);
    // Past either end of the table the same formula goes on.
    EXPECT_FLOAT_EQ(CAudioUtil::GetNoteFrequency(128), 440.0f * powf(2.0f, 47.0f / 12.0f));
    EXPECT_FLOAT_EQ(CAudioUtil::GetNoteFrequency(-1), 440.0f * powf(2.0f, -82.0f / 12.0f));
    // 141 is 60 notes or five octaves above 81, so 440 * 32.
    EXPECT_FLOAT_EQ(CAudioUtil::GetNoteFrequency(141), 14080.0f);
    // The check passes for zero and for positive results but fails for NaN, since a comparison
    // with NaN is false.
    EXPECT_GT(CAudioUtil::GetNoteFrequency(INT_MIN), -1.0f);
}

TEST(AudioUtil, PitchScaleIsTheNotesFrequencyOverTheBaseFrequency)
{
    CResourceObject_AudioData data(CString("tone"));
    EXPECT_FLOAT_EQ(data.GetBaseFrequency(), 440.0f);
    EXPECT_FLOAT_EQ(CAudioUtil::GetPitchScaleForNote(&data, 81), 1.0f);
    EXPECT_FLOAT_EQ(CAudioUtil::GetPitchScaleForNote(&data, 69), 0.5f);
    EXPECT_FLOAT_EQ(CAudioUtil::GetPitchScaleForFrequency(&data, 660.0f), 1.5f);
    // Without data there is no base frequency to divide by and the scale is 1; with a base of 440
    // Hz note 93 would give 2.
    EXPECT_FLOAT_EQ(CAudioUtil::GetPitchScaleForNote(nullptr, 93), 1.0f);
}

TEST(AudioUtil, ScaleDegreesClimbOctavesAndNegativeOnesCountDownFromTheRoot)
{
    struct Case
    {
        int degree;
        int major;
        int minor;
    };
    // Seven degrees make an octave. Degree 9 is degree 2 an octave up, 64 + 12 = 76 in major and
    // 63 + 12 = 75 in minor; -8 is degree 6 two octaves down, 71 - 24 = 47. The seventh degree is
    // the same in both scales.
    const Case cases[] = {
        {0, 60, 60}, {2, 64, 63}, {6, 71, 71}, {7, 72, 72}, {9, 76, 75},
        {-1, 59, 59}, {-5, 52, 51}, {-7, 48, 48}, {-8, 47, 47},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CAudioUtil::GetMajorScaleNote(60, c.degree), c.major) << c.degree;
        EXPECT_EQ(CAudioUtil::GetMinorScaleNote(60, c.degree), c.minor) << c.degree;
    }
    // A degree from data cannot overflow the note.
    EXPECT_EQ(CAudioUtil::GetMajorScaleNote(60, INT_MAX), INT_MAX);
    EXPECT_EQ(CAudioUtil::GetMinorScaleNote(60, INT_MIN), INT_MIN);
}
