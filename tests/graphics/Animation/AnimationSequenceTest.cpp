// Skeletal sequences and their time lines: the add rule (one key and a block of keys), sampling with interpolation and
// extrapolation, ranges of notes, and bad track numbers.

#include "framework/graphics/Animation/AnimationSequence.h"

#include "support/StdoutCapture.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
using CBoneKey = CAnimationKeyFrame<C3DTransRotScale>;

CBoneKey Key(float time, float x)
{
    CBoneKey key;
    key.Time = time;
    key.Value.Translation = C3DVector(x, 0.0f, 0.0f);
    return key;
}

std::vector<float> Times(const CBoneTimeLine& line)
{
    std::vector<float> times;
    for (const CBoneKey& key : line.KeyFrames)
        times.push_back(key.Time);
    return times;
}

// The x of each key: which key went where, for keys of equal times.
std::vector<float> Xs(const CBoneTimeLine& line)
{
    std::vector<float> xs;
    for (const CBoneKey& key : line.KeyFrames)
        xs.push_back(key.Value.Translation.X);
    return xs;
}

TEST(AnimationTimeLine, AKeyIsAppendedAfterTheLatestOrPutAfterTheLastEarlierOneTheFirstKeyNeverMoving)
{
    struct Case
    {
        std::vector<float> added;
        std::vector<float> order;
        float endTime;
    };
    const Case cases[] = {
        {{1, 2, 3, 2.5f}, {1, 2, 2.5f, 3}, 3},
        {{1, 2, 0.5f}, {1, 0.5f, 2}, 2},
        // With one key the next earlier one can only go after it; later ones then go before it.
        {{1, 0.5f, 0.7f}, {1, 0.7f, 0.5f}, 1},
        {{0, 0}, {0, 0}, 0},
    };
    for (const Case& c : cases)
    {
        CBoneTimeLine line;
        for (float time : c.added)
            line.AddKeyFrame(Key(time, 0));
        EXPECT_EQ(Times(line), c.order);
        EXPECT_FLOAT_EQ(line.EndTime, c.endTime);
    }
    // Of equal times the later added goes first, but never before the first key.
    CBoneTimeLine line;
    for (float x : {1.0f, 2.0f, 3.0f})
        line.AddKeyFrame(Key(x == 1.0f ? 0.0f : 1.0f, x));
    line.AddKeyFrame(Key(0.0f, 4));
    line.AddKeyFrame(Key(1.0f, 5));
    EXPECT_EQ(Xs(line), (std::vector<float>{1, 4, 5, 3, 2}));
}

// The block must land exactly where the keys one by one would, also once the line is out of time order, and at the
// cost of a sort: a track of many keys in reverse order loads at once.
TEST(AnimationTimeLine, ABlockOfKeysEndsAsTheKeysAddedOneByOne)
{
    std::mt19937 random(103);
    for (int round = 0; round < 400; ++round)
    {
        CBoneTimeLine single, block;
        const int blocks = 1 + static_cast<int>(random() % 3);
        for (int b = 0; b < blocks; ++b)
        {
            std::vector<CBoneKey> keys;
            const int count = static_cast<int>(random() % 12);
            for (int i = 0; i < count; ++i)
            {
                // Few distinct times, so that ties are common; now and then not a number.
                const float time = random() % 23 == 0 ? NAN : static_cast<float>(random() % 6) * 0.5f;
                keys.push_back(Key(time, static_cast<float>(b * 100 + i)));
            }
            for (const CBoneKey& key : keys)
                single.AddKeyFrame(key);
            block.AddKeyFrames(keys.data(), keys.size());
        }
        ASSERT_EQ(Xs(block), Xs(single)) << "round " << round << ", times " << ::testing::PrintToString(Times(single));
        ASSERT_TRUE(block.EndTime == single.EndTime || (std::isnan(block.EndTime) && std::isnan(single.EndTime)));
    }

    std::vector<CBoneKey> reversed;
    const int many = 200000;
    for (int i = many; i > 0; --i)
        reversed.push_back(Key(static_cast<float>(i), static_cast<float>(i)));
    CBoneTimeLine line;
    line.AddKeyFrames(reversed.data(), reversed.size());
    ASSERT_EQ(line.KeyFrames.size(), static_cast<size_t>(many));
    EXPECT_FLOAT_EQ(line.KeyFrames[0].Time, static_cast<float>(many));
    EXPECT_FLOAT_EQ(line.KeyFrames[1].Time, 1.0f);
    EXPECT_FLOAT_EQ(line.KeyFrames.back().Time, static_cast<float>(many - 1));
}

TEST(AnimationSequence, SamplingInterpolatesBetweenKeysAndHoldsTheLastKeyWhole)
{
    CAnimationSequence sequence(CString("walk"), 2);
    for (int i = 0; i < 3; ++i)
        sequence.AddKeyFrame(0, static_cast<float>(i), C3DVector(10.0f * i, 0, 0), C3DVector(1, 1, 1), CQuaternion());
    sequence.AddKeyFrame(1, 0.7f, C3DVector(3, 0, 0), C3DVector(2, 2, 2), CQuaternion());
    EXPECT_FLOAT_EQ(sequence.GetTotalLength(), 2.0f);

    struct Case
    {
        int track;
        float time;
        float x;
        float keyTime;
    };
    for (const Case& c : {Case{0, 0.5f, 5, 0.5f}, Case{0, 2.5f, 20, 2}, Case{0, 1.0f, 10, 1}, Case{1, 0.0f, 3, 0.7f},
                          Case{1, 9.0f, 3, 0.7f}})
    {
        CBoneKey out;
        sequence.GetKeyFrame(c.track, c.time, out);
        EXPECT_FLOAT_EQ(out.Value.Translation.X, c.x) << c.track << " at " << c.time;
        EXPECT_FLOAT_EQ(out.Time, c.keyTime) << c.track << " at " << c.time;
    }

    // Nothing to sample: out stays as it was.
    CBoneKey untouched = Key(-1, -1);
    CAnimationSequence empty(CString("empty"), 1);
    empty.GetKeyFrame(0, 0.5f, untouched);
    sequence.GetKeyFrame(2, 0.5f, untouched);
    EXPECT_FLOAT_EQ(untouched.Time, -1.0f);
    EXPECT_FLOAT_EQ(untouched.Value.Translation.X, -1.0f);
}

TEST(AnimationSequence, BeforeTheFirstKeyTheRotationIsExtrapolatedWhileTranslationAndScaleHold)
{
    CAnimationSequence sequence(CString("turn"), 1);
    const CQuaternion q0(0, 0, 0, 1);
    const CQuaternion q1(0, 0, 0.38268343f, 0.92387953f);
    sequence.AddKeyFrame(0, 0.5f, C3DVector(1, 2, 3), C3DVector(2, 2, 2), q0);
    sequence.AddKeyFrame(0, 1.0f, C3DVector(5, 5, 5), C3DVector(4, 4, 4), q1);
    CBoneKey out;
    sequence.GetKeyFrame(0, 0.25f, out);
    EXPECT_EQ(out.Value.Translation, C3DVector(1, 2, 3));
    EXPECT_EQ(out.Value.Scale, C3DVector(2, 2, 2));
    EXPECT_EQ(out.Value.Rotation, CQuaternion::Slerp(q0, q1, -0.5f));
    // Turned the other way: a negative z.
    EXPECT_LT(out.Value.Rotation.Z, -0.1f);
}

// Two keys at one time (a file may hold them) have no span to divide: the sample stays a number.
TEST(AnimationSequence, KeysAtOneTimeSampleToTheFoundKeyNotToNotANumber)
{
    CAnimationSequence sequence(CString("s"), 1);
    sequence.AddKeyFrame(0, 1.0f, C3DVector(1, 0, 0), C3DVector(1, 1, 1), CQuaternion());
    sequence.AddKeyFrame(0, 1.0f, C3DVector(2, 0, 0), C3DVector(1, 1, 1), CQuaternion(0, 0, 1, 0));
    for (float time : {0.5f, 1.0f})
    {
        CBoneKey out;
        sequence.GetKeyFrame(0, time, out);
        EXPECT_FLOAT_EQ(out.Value.Translation.X, 1.0f);
        EXPECT_FALSE(std::isnan(out.Value.Rotation.W)) << time;
        EXPECT_FLOAT_EQ(out.Value.Rotation.W, 1.0f);
    }
}

TEST(AnimationSequence, NotesInARangeAreThoseFromItsStartToBeforeItsEndNeverTheBeginNote)
{
    CAnimationSequence sequence;
    sequence.AddNote(0.0f, Named("step"));
    sequence.AddNote(0.4f, Named("land"));
    const CNoteTimeLine& notes = sequence.GetNotes();
    ASSERT_EQ(notes.KeyFrames.size(), 3u);
    EXPECT_EQ(notes.KeyFrames[0].Value, Named("begin"));
    EXPECT_EQ(notes.KeyFrames[1].Value, Named("step"));
    EXPECT_FLOAT_EQ(sequence.GetTotalLength(), 0.0f);

    struct Case
    {
        float start, end;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {0.0f, 0.4f, {"step"}}, {0.4f, 1.0f, {"land"}}, {0.0f, 0.0f, {}},
        {0.0f, 9.0f, {"step", "land"}}, {0.5f, 0.1f, {}}, {0.5f, 9.0f, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<const CNonInterpolatedAnimationKeyFrame<CIndexedString>*> found;
        found.push_back(nullptr); // appended to, not replaced
        const size_t count = notes.GetKeyFramesInRange(c.start, c.end, found);
        std::vector<std::string> names;
        for (size_t i = 1; i < found.size(); ++i)
            names.push_back(found[i]->Value.GetString().c_str());
        EXPECT_EQ(names, c.found) << c.start << " to " << c.end;
        EXPECT_EQ(count, c.found.size());
    }
    CNoteTimeLine none;
    size_t first = 7;
    EXPECT_EQ(none.FindKeyFramesInRange(0.0f, 1.0f, first), 0u);
}

TEST(AnimationSequence, ABadTrackNumberIsReportedAndGetsTheSharedEmptyTrackAlwaysEmpty)
{
    CAnimationSequence sequence(CString("s"), 2);
    EXPECT_TRUE(sequence.GetNotes().KeyFrames.empty());
    EXPECT_EQ(sequence.GetSequenceName(), Named("s"));
    std::string log = CaptureStdoutOf([&] {
        CBoneTimeLine& bad = sequence.GetAnimationTrack(2);
        EXPECT_EQ(&bad, &CAnimationSequence::EmptyTrack);
        // A careless caller fills it; the next one still gets it empty.
        bad.AddKeyFrame(Key(3, 3));
        bad.TrackName = Named("spoilt");
        EXPECT_TRUE(sequence.GetAnimationTrack(-1).KeyFrames.empty());
        EXPECT_EQ(CAnimationSequence::EmptyTrack.TrackName, CIndexedString());
        EXPECT_FLOAT_EQ(CAnimationSequence::EmptyTrack.EndTime, 0.0f);
    });
    EXPECT_EQ(CountReports(log), 2u);
    EXPECT_NE(log.find("(track_num<(int)AnimationTracks.size())&&(track_num>=0)"), std::string::npos);

    // The setters and the name ignore bad numbers without a word.
    log = CaptureStdoutOf([&] {
        sequence.AddKeyFrame(5, Key(9, 9));
        sequence.SetTrackName(-1, Named("x"));
        EXPECT_EQ(sequence.GetTrackName(5), CIndexedString::EmptyString);
    });
    EXPECT_EQ(CountReports(log), 0u);
    EXPECT_FLOAT_EQ(sequence.GetTotalLength(), 0.0f);

    sequence.AddKeyFrame(0, Key(1.5f, 0));
    sequence.AddKeyFrame(1, Key(2.0f, 0));
    EXPECT_FLOAT_EQ(sequence.GetTotalLength(), 2.0f);
    sequence.DeleteTracks();
    EXPECT_EQ(sequence.GetNumTracks(), 0);
    EXPECT_FLOAT_EQ(sequence.CalcTotalLength(), 0.0f);
}
} // namespace
