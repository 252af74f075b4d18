// The skeletal animation set (names, base names, variations, duplicates) and the stack of sets a tree searches.

#include "framework/graphics/Animation/AnimationSetStack.h"
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"

#include "support/StdoutCapture.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// A set holding new sequences of those names, alive as long as the set.
CSmartPointer<CResourceObject_AnimationSet> MakeSet(const char* resource, std::initializer_list<const char*> names)
{
    // The set is held by a smart pointer before the first sequence goes in, and each new sequence
    // is passed on by reference with no holder of its own here. The set's reference is then what
    // keeps a sequence alive, so the names in one list should be distinct: a second sequence of
    // the same name would be refused.
    CSmartPointer<CResourceObject_AnimationSet> set(new CResourceObject_AnimationSet(CString(resource)));
    for (const char* name : names)
        set->AddSequence(*new CAnimationSequence(CString(name), 1));
    return set;
}
} // namespace

// Three adds give one entry and two messages: b is refused because its name is taken, and a is
// refused when it comes a second time, although it is the very object already filed. The refusals
// are ordinary output, so CountReports stays at 0, unlike the track read at the end, which does
// make a report.
TEST(AnimationSet, FilesSequencesByNameAndRefusesDuplicates)
{
    CResourceObject_AnimationSet set(CString("s"));
    // Both sequences have their own smart pointers because the set does not keep b, and a is still
    // read after the adds.
    CSmartPointer<CAnimationSequence> a(new CAnimationSequence()), b(new CAnimationSequence());
    a->SetSequenceName(Named("attack1"));
    b->SetSequenceName(Named("attack1"));
    std::string log = CaptureStdoutOf([&] {
        set.AddSequence(*a);
        set.AddSequence(*b);
        set.AddSequence(*a);
    });
    EXPECT_EQ(CountReports(log), 0u);
    EXPECT_EQ(CountOccurrences(log, "CResourceObject_AnimationSet : Can't add duplicate sequence 'attack1' to animset"),
              2u);
    EXPECT_EQ(set.GetNumSequences(), 1u);
    // The pointer is compared, not the name: the first sequence stays, and a later one of the same
    // name does not replace it.
    EXPECT_EQ(set.GetSequence(0), a.Get());
    // With one sequence, index 1 is just past the end and answers null.
    EXPECT_EQ(set.GetSequence(1), nullptr);
    // Only the digits at the very end are cut: "walk_2" keeps its underscore, "a1b2" keeps the
    // inner 1, and "12" has nothing left.
    EXPECT_EQ(CResourceObject_AnimationSet::GetSequenceBaseName(Named("walk_2")), Named("walk_"));
    EXPECT_EQ(CResourceObject_AnimationSet::GetSequenceBaseName(Named("a1b2")), Named("a1b"));
    EXPECT_EQ(CResourceObject_AnimationSet::GetSequenceBaseName(Named("12")), CIndexedString::EmptyString);

    EXPECT_EQ(a->GetNotes().KeyFrames.size(), 1u);
    // No track count was ever set on a. Asking for track 0 still yields a track that can be read,
    // with no key frames, and makes exactly one report.
    const std::string warned = CaptureStdoutOf([&] { EXPECT_TRUE(a->GetAnimationTrack(0).KeyFrames.empty()); });
    EXPECT_EQ(CountReports(warned), 1u);
}

TEST(AnimationSequence, TracksAreReplacedWholeAndTheLengthIsTheLatestTrackEnd)
{
    CAnimationSequence sequence;
    // A new sequence starts with a single note, named "begin"; at(0) would throw if the list were
    // empty.
    EXPECT_EQ(sequence.GetNotes().KeyFrames.at(0).Value, Named("begin"));
    sequence.SetNumTracks(2);
    sequence.GetAnimationTrack(0).EndTime = 1.5f;
    sequence.GetAnimationTrack(1).EndTime = 2.0f;
    sequence.SetTrackName(1, Named("arm"));
    // Track 7 does not exist among two tracks: the name is dropped without growing the tracks, and
    // reading it back gives the empty string.
    sequence.SetTrackName(7, Named("nowhere"));
    // The end times are written straight into the tracks, so the sequence has to be told before
    // its total length is asked for. The result is the later of 1.5 and 2.0.
    sequence.NotifyAnimDataChanged();
    EXPECT_FLOAT_EQ(sequence.GetTotalLength(), 2.0f);
    EXPECT_EQ(sequence.GetTrackName(1), Named("arm"));
    EXPECT_EQ(sequence.GetTrackName(7), CIndexedString::EmptyString);
    // Going from two tracks to one does not keep the old track 0: its end time of 1.5 is gone too,
    // so the recalculated length is 0.
    sequence.SetNumTracks(1);
    EXPECT_EQ(sequence.GetTrackName(0), CIndexedString::EmptyString);
    EXPECT_FLOAT_EQ(sequence.CalcTotalLength(), 0.0f);
}

TEST(AnimationSet, AVariationIsTheNthOfItsBaseNameInNameOrderAndASequenceIsItsOwnVariation)
{
    // The names are given out of order, so that the order of insertion cannot pass for name order.
    // They form three base names: "attack" with three variations, "idle" with one, and the empty
    // one for "12".
    const auto set = MakeSet("fighter", {"attack1", "idle", "attack3", "attack2", "12"});
    const CIndexedString attack = Named("attack");
    // The expected order is CIndexedString's (string index, then number), whatever the alphabet says.
    std::vector<CIndexedString> attacks = {Named("attack1"), Named("attack2"), Named("attack3")};
    std::sort(attacks.begin(), attacks.end());
    // The number wraps around the count of variations: 4 % 3 = 1 picks the second in name order.
    // The assert comes first because the next line dereferences the result.
    ASSERT_NE(set->FindSequenceVariation(attack, 4), nullptr);
    EXPECT_EQ(set->FindSequenceVariation(attack, 4)->GetSequenceName(), attacks[1]);
    EXPECT_EQ(set->FindSequenceVariation(attack, 0)->GetSequenceName(), attacks[0]);
    // "idle" has no digits, so it is its own base name and its only variation; every n wraps to 0.
    // That also makes the random pick below predictable.
    for (unsigned int n : {0u, 1u, 7u, 1000u})
        EXPECT_EQ(set->FindSequenceVariation(Named("idle"), n)->GetSequenceName(), Named("idle"));
    EXPECT_EQ(set->FindRandomSequenceVariation(Named("idle"))->GetSequenceName(), Named("idle"));
    // An exact search does not fall back to variations: "attack" is only a base name here, not a
    // sequence.
    EXPECT_EQ(set->FindSequence(attack), nullptr);
    EXPECT_EQ(set->FindSequenceVariation(Named("run"), 0), nullptr);
    // Only digits: filed under the empty base name.
    EXPECT_EQ(set->FindSequenceVariation(CIndexedString::EmptyString, 3)->GetSequenceName(), Named("12"));

    // The old entry shows that the output vector is replaced, not appended to; otherwise there
    // would be six names. The empty set below must likewise clear the five left over.
    std::vector<CIndexedString> names = {Named("stale")};
    set->GetSequenceNames(names);
    EXPECT_EQ(names.size(), 5u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    CResourceObject_AnimationSet empty;
    empty.GetSequenceNames(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(empty.GetSequence(0), nullptr);

    std::vector<CString> lines;
    set->GetDebugText(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), CString("Sequences: 5 "));

    // Removed from both maps; the emptied base name answers nothing.
    set->RemoveSequence(*set->FindSequence(Named("idle")));
    EXPECT_EQ(set->FindSequence(Named("idle")), nullptr);
    EXPECT_EQ(set->FindSequenceVariation(Named("idle"), 0), nullptr);
    EXPECT_EQ(set->GetNumSequences(), 4u);
}

TEST(AnimationSetStack, TheTopSetAnswersFirstAndOneRemovalTakesOneEntry)
{
    // Both sets hold "run" but only a holds "walk1", so the answers tell which set was searched.
    const auto a = MakeSet("a", {"run", "walk1"});
    const auto b = MakeSet("b", {"run"});
    CAnimationSetStack stack;
    EXPECT_EQ(stack.FindSequence(CString("run")), nullptr);
    stack.AddAnimationSet(*a);
    stack.AddAnimationSet(*b);
    // b was added last and is on top, so its "run" hides the one in a. A name b lacks is still
    // found further down, in a.
    EXPECT_EQ(stack.FindSequence(CString("run")), b->FindSequence(Named("run")));
    EXPECT_EQ(stack.FindSequence(CString("walk1")), a->FindSequence(Named("walk1")));
    EXPECT_EQ(stack.FindSequenceVariation(CString("walk")), a->FindSequence(Named("walk1")));
    EXPECT_EQ(stack.FindSequenceVariation(CString("jump")), nullptr);

    CResourceObject_AnimationSet absent(CString("absent"));
    // Removing a set that was never added changes nothing; both entries stay.
    stack.RemoveAnimationSet(absent);
    EXPECT_EQ(stack.GetNumAnimationSets(), 2u);
    stack.RemoveAnimationSet(*b);
    EXPECT_FALSE(stack.ContainsAnimationSet(*b));
    EXPECT_EQ(stack.FindSequence(CString("run")), a->FindSequence(Named("run")));

    // Pushed twice, above and below another set: each removal takes the topmost entry only.
    stack.AddAnimationSet(*b);
    // From the bottom the stack is now a, b, a. Index 0 is the bottom, so after one removal a is
    // left at 0 and b at 1, and index 2 answers null.
    stack.AddAnimationSet(*a);
    ASSERT_EQ(stack.GetNumAnimationSets(), 3u);
    stack.RemoveAnimationSet(*a);
    EXPECT_TRUE(stack.ContainsAnimationSet(*a));
    EXPECT_EQ(stack.GetAnimationSet(0), a.Get());
    EXPECT_EQ(stack.GetAnimationSet(1), b.Get());
    EXPECT_EQ(stack.GetAnimationSet(2), nullptr);
    stack.RemoveAnimationSet(*a);
    EXPECT_FALSE(stack.ContainsAnimationSet(*a));

    // The stack keeps its sets alive, and a removal survives taking the last owner.
    CWeakPointer<CResourceObject_AnimationSet> gone(new CResourceObject_AnimationSet(CString("gone")));
    // The weak pointer does not keep the set alive, so the stack is its owner from here on. The
    // removal is given a reference to an object that is destroyed through that same call, and the
    // weak pointer then reads null.
    stack.AddAnimationSet(*gone);
    EXPECT_NE(gone.Get(), nullptr);
    stack.RemoveAnimationSet(*gone);
    EXPECT_EQ(gone.Get(), nullptr);
}
