// The ascii skeletal animation reader and writer.

#include "framework/io/FileReaders/FileReader_AsciiSkeletalAnimation.h"

#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/io/File.h"
#include "io/FileReaders/ReaderTesting.h"
#include "support/AllocationCounter.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Reads the text as resources/anim/test.ana; the log goes to log when given.
CSmartPointer<CResourceObject_AnimationSet> ReadAnimation(CTempWorkingFolder& folder, const std::string& text,
                                                          std::string* log = nullptr)
{
    // The path is fixed, so a second call in the same folder overwrites the first text. The
    // resource is named without the leading folder: "anim/test.ana".
    return WriteAndRead<CResourceObject_AnimationSet>(folder, CFileReader_AsciiSkeletalAnimation(),
                                                      "resources/anim/test.ana", text, log);
}

// Returns the key times in stored order, unsorted, so that tests can compare where the reader
// placed each key.
std::vector<float> Times(const CBoneTimeLine& track)
{
    std::vector<float> times;
    for (const auto& key : track.KeyFrames)
        times.push_back(key.Time);
    return times;
}

// One complete key: its time and the three transform lines, with identity rotation and unit scale.
// The x translation serves as a label that tells keys of equal time apart once they have been
// placed.
std::string Key(float time, float x)
{
    return "t " + std::to_string(time) + "\ntrans " + std::to_string(x) + " 0 0\nrot 0 0 0 1\nscale 1 1 1\n";
}

} // namespace

// The first key keeps its place whatever follows. 0.25 goes behind it, 1.0 goes last, and the
// second 0.5 goes between those two, giving 0.5, 0.25, 0.5, 1.0 with labels 1, 2, 4, 3.
TEST(AsciiSkeletalAnimationReader, KeysFollowTheAddRuleAnEqualTimeBeforeTheEarlierKey)
{
    CTempWorkingFolder folder;
    auto set = ReadAnimation(folder, "skeleton 1\nbone 0 \"root\"\nsequence \"walk\"\ntrack 0 4\n" + Key(0.5f, 1) +
                                         Key(0.25f, 2) + Key(1.0f, 3) + Key(0.5f, 4));
    ASSERT_TRUE(set.Get());
    EXPECT_STREQ(set->GetResourceName().c_str(), "anim/test.ana");
    CAnimationSequence* walk = set->FindSequence(Named("walk"));
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->GetNumTracks(), 1);
    const CBoneTimeLine& track = walk->GetAnimationTrack(0);
    // The first key stays first; the second, earlier, went after it, before the later ones.
    EXPECT_EQ(Times(track), (std::vector<float>{0.5f, 0.25f, 0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(track.KeyFrames[0].Value.Translation.X, 1.0f);
    EXPECT_FLOAT_EQ(track.KeyFrames[2].Value.Translation.X, 4.0f);
    // The end is the greatest time, not the time of the key read last, which was 0.5.
    EXPECT_FLOAT_EQ(track.EndTime, 1.0f);
    EXPECT_FLOAT_EQ(walk->GetTotalLength(), 1.0f);
    // The text names bones, not tracks; a track takes the name of the bone with its index.
    EXPECT_EQ(walk->GetTrackName(0), Named("root"));
}

// A sequence gets its tracks from the skeleton known when it is read. "early" precedes any
// skeleton and has 0 in spite of "tracks 3"; "late" follows a skeleton of 2 and has 2 in spite of
// "tracks 7".
TEST(AsciiSkeletalAnimationReader, TracksCountTheLastSkeletonNotTheTracksLine)
{
    CTempWorkingFolder folder;
    auto set = ReadAnimation(folder, "sequence \"early\"\ntracks 3\n"
                                     "skeleton 2\nbone 0 \"a\"\nbone 1 \"b\"\n"
                                     "sequence \"late\"\ntracks 7\n");
    ASSERT_TRUE(set.Get());
    ASSERT_EQ(set->GetNumSequences(), 2u);
    EXPECT_EQ(set->FindSequence(Named("early"))->GetNumTracks(), 0);
    EXPECT_EQ(set->FindSequence(Named("late"))->GetNumTracks(), 2);

    // No more tracks than "bone" lines could name, whatever the count says.
    auto huge = ReadAnimation(folder, "skeleton 1000000\nbone 0 \"a\"\nsequence \"s1\"\nsequence \"s2\"\n");
    ASSERT_EQ(huge->GetNumSequences(), 2u);
    EXPECT_EQ(huge->GetSequence(1)->GetNumTracks(), 1);
}

// A sequence line costs the same whatever the skeleton: tracks take memory per "track" line, and writing the set
// back writes those tracks only.
TEST(AsciiSkeletalAnimationReader, ASequenceOfALargeSkeletonTakesMemoryOnlyForItsTrackLines)
{
    CTempWorkingFolder folder;
    const int bones = 1000, sequences = 1000;
    std::string text = "skeleton " + std::to_string(bones) + "\n";
    for (int i = 0; i < bones; ++i)
        text += "bone " + std::to_string(i) + " \"b" + std::to_string(i) + "\"\n";
    for (int i = 0; i < sequences; ++i)
        text += "sequence \"s" + std::to_string(i) + "\"\n";
    // Coming after all the sequence lines, this track belongs to the last one, s999.
    text += "track 999 1\n" + Key(0.5f, 1);
    // The 6 are the skeleton line, the track line and the four lines of its key, so the text has
    // 2006 lines.
    const size_t lines = bones + sequences + 6;
    // Counted after the text is built, so that the strings made above do not enter the result.
    const size_t before = AllocationCounter::Count();
    auto set = ReadAnimation(folder, text);
    const size_t taken = AllocationCounter::Count() - before;
    ASSERT_TRUE(set.Get());
    ASSERT_EQ(set->GetNumSequences(), static_cast<unsigned int>(sequences));
    // A track per bone for every sequence would be a million blocks.
    EXPECT_LT(taken, 40 * lines);
    CAnimationSequence* last = set->FindSequence(Named("s999"));
    ASSERT_NE(last, nullptr);
    // The number of tracks is still the full 1000; what was really made is the single track that
    // has a line.
    EXPECT_EQ(last->GetNumTracks(), bones);
    EXPECT_EQ(last->GetMadeTracks().size(), 1u);
    EXPECT_EQ(last->GetTrackName(999), Named("b999"));
    // A track without a line can be asked for all the same and simply has no keys.
    EXPECT_TRUE(last->GetAnimationTrack(3).KeyFrames.empty());
    EXPECT_EQ(set->FindSequence(Named("s0"))->GetMadeTracks().size(), 0u);

    ASSERT_TRUE(set->WriteToFile(CFile("resources/anim/out.ana")));
    // The input is about 32 KB. A track line for each bone of each sequence would be a million
    // lines, far past twice that size.
    EXPECT_LT(CTempWorkingFolder::ReadFile(folder.Path() + "/resources/anim/out.ana").size(), 2 * text.size());
    CSmartPointer<CResourceObject> read(ReadCapturing(CFileReader_AsciiSkeletalAnimation(), "resources/anim/out.ana"));
    auto* back = dynamic_cast<CResourceObject_AnimationSet*>(read.Get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FindSequence(Named("s999"))->GetAnimationTrack(999).KeyFrames.size(), 1u);
}

// Keys are sorted as a block: reverse order, equal times within and across blocks of the same track, and a time that
// is not a number.
// Keys land as the time line's add rule puts them one by one: the first key stays first, of equal times the later
// read goes first, and a note read at 0 goes after the "begin" already there.
TEST(AsciiSkeletalAnimationReader, KeysTakeTheAddRulesPlacesTheFirstKeyStayingFirst)
{
    CTempWorkingFolder folder;
    std::string text = "skeleton 1\nbone 0 \"root\"\nsequence \"s\"\ntrack 0 6\n";
    // The block holds six keys, counting the one with time "nan", which must leave no trace: its
    // label 9 is missing from the order below.
    text += Key(3, 1) + Key(2, 2) + Key(2, 3) + Key(1, 4) + "t nan\ntrans 9 0 0\nrot 0 0 0 1\nscale 1 1 1\n" + Key(0, 5);
    // A second block for the same track adds to the first. Its key at 2 meets two older keys of
    // that time and goes before both.
    text += "track 0 2\n" + Key(2, 6) + Key(4, 7);
    // The notes come in reverse order and end up as b before c, with a behind "begin", which as
    // the first note keeps its place.
    text += "notes 3\nnote 2 \"c\"\nnote 1 \"b\"\nnote 0 \"a\"\n";
    auto set = ReadAnimation(folder, text);
    ASSERT_TRUE(set.Get());
    const CAnimationSequence* s = set->FindSequence(Named("s"));
    const CBoneTimeLine& track = s->GetAnimationTrack(0);
    EXPECT_EQ(Times(track), (std::vector<float>{3, 0, 1, 2, 2, 2, 4}));
    std::vector<float> order;
    for (const auto& key : track.KeyFrames)
        order.push_back(key.Value.Translation.X);
    // Label 1, at time 3, came first and stays first. Labels 5 and 4 follow at times 0 and 1, then
    // 6, 3 and 2 at time 2 with the latest read in front, then 7 at time 4.
    EXPECT_EQ(order, (std::vector<float>{1, 5, 4, 6, 3, 2, 7}));
    EXPECT_FLOAT_EQ(track.EndTime, 4.0f);
    std::vector<std::string> notes;
    for (const auto& note : s->GetNotes().KeyFrames)
        notes.push_back(note.Value.GetString().c_str());
    EXPECT_EQ(notes, (std::vector<std::string>{"begin", "a", "b", "c"}));
}

// Each "t" line is followed by three transform lines in any order, and blank lines between them do
// not matter. Where a line of another kind stands among the three, the track ends without that
// key: "t 3" arrives where the third line of "t 2" is due, so keys 2 and 3 are both lost.
TEST(AsciiSkeletalAnimationReader, TransformLinesComeInAnyOrderAndAMissingOneEndsTheTrack)
{
    CTempWorkingFolder folder;
    auto set = ReadAnimation(folder, "skeleton 1\nbone 0 \"root\"\nsequence \"s\"\ntrack 0 3\n"
                                     "t 0\n\nscale 2 2 2\n\nrot 0.5 0 0 0.5\ntrans 1 2 3\n"
                                     "t 1\nrot 0 0 0\ntrans 0 0 0\ntrans 4 5 6\n" // keeps the scale; Euler rotation
                                     "t 2\ntrans 7 8 9\nrot 0 0 0 1\n"    // no scale line
                                     "t 3\ntrans 0 0 0\nrot 0 0 0 1\nscale 1 1 1\n");
    ASSERT_TRUE(set.Get());
    const CBoneTimeLine& track = set->FindSequence(Named("s"))->GetAnimationTrack(0);
    ASSERT_EQ(Times(track), (std::vector<float>{0.0f, 1.0f}));
    const C3DTransRotScale& first = track.KeyFrames[0].Value;
    EXPECT_FLOAT_EQ(first.Scale.Y, 2.0f);
    // The ascii mesh reader, in contrast, normalises the rotations it reads.
    EXPECT_FLOAT_EQ(first.Rotation.X, 0.5f); // as written, not normalised
    EXPECT_FLOAT_EQ(first.Rotation.W, 0.5f);
    EXPECT_FLOAT_EQ(first.Translation.Z, 3.0f);
    const C3DTransRotScale& second = track.KeyFrames[1].Value;
    // The second key has no scale line, so it carries on the 2 of the key before it.
    EXPECT_FLOAT_EQ(second.Scale.X, 2.0f);
    // Two "trans" lines were given and the later one counts.
    EXPECT_FLOAT_EQ(second.Translation.X, 4.0f);
    // A "rot" line with three numbers holds angles; all zero give the identity, whose W is 1. The
    // small tolerance allows for the conversion.
    EXPECT_NEAR(second.Rotation.W, 1.0f, 1e-6f);
}

// Three "rot" lines make up the three lines a key needs, so the key is complete although two parts
// were not given. With no earlier key to carry on from, translation starts at 0 and scale at 1.
TEST(AsciiSkeletalAnimationReader, AFirstKeyWithoutTranslationOrScaleStartsAtZeroAndOne)
{
    CTempWorkingFolder folder;
    auto set = ReadAnimation(folder, "skeleton 1\nbone 0 \"root\"\nsequence \"s\"\ntrack 0 1\n"
                                     "t 0\nrot 0 0 0 1\nrot 0 0 0 1\nrot 0 0 0 1\n");
    const C3DTransRotScale& key = set->FindSequence(Named("s"))->GetAnimationTrack(0).KeyFrames.at(0).Value;
    EXPECT_FLOAT_EQ(key.Translation.X, 0.0f);
    EXPECT_FLOAT_EQ(key.Scale.X, 1.0f);
    EXPECT_FLOAT_EQ(key.Scale.Z, 1.0f);
}

// The second "run" has its own keys, labelled 7, and a note. None of them may reach the first
// sequence, which keeps its one key labelled 1; reading goes on to the end without an error.
TEST(AsciiSkeletalAnimationReader, ADuplicateSequenceIsLoggedAndItsTracksDropped)
{
    CTempWorkingFolder folder;
    std::string log;
    auto set = ReadAnimation(folder,
                             "skeleton 1\nbone 0 \"root\"\nsequence \"run\"\ntrack 0 1\n" + Key(1, 1) +
                                 "sequence \"run\"\ntrack 0 2\n" + Key(1, 7) + Key(2, 7) + "notes 1\nnote 0.5 \"x\"\n",
                             &log);
    ASSERT_TRUE(set.Get());
    EXPECT_NE(log.find("CResourceObject_AnimationSet : Can't add duplicate sequence 'run' to animset"),
              std::string::npos);
    ASSERT_EQ(set->GetNumSequences(), 1u);
    CAnimationSequence* run = set->GetSequence(0);
    EXPECT_EQ(run->GetAnimationTrack(0).KeyFrames.size(), 1u);
    EXPECT_FLOAT_EQ(run->GetAnimationTrack(0).KeyFrames[0].Value.Translation.X, 1.0f);
    EXPECT_EQ(run->GetNotes().KeyFrames.size(), 1u); // only its own "begin"
}

// Three bones allow the indices 0 to 2. "bone 3" lies outside and ends the names, so the valid
// line for bone 1 after it is no longer used and tracks 1 and 2 stay unnamed.
TEST(AsciiSkeletalAnimationReader, BoneNamesEndAtAnIndexOutsideTheSkeleton)
{
    CTempWorkingFolder folder;
    auto set = ReadAnimation(folder, "skeleton 3\nbone 0 \"a\"\nnot a bone\nbone 1\nbone 3 \"d\"\nbone 1 \"b\"\n"
                                     "sequence \"s\"\ntrack 0 0\ntrack 1 0\ntrack 2 0\n");
    CAnimationSequence* s = set->FindSequence(Named("s"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetTrackName(0), Named("a"));
    EXPECT_EQ(s->GetTrackName(1), CIndexedString::EmptyString);
    EXPECT_EQ(s->GetTrackName(2), CIndexedString::EmptyString);
}

TEST(AsciiSkeletalAnimationReader, HostileNumbersAndOrderStayInsideTheLists)
{
    // A text and the number of sequences that must survive reading it.
    struct Case
    {
        const char* Text;
        unsigned int Sequences;
    };
    const Case cases[] = {
        {"track 0 1\nsequence \"never\"\n", 0},                      // a track before any sequence stops reading
        {"notes 1\nsequence \"never\"\n", 0},
        // The bone count is cut to the "bone" lines left; bone 5000 is past that and ends the names.
        {"skeleton 2000000000\nbone 0 \"a\"\nbone 5000 \"b\"\nsequence \"s\"\ntrack 1999999999 5\n", 1},
        {"skeleton -4\nsequence \"s\"\ntrack -1 3\ntrack 0 -3\n", 1},
        {"skeleton 1\nbone 0 \"a\"\nsequence \"s\"\ntrack 5 1\nt 0\ntrack 0 99999999\nt 1\n", 1},
        {"skeleton 1\nbone 0 \"a\"\nsequence \"s\"\nnotes 99999999\nnote 1 \"a\"\nnote x\n", 1},
        {"skeleton 1\nbone -1 \"a\"\nsequence \"s\"\ntrack 0 1\nt", 1},
        {"skeleton 1\n#bone 0 \"a\"\nbone 0 \"a\"\r\nsequence \"s\"\r\ntrack 0 1\r\nt 0\r\ntrans 1", 1},
    };
    for (const Case& c : cases)
    {
        CTempWorkingFolder folder;
        auto set = ReadAnimation(folder, c.Text);
        // Even a text whose first line stops the reader gives a set, though an empty one.
        ASSERT_TRUE(set.Get()) << c.Text;
        EXPECT_EQ(set->GetNumSequences(), c.Sequences) << c.Text;
    }
    CFileReader_AsciiSkeletalAnimation reader;
    CTempWorkingFolder folder;
    // Null is kept for a file that cannot be read at all, so callers can tell that apart from an
    // empty set.
    EXPECT_EQ(reader.ReadFile(CFile("resources/anim/missing.ana")), nullptr);
}

TEST(AsciiSkeletalAnimationWriter, WritesTheLayoutAndReadsBackWithoutBeginNotes)
{
    CTempWorkingFolder folder;
    CResourceObject_AnimationSet set(CString("anim/out.ana"));
    CSmartPointer<CAnimationSequence> walk(new CAnimationSequence());
    walk->SetSequenceName(Named("writerwalk"));
    // Track 0 is named but gets no keys, so the writer has to put out "track 0 0" for it.
    walk->SetNumTracks(2);
    walk->SetTrackName(0, Named("hip"));
    // A name with a number is written as one text, "leg_2", and comes back as a plain name of that
    // spelling.
    walk->SetTrackName(1, CIndexedString(CString("leg"), 2));
    CAnimationKeyFrame<C3DTransRotScale> key;
    key.Time = 0.5f;
    key.Value.Translation = C3DVector(1, 2, 3);
    key.Value.Rotation = CQuaternion(0, 0.6f, 0, 0.8f);
    // The key is pushed straight into the list, so the track's end has to be set by hand on the
    // next line to agree with it.
    walk->GetAnimationTrack(1).KeyFrames.push_back(key);
    walk->GetAnimationTrack(1).EndTime = 0.5f;
    CNonInterpolatedAnimationKeyFrame<CIndexedString> note;
    note.Time = 0.25f;
    note.Value = Named("step");
    walk->GetNotes().KeyFrames.push_back(note);
    note.Time = 0.75f;
    note.Value = Named(std::string(150, 'n').c_str()); // longer than any fixed line buffer
    walk->GetNotes().KeyFrames.push_back(note);
    // Called after the tracks and notes have been changed directly, and before the sequence goes
    // into the set.
    walk->NotifyAnimDataChanged();
    set.AddSequence(*walk);
    // A sequence without tracks or notes: both counts must still be written, as "tracks 0" and
    // "notes 0".
    CSmartPointer<CAnimationSequence> idle(new CAnimationSequence());
    idle->SetSequenceName(Named("writeridle"));
    set.AddSequence(*idle);

    ASSERT_TRUE(set.WriteToFile(CFile("resources/anim/out.ana")));
    const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(folder.Path() + "/resources/anim/out.ana");
    const std::string text(bytes.begin(), bytes.end());
    // writerwalk is interned first, so it comes first in the set's order.
    const std::string expected = "# ascii skeletal animation file exported by QELFramework\n"
                                 "\nskeleton 2\nbone 0 \"hip\"\nbone 1 \"leg_2\"\n"
                                 "\nsequence \"writerwalk\"\n\ntracks 2\n"
                                 "\ntrack 0 0\n"
                                 "\ntrack 1 1\nt 0.500000\ntrans 1.000000 2.000000 3.000000\n"
                                 "rot 0.000000 0.600000 0.000000 0.800000\nscale 1.000000 1.000000 1.000000\n\n"
                                 "\nnotes 2\nnote 0.250000 \"step\"\nnote 0.750000 \"" +
                                 std::string(150, 'n') + "\"\n" +
                                 "\nsequence \"writeridle\"\n\ntracks 0\n\nnotes 0\n";
    // The whole text is compared, so any change to spacing, blank lines or the six decimals of the
    // writer fails here.
    EXPECT_EQ(text, expected);

    CFileReader_AsciiSkeletalAnimation reader;
    CSmartPointer<CResourceObject> read(reader.ReadFile(CFile("resources/anim/out.ana")));
    auto* back = dynamic_cast<CResourceObject_AnimationSet*>(read.Get());
    ASSERT_NE(back, nullptr);
    CAnimationSequence* walkBack = back->FindSequence(Named("writerwalk"));
    ASSERT_NE(walkBack, nullptr);
    // Two notes were written and three come back, because the reader puts a "begin" note in front
    // of those in the file.
    ASSERT_EQ(walkBack->GetNotes().KeyFrames.size(), 3u);
    EXPECT_EQ(walkBack->GetNotes().KeyFrames[0].Value, Named("begin"));
    EXPECT_EQ(walkBack->GetNotes().KeyFrames[1].Value, Named("step"));
    EXPECT_EQ(walkBack->GetTrackName(1), Named("leg_2"));
    const auto& keyBack = walkBack->GetAnimationTrack(1).KeyFrames.at(0);
    EXPECT_FLOAT_EQ(keyBack.Value.Rotation.Y, 0.6f);
    // The key has values that differ in each axis, so swapped or dropped components would be
    // noticed.
    EXPECT_FLOAT_EQ(keyBack.Value.Translation.Z, 3.0f);

    // With a plain file where the folder should be, the output cannot be created and the writer
    // must return false.
    folder.WriteFile("blocked", "a file, not a folder");
    EXPECT_FALSE(set.WriteToFile(CFile("blocked/out.ana")));
}

// Two reads at once must not share any line or token state.
TEST(ThreadAsciiSkeletalAnimationReader, ConcurrentReadsKeepTheirOwnLines)
{
    CTempWorkingFolder folder;
    // The two files have the same shape but differ in sequence name and key label, so a line taken
    // from the wrong file can be recognised.
    std::string first = "skeleton 1\nbone 0 \"a\"\nsequence \"one\"\ntrack 0 200\n";
    std::string second = "skeleton 1\nbone 0 \"b\"\nsequence \"two\"\ntrack 0 200\n";
    for (int i = 0; i < 200; ++i)
    {
        // The times rise from 0 to 199, so each key belongs at the end of its track.
        first += Key(static_cast<float>(i), 1);
        second += Key(static_cast<float>(i), 2);
    }
    folder.WriteFile("resources/anim/one.ana", first);
    folder.WriteFile("resources/anim/two.ana", second);
    std::atomic<int> good{0};
    // Runs on both threads with a reader of its own. Results are added to the atomic counter
    // instead of being asserted here, which leaves the one check to the main thread.
    auto read = [&good](const char* path, const char* name, float x) {
        CFileReader_AsciiSkeletalAnimation reader;
        for (int round = 0; round < 5; ++round)
        {
            CSmartPointer<CResourceObject> resource(reader.ReadFile(CFile(path)));
            auto* set = static_cast<CResourceObject_AnimationSet*>(resource.Get());
            CAnimationSequence* sequence = set ? set->FindSequence(Named(name)) : nullptr;
            // A missing set, a missing sequence or a wrong track count skips the round, so it is
            // not counted as good.
            if (!sequence || sequence->GetNumTracks() != 1)
                continue;
            const CBoneTimeLine& track = sequence->GetAnimationTrack(0);
            bool same = track.KeyFrames.size() == 200;
            // One key with the label of the other file is enough to spoil the round.
            for (const auto& key : track.KeyFrames)
                same = same && key.Value.Translation.X == x;
            good += same;
        }
    };
    std::thread a(read, "resources/anim/one.ana", "one", 1.0f);
    std::thread b(read, "resources/anim/two.ana", "two", 2.0f);
    // The threads refer to good and to files in folder, both local to this test, so they are
    // joined before either is destroyed.
    a.join();
    b.join();
    // Two threads of five rounds each, all of which must have read their own 200 keys.
    EXPECT_EQ(good.load(), 10);
}
