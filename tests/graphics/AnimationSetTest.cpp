// The skeletal animation set and its sequences.

#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"

#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Builds sequences in memory, files them in a set and reads them back by name, index and track.
// Name makes the unnumbered names they are filed and compared under, and CaptureStdoutOf turns the
// reports printed along the way into a count.
CIndexedString Name(const char* text)
{
    return CIndexedString(CString(text), CIndexedString::NoNumber);
}
} // namespace

TEST(AnimationSet, FilesSequencesByNameAndRefusesDuplicates)
{
    CResourceObject_AnimationSet set(CString("s"));
    CSmartPointer<CAnimationSequence> a(new CAnimationSequence()), b(new CAnimationSequence());
    a->SetSequenceName(Name("attack1"));
    b->SetSequenceName(Name("attack1"));
    // The second call brings another sequence of the same name and the third brings a again; both
    // are turned away without a report.
    std::string log = CaptureStdoutOf([&] {
        set.AddSequence(*a);
        set.AddSequence(*b);
        set.AddSequence(*a);
    });
    EXPECT_EQ(CountReports(log), 0u);
    EXPECT_EQ(set.GetNumSequences(), 1u);
    EXPECT_EQ(set.GetSequence(0), a.Get());
    EXPECT_EQ(set.GetSequence(1), nullptr);
    // Digits are cut from the end only: "a1b2" keeps its inner 1, and "12" has nothing left.
    EXPECT_EQ(CResourceObject_AnimationSet::GetSequenceBaseName(Name("walk_2")), Name("walk_"));
    EXPECT_EQ(CResourceObject_AnimationSet::GetSequenceBaseName(Name("a1b2")), Name("a1b"));
    EXPECT_EQ(CResourceObject_AnimationSet::GetSequenceBaseName(Name("12")), CIndexedString::EmptyString);

    EXPECT_EQ(a->GetNotes().KeyFrames.size(), 1u);
    const std::string warned = CaptureStdoutOf([&] { EXPECT_TRUE(a->GetAnimationTrack(0).KeyFrames.empty()); });
    EXPECT_EQ(CountReports(warned), 1u);
}

TEST(AnimationSequence, TracksAreReplacedWholeAndTheLengthIsTheLatestTrackEnd)
{
    CAnimationSequence sequence;
    EXPECT_EQ(sequence.GetNotes().KeyFrames.at(0).Value, Name("begin"));
    sequence.SetNumTracks(2);
    sequence.GetAnimationTrack(0).EndTime = 1.5f;
    sequence.GetAnimationTrack(1).EndTime = 2.0f;
    sequence.SetTrackName(1, Name("arm"));
    sequence.SetTrackName(7, Name("nowhere"));
    // The end times were written straight into the tracks, so the sequence is told before its
    // length is read: the later of 1.5 and 2.0.
    sequence.NotifyAnimDataChanged();
    EXPECT_FLOAT_EQ(sequence.GetTotalLength(), 2.0f);
    EXPECT_EQ(sequence.GetTrackName(1), Name("arm"));
    EXPECT_EQ(sequence.GetTrackName(7), CIndexedString::EmptyString);
    // The remaining track is new as well: its 1.5 end time is gone, so the length falls to 0.
    sequence.SetNumTracks(1);
    EXPECT_EQ(sequence.GetTrackName(0), CIndexedString::EmptyString);
    EXPECT_FLOAT_EQ(sequence.CalcTotalLength(), 0.0f);
}
