// 2D animation sets and the set stack: base names, duplicates, variations and the search from the top.

#include "framework/graphics/2DAnimation/2DAnimationSetStack.h"
#include "framework/graphics/2DAnimation/ResourceObject_2DAnimationSet.h"
#include "support/StdoutCapture.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Several sequences in these tests share a sequence name, so each object gets a unique name of its
// own. Sets look sequences up by the sequence name, not by the object name.
CSmartPointer<C2DAnimationSequence> MakeSequence(const char* name)
{
    CSmartPointer<C2DAnimationSequence> sequence(new C2DAnimationSequence(Class_CObjectBase.GetUniqueObjectName()));
    sequence->SetSequenceName(Named(name));
    return sequence;
}
} // namespace

TEST(SpriteAnimationSet, BaseNamesDropTrailingDigits)
{
    struct Case
    {
        const char* Name;
        const char* Base;
    };
    // Only digits at the very end are dropped: "jump_3" keeps its underscore, and "007", being all
    // digits, leaves nothing.
    for (const Case& c : {Case{"walk12", "walk"}, Case{"jump_3", "jump_"}, Case{"idle", "idle"}, Case{"007", ""},
                          Case{"", ""}})
    {
        const CIndexedString base = CResourceObject_2DAnimationSet::GetSequenceBaseName(Named(c.Name));
        EXPECT_EQ(base, *c.Base ? Named(c.Base) : CIndexedString::EmptyString) << c.Name;
    }
}

TEST(SpriteAnimationSet, ADuplicateNameIsLoggedAndTheFirstKept)
{
    CSmartPointer<CResourceObject_2DAnimationSet> set(new CResourceObject_2DAnimationSet(CString("walker")));
    CSmartPointer<C2DAnimationSequence> first = MakeSequence("walk");
    CSmartPointer<C2DAnimationSequence> second = MakeSequence("walk");
    set->AddSequence(*first);
    // The add returns nothing to check, so the refusal is seen in the captured log and in the
    // unchanged count below.
    const std::string log = CaptureStdoutOf([&] { set->AddSequence(*second); });
    EXPECT_NE(log.find("CResourceObject_2DAnimationSet : Can't add duplicate sequence 'walk' to animset"),
              std::string::npos)
        << log;
    EXPECT_EQ(set->FindSequence(Named("walk")), first.Get());
    EXPECT_EQ(set->GetNumSequences(), 1u);
    // An index past the last sequence gives null.
    EXPECT_EQ(set->GetSequence(1), nullptr);
    std::vector<CString> lines;
    set->GetDebugText(lines);
    ASSERT_FALSE(lines.empty());
    // The blank after the number belongs to the text.
    EXPECT_EQ(lines.back(), CString("Sequences: 1 "));
}

TEST(SpriteAnimationSet, VariationsCountInNameOrderAndARemovedLastVariationLeavesNone)
{
    CSmartPointer<CResourceObject_2DAnimationSet> set(new CResourceObject_2DAnimationSet(CString("runner")));
    CSmartPointer<C2DAnimationSequence> run1 = MakeSequence("run1");
    CSmartPointer<C2DAnimationSequence> run2 = MakeSequence("run2");
    CSmartPointer<C2DAnimationSequence> jump = MakeSequence("jump");
    set->AddSequence(*run1);
    set->AddSequence(*run2);
    set->AddSequence(*jump);
    // The old entry has to go: GetSequenceNames replaces what the vector holds, so the size is 3
    // and not 4.
    std::vector<CIndexedString> names{Named("stale")};
    set->GetSequenceNames(names);
    ASSERT_EQ(names.size(), 3u);
    // GetSequence and GetSequenceNames go through the set in the same order, so an index from one
    // fits the other.
    EXPECT_EQ(set->GetSequence(0)->GetSequenceName(), names[0]);

    // n = 3 over two variations is the second in CIndexedString order.
    const CIndexedString second = Named("run1") < Named("run2") ? Named("run2") : Named("run1");
    EXPECT_EQ(set->FindSequenceVariation(Named("run"), 3)->GetSequenceName(), second);
    // An unknown base name has no variations to take the number modulo of, and gives null.
    EXPECT_EQ(set->FindSequenceVariation(Named("walk"), 0), nullptr);

    // The random pick draws rand() mod 1001.
    std::srand(7);
    const unsigned int draw = static_cast<unsigned int>(std::rand() % 1001);
    std::srand(7);
    EXPECT_EQ(set->FindRandomSequenceVariation(Named("run")), set->FindSequenceVariation(Named("run"), draw));

    // jump is the only variation of its base name. Once it is gone the base must answer null too,
    // for a numbered and for a random pick.
    set->RemoveSequence(*jump);
    EXPECT_EQ(set->FindSequence(Named("jump")), nullptr);
    EXPECT_EQ(set->FindSequenceVariation(Named("jump"), 0), nullptr);
    EXPECT_EQ(set->FindRandomSequenceVariation(Named("jump")), nullptr);
    EXPECT_EQ(set->GetNumSequences(), 2u);
}

TEST(SpriteAnimationSetStack, AnswersFromTheTopAndRemovesOneEntryAtATime)
{
    CSmartPointer<CResourceObject_2DAnimationSet> bottom(new CResourceObject_2DAnimationSet(CString("bottom")));
    CSmartPointer<CResourceObject_2DAnimationSet> top(new CResourceObject_2DAnimationSet(CString("top")));
    CSmartPointer<C2DAnimationSequence> lowIdle = MakeSequence("idle");
    CSmartPointer<C2DAnimationSequence> highIdle = MakeSequence("idle");
    CSmartPointer<C2DAnimationSequence> walk = MakeSequence("walk3");
    bottom->AddSequence(*lowIdle);
    bottom->AddSequence(*walk);
    top->AddSequence(*highIdle);

    C2DAnimationSetStack stack;
    // An empty stack answers null.
    EXPECT_EQ(stack.FindSequence(CString("idle")), nullptr);
    stack.AddAnimationSet(*bottom);
    stack.AddAnimationSet(*top);
    EXPECT_EQ(stack.FindSequence(CString("idle")), highIdle.Get());
    EXPECT_EQ(stack.FindSequence(CString("walk3")), walk.Get());
    // The top set has no walk, so the search goes on to the set below. walk3 is the one variation
    // there, so the random pick is certain.
    EXPECT_EQ(stack.FindSequenceVariation(CString("walk")), walk.Get());
    EXPECT_EQ(stack.FindSequence(CString("jump")), nullptr);

    // The stack itself takes a set twice; one removal leaves one entry.
    stack.AddAnimationSet(*bottom);
    EXPECT_EQ(stack.FindSequence(CString("idle")), lowIdle.Get());
    stack.RemoveAnimationSet(*bottom);
    EXPECT_EQ(stack.GetNumAnimationSets(), 2u);
    EXPECT_TRUE(stack.ContainsAnimationSet(*bottom));
    // That the top set's idle answers again shows which entry went: the upper one of the two. Had
    // the lower one gone, bottom would still be on top and its idle would be found.
    EXPECT_EQ(stack.FindSequence(CString("idle")), highIdle.Get());
}
