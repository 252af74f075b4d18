// The 2D animation tree: nodes read from XML, sequences bound from its set stack, poses of flip-book frames, one-shot
// sequences through the default nodes, the sequence node's timing and events, and the tree's listeners.

#include "framework/core/Property.h"
#include "framework/graphics/2DAnimation/2DAnimationPose.h"
#include "framework/graphics/2DAnimation/2DAnimationTree.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "graphics/2DAnimation/SpriteTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/IndexedName.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// Writes what it hears as letters: b(egin), e(nd), c(ustom); an optional action runs after each event.
class RecordingListener : public CAnimationSequenceEventListener
{
public:
    void OnAnimationSequenceBegin(CAnimationSequenceBase*) override { Heard("b"); }
    void OnAnimationSequenceEnd(CAnimationSequenceBase*) override { Heard("e"); }
    // The fraction is stored before Heard runs, so the After action can already read it.
    void OnAnimationSequenceCustomEvent(CAnimationSequenceBase*, float fraction) override
    {
        LastFraction = fraction;
        Heard("c");
    }

    std::string Events;
    // Starts outside the range of a fraction, so that a reported 0 can be told from no custom
    // event at all.
    float LastFraction = -1.0f;
    std::function<void()> After;

private:
    // The letter is added before the action runs, so an action can decide by Events which event it
    // is in, as the test that drops the tree at "bc" does.
    void Heard(const char* event)
    {
        Events += event;
        // Calling an empty std::function throws, so listeners without an action have to skip it.
        if (After)
            After();
    }
};

// Gives each test a fresh tree with the nodes of SpriteTreeXml and no animation set. Tests add Set
// or LongSet themselves, so they can also look at the unbound state first.
class SpriteTreeTest : public testing::Test
{
protected:
    SpriteTreeTest()
    {
        Tree = new C2DAnimationTree(Named("Tree"));
        Tree->ReadFromXML(*Parse(SpriteTreeXml()));
        Tree->WireToWorldObject(nullptr);
    }

    // Starts from a new pose each time: BuildPose leaves the fields alone when it has nothing to
    // show, and a reused pose would keep the values of the build before.
    C2DAnimationPose Pose()
    {
        C2DAnimationPose pose;
        Tree->BuildPose(pose);
        return pose;
    }
    // Asks the tree on each call instead of keeping the pointer, so after ClearTree it gives null
    // and not a node that is gone.
    C2DAnimationSource_Sequence* Custom() const { return Tree->GetDefaultSequenceNode(); }
    C2DAnimationSource_BlendList* Blender() const { return Tree->GetDefaultSequenceBlenderNode(); }

    // Four frames of a quarter second each: idle and wave last one second; eight make long last two.
    CSpriteFrames Frames = MakeSpriteFrames("walker", 4, 0.25f);
    CSpriteFrames LongFrames = MakeSpriteFrames("long", 8, 0.25f);
    // Members are initialised in the order they are declared, so Frames has to stay above this
    // line, and LongFrames above LongSet.
    CSmartPointer<CResourceObject_2DAnimationSet> Set = MakeSpriteSet("walker", {"idle", "wave", "wave2"}, Frames);
    CSmartPointer<CResourceObject_2DAnimationSet> LongSet = MakeSpriteSet("longset", {"long"}, LongFrames);
    // As the last member it is destroyed first, so the fixture lets go of the tree while the sets
    // and frames still exist.
    CSmartPointer<C2DAnimationTree> Tree;
};
} // namespace

TEST_F(SpriteTreeTest, ReadsItsNodesAndShowsTheFrameOfTheBoundSequenceAtItsTime)
{
    ASSERT_EQ(Tree->GetNumAnimationsNodes(), 3u);
    ASSERT_NE(Tree->GetAnimationNode(Named("Idle")), nullptr);
    EXPECT_EQ(Tree->GetAnimationNode(Named("Missing")), nullptr);
    ASSERT_NE(Custom(), nullptr);
    ASSERT_NE(Blender(), nullptr);

    // Nothing bound yet: the pose keeps its defaults.
    Tree->Update(0.1f);
    EXPECT_EQ(Pose().FlipbookTexture.Get(), nullptr);
    EXPECT_FLOAT_EQ(Pose().UVMax.X, 0.0f);

    Tree->AddAnimationSet(*Set);
    // The second add of the same set is ignored by the tree, although the set stack on its own
    // would take it twice.
    Tree->AddAnimationSet(*Set);
    EXPECT_EQ(Tree->GetNumAnimationSets(), 1u);
    struct Case
    {
        float Step;
        unsigned int Frame;
    };
    // Looping: 0.6 s is frame 2, 1.1 s wraps to frame 0.
    for (const Case& c : {Case{0.0f, 0}, Case{0.6f, 2}, Case{0.3f, 3}, Case{0.2f, 0}})
    {
        // The steps add up: 0.6 s is 2.4 frames and shows frame 2, 0.9 s is 3.6 and shows frame 3,
        // and 1.1 s less one length is 0.1 s, frame 0 again.
        Tree->Update(c.Step);
        const C2DAnimationPose pose = Pose();
        EXPECT_EQ(pose.Frame, c.Frame);
        ASSERT_NE(pose.FlipbookTexture.Get(), nullptr);
        EXPECT_EQ(pose.FlipbookTexture->GetCurrentPage(), Frames.Pages[c.Frame].Get());
        // The four frames lie side by side, each a quarter of the width: frame 2 spans 0.5 to 0.75
        // in U, and its V range ends at 1.
        EXPECT_FLOAT_EQ(pose.UVMin.X, 0.25f * static_cast<float>(c.Frame));
        EXPECT_FLOAT_EQ(pose.UVMax.X, 0.25f * static_cast<float>(c.Frame + 1));
        EXPECT_FLOAT_EQ(pose.UVMax.Y, 1.0f);
    }

    // Written and read back (as a template duplicates it), the tree has the same nodes, names and speeds.
    CXmlElement written(CString("object"));
    Tree->WriteToXML(written, false);
    CSmartPointer<C2DAnimationTree> copy(new C2DAnimationTree(Named("Copy")));
    copy->ReadFromXML(written);
    ASSERT_EQ(copy->GetNumAnimationsNodes(), 3u);
    EXPECT_NE(copy->GetAnimationNode(Named("CustomSequenceNode")), nullptr);
    auto* idle = dynamic_cast<C2DAnimationSource_Sequence*>(copy->GetAnimationNode(Named("Idle")));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->GetSequenceName(), Named("idle"));
    EXPECT_TRUE(idle->IsPlaying());
    // A node written without a name is read back paused: a copied tree plays no one-shot.
    auto* custom = dynamic_cast<C2DAnimationSource_Sequence*>(copy->GetAnimationNode(Named("CustomSequenceNode")));
    ASSERT_NE(custom, nullptr);
    EXPECT_FALSE(custom->IsPlaying());
}

TEST(SpriteTree, ASequenceNodeNamingASequenceLoopsItAtItsSpeedOnceASetHasItAndTheLastNodeObjectIsTheRoot)
{
    CSpriteFrames frames = MakeSpriteFrames("walking", 4, 0.25f);
    CSmartPointer<CResourceObject_2DAnimationSet> set = MakeSpriteSet("walkset", {"walk"}, frames);
    CSmartPointer<C2DAnimationTree> tree(new C2DAnimationTree(Named("Walker")));
    tree->ReadFromXML(*Parse("<object>"
                             "<object class='C2DAnimationSource_Sequence' name='First'/>"
                             "<object class='C2DAnimationTree' name='NotANode'/><Other/>"
                             "<object class='C2DAnimationSource_Sequence' name='Walk'>"
                             "<SequenceName Name='walk'/><Playback Speed='1.5'/></object></object>"));
    // Walk took the root from First, which is then no longer counted as a node of the tree. The
    // object of another class and the unknown element are passed over.
    auto* walk = dynamic_cast<C2DAnimationSource_Sequence*>(tree->GetRootNode());
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetName(), Named("Walk"));
    EXPECT_EQ(tree->GetNumAnimationsNodes(), 1u);
    EXPECT_FLOAT_EQ(walk->GetSpeed(), 1.5f);
    // A name without a bound sequence is a normal state: the node waits until a set that has the
    // name is added.
    EXPECT_EQ(walk->GetAnimationSequence(), nullptr);

    tree->AddAnimationSet(*set);
    ASSERT_EQ(walk->GetAnimationSequence(), set->FindSequence(Named("walk")));
    // 0.6 s at 1.5 is 0.9 s into the one-second walk; 0.2 s more wraps it to 0.2 s.
    tree->Update(0.6f);
    EXPECT_FLOAT_EQ(walk->GetCurrentTime(), 0.9f);
    tree->Update(0.2f);
    // Taking one length off 1.2 leaves a rounding error, hence the tolerance.
    EXPECT_NEAR(walk->GetCurrentTime(), 0.2f, 1e-5f);
    // Nothing called a play method: a node read with a sequence name starts out playing, while one
    // read without a name is paused.
    EXPECT_TRUE(walk->IsPlaying());

    // Removing the set unbinds the node; its name stays.
    tree->RemoveAnimationSet(*set);
    EXPECT_EQ(walk->GetAnimationSequence(), nullptr);
    EXPECT_EQ(walk->GetSequenceName(), Named("walk"));
}

TEST_F(SpriteTreeTest, ACustomEventTimeComesFromTheOffsetOrTheBlendTimeAndFiresOnlyWithoutLooping)
{
    Tree->AddAnimationSet(*LongSet);
    RecordingListener listener;
    Tree->RegisterAnimationEventListener(listener);
    struct Case
    {
        bool Loop;
        float Blend;
        float Offset;
        float EventTime;
        const char* Events; // over updates of 1.0, 0.8 and 0.3 s
    };
    // The event time is the length of 2 s less the offset, or less the blend time when the offset
    // is negative: 2 - 0.25 is 1.75 and 2 - 0.5 is 1.5. An offset of 0 counts as given and puts
    // the event at the end, 2.0, not at 1.75.
    for (const Case& c : {Case{false, 0.25f, -1.0f, 1.75f, "bce"}, Case{true, 0.25f, -1.0f, 1.75f, "b"},
                          Case{false, 0.25f, 0.5f, 1.5f, "bce"}, Case{false, 0.25f, 0.0f, 2.0f, "bce"}})
    {
        // Also drops whatever the stop at the end of the previous case reported, so the expected
        // text begins with this play.
        listener.Events.clear();
        ASSERT_TRUE(Tree->PlayAnimSequence(CString("long"), c.Loop, c.Blend, c.Offset));
        // The time is worked out for a looping play too, although the event then doesn't fire.
        EXPECT_FLOAT_EQ(Custom()->GetCustomAnimEventTime(), c.EventTime);
        // Input 1 carries the one-shot sequence; input 0 is what the tree shows otherwise.
        EXPECT_EQ(Blender()->GetActiveInput(), 1);
        Tree->Update(1.0f);
        // At 1.8 s the events due at 1.5 and 1.75 have fired, and the one due at 2.0 has not.
        Tree->Update(0.8f);
        // The custom event switches nothing back.
        EXPECT_EQ(Blender()->GetActiveInput(), 1);
        // At 2.1 s the sequence is over. With offset 0 the custom event and the end both fall in
        // this step, in that order.
        Tree->Update(0.3f);
        EXPECT_EQ(listener.Events, c.Events) << c.Loop << " " << c.Offset;
        // Only the end sends the blender back.
        EXPECT_EQ(Blender()->GetActiveInput(), c.Loop ? 1 : 0);
        // The looping case is still playing on input 1 and would not end by itself, so it is
        // stopped before the next case.
        Tree->StopCurrentAnimSequence();
    }
    // The listener is a local and the fixture's tree outlives it, so it has to be taken out before
    // the test returns.
    Tree->UnRegisterAnimationEventListener(listener);
}

TEST_F(SpriteTreeTest, ASequenceAdvancesStopsAtItsEndAndWrapsOnceWhenLooping)
{
    Tree->AddAnimationSet(*Set);
    RecordingListener listener;
    Tree->RegisterAnimationEventListener(listener);

    // Not looping, 0.4 s steps through one second: 0.4, 0.8, then 1.0 with the end, paused (the custom event, at the
    // end for no offset and no blend time, just before).
    ASSERT_TRUE(Tree->PlayAnimSequence(CString("wave"), false, 0.0f, -1.0f));
    EXPECT_EQ(listener.Events, "b");
    // The third step would reach 1.2 s but is held at the length, 1.0, and the node pauses there.
    for (float expected : {0.4f, 0.8f, 1.0f})
    {
        Tree->Update(0.4f);
        EXPECT_FLOAT_EQ(Custom()->GetCurrentTime(), expected);
    }
    EXPECT_EQ(listener.Events, "bce");
    EXPECT_FALSE(Tree->IsAnimSequencePlaying());
    // Despite its name this is a fraction from 0 to 1. It stays at 1 after the sequence has ended,
    // so it doesn't tell whether something is playing.
    EXPECT_FLOAT_EQ(Tree->GetCurrentAnimSequencePlaybackPercentage(), 1.0f);

    // Looping, one 2.5 s step takes one length off: 1.5, still past the end, so the last frame shows.
    ASSERT_TRUE(Tree->PlayAnimSequence(CString("wave"), true, 0.0f, -1.0f));
    Tree->Update(2.5f);
    EXPECT_FLOAT_EQ(Custom()->GetCurrentTime(), 1.5f);
    // At 1.5 s the frame index would be 6, so it is held at 3, the last of the four frames.
    EXPECT_EQ(Pose().Frame, 3u);
    // A step of no time still makes the wrap check, so it takes off the second length: 1.5 becomes
    // 0.5.
    Tree->Update(0.0f);
    EXPECT_FLOAT_EQ(Custom()->GetCurrentTime(), 0.5f);

    // Landing exactly on the length neither wraps nor stops; the next step does. With the custom event at the end
    // it fires in both, before the end event.
    ASSERT_TRUE(Tree->PlayAnimSequence(CString("wave"), false, 0.0f, 0.0f));
    listener.Events.clear();
    // Halves have an exact binary form, so two steps land on 1.0 without rounding error; steps of
    // 0.1 could miss it.
    Tree->Update(0.5f);
    Tree->Update(0.5f);
    EXPECT_FLOAT_EQ(Custom()->GetCurrentTime(), 1.0f);
    EXPECT_TRUE(Tree->IsAnimSequencePlaying());
    EXPECT_EQ(listener.Events, "c");
    Tree->Update(0.1f);
    // The step from 1.0 still counts the event time as not yet passed, so a listener has to bear
    // hearing the custom event twice in one play.
    EXPECT_EQ(listener.Events, "cce");
    EXPECT_FALSE(Tree->IsAnimSequencePlaying());

    // Speed 0 never moves.
    ASSERT_TRUE(Tree->PlayAnimSequence(CString("wave"), false, 0.0f, -1.0f));
    Custom()->SetSpeed(0.0f);
    // With speed 0 the end isn't reached either, so the sequence goes on counting as playing.
    Tree->Update(5.0f);
    EXPECT_FLOAT_EQ(Custom()->GetCurrentTime(), 0.0f);
    EXPECT_TRUE(Tree->IsAnimSequencePlaying());
    Tree->UnRegisterAnimationEventListener(listener);
}

TEST_F(SpriteTreeTest, PlayingWithoutADefaultNodeOrAnUnknownNameAndABlenderOfOneInput)
{
    Tree->AddAnimationSet(*Set);
    // An unknown name is refused before anything changes: nothing plays and the blender stays on
    // input 0.
    EXPECT_FALSE(Tree->PlayAnimSequence(CString("jump"), false, 0.0f, 0.0f));
    EXPECT_FALSE(Tree->PlayAnimSequenceVariation(CString("jump"), false, 0.0f, 0.0f));
    EXPECT_FALSE(Tree->IsAnimSequencePlaying());
    EXPECT_EQ(Blender()->GetActiveInput(), 0);

    // Variations of a base name play one of them; stopping ends it and switches back at once.
    ASSERT_TRUE(Tree->PlayAnimSequenceVariation(CString("wave"), true, 0.0f, -1.0f));
    const CIndexedString played = Custom()->GetAnimationSequence()->GetSequenceName();
    // The base name "wave" covers both wave and wave2, and the pick is random, so either is
    // accepted.
    EXPECT_TRUE(played == Named("wave") || played == Named("wave2"));
    EXPECT_EQ(Blender()->GetActiveInput(), 1);
    Tree->StopCurrentAnimSequence();
    EXPECT_EQ(Blender()->GetActiveInput(), 0);

    // Without a default node a play is taken and does nothing; null does not clear the default node.
    Tree->SetDefaultSequenceNode(nullptr);
    EXPECT_NE(Custom(), nullptr);
    // Clearing drops the nodes together with the root and the default node, but keeps the
    // animation sets.
    Tree->ClearTree();
    EXPECT_EQ(Tree->GetNumAnimationsNodes(), 0u);
    EXPECT_EQ(Tree->GetRootNode(), nullptr);
    EXPECT_EQ(Custom(), nullptr);
    EXPECT_EQ(Tree->GetNumAnimationSets(), 1u);
    RecordingListener listener;
    Tree->RegisterAnimationEventListener(listener);
    // True doesn't mean that something started. Without the default node there is no begin event,
    // and IsAnimSequencePlaying is what tells.
    EXPECT_TRUE(Tree->PlayAnimSequence(CString("wave"), false, 0.0f, -1.0f));
    EXPECT_EQ(listener.Events, "");
    EXPECT_FALSE(Tree->IsAnimSequencePlaying());
    Tree->UnRegisterAnimationEventListener(listener);
}

TEST_F(SpriteTreeTest, ASecondSetWithTheSameSequenceNameSwitchesEveryNodeAtOnce)
{
    // Two frames of half a second last as long as the four of Set, but they come from another
    // flip-book, which is how the pose shows which set is in use.
    CSpriteFrames other = MakeSpriteFrames("other", 2, 0.5f);
    CSmartPointer<CResourceObject_2DAnimationSet> overriding = MakeSpriteSet("override", {"idle"}, other);
    auto* idle = dynamic_cast<C2DAnimationSource_Sequence*>(Tree->GetAnimationNode(Named("Idle")));
    ASSERT_NE(idle, nullptr);
    Tree->AddAnimationSet(*Set);
    EXPECT_EQ(idle->GetAnimationSequence(), Set->FindSequence(Named("idle")));
    // The set added last wins, and the node is bound again within this call, with no Update
    // needed.
    Tree->AddAnimationSet(*overriding);
    EXPECT_EQ(idle->GetAnimationSequence(), overriding->FindSequence(Named("idle")));
    EXPECT_EQ(Pose().FlipbookTexture->GetFlipbook(), other.Flipbook.Get());
    // Removing the upper set makes the node fall back to the sequence of the same name in the set
    // below.
    Tree->RemoveAnimationSet(*overriding);
    EXPECT_EQ(idle->GetAnimationSequence(), Set->FindSequence(Named("idle")));
}

TEST_F(SpriteTreeTest, EveryListenerStillRegisteredHearsAnEventWhenOneUnregistersItself)
{
    Tree->AddAnimationSet(*Set);
    RecordingListener first;
    RecordingListener second;
    // The listener leaves from inside its own callback, while the tree is still going through its
    // listeners.
    first.After = [&] { Tree->UnRegisterAnimationEventListener(first); };
    // The one that leaves is registered first: a loop that lost its place would then skip the
    // second.
    Tree->RegisterAnimationEventListener(first);
    Tree->RegisterAnimationEventListener(second);
    ASSERT_TRUE(Tree->PlayAnimSequence(CString("wave"), false, 0.0f, -1.0f));
    EXPECT_EQ(first.Events, "b");
    EXPECT_EQ(second.Events, "b");

    // The same at the node: the tree hears the end although the listener before it left.
    RecordingListener leaving;
    leaving.After = [&] { Custom()->UnRegisterAnimationEventListener(&leaving); };
    // The tree itself listens to its default node. Taking it off and adding it again puts it
    // behind the leaving listener, the place where it could be skipped.
    Custom()->UnRegisterAnimationEventListener(Tree.Get());
    Custom()->RegisterAnimationEventListener(&leaving);
    Custom()->RegisterAnimationEventListener(Tree.Get());
    // One step of 2 s passes both the custom event and the end of the one-second sequence. The
    // leaving listener goes at the first and misses the second.
    Tree->Update(2.0f);
    EXPECT_EQ(leaving.Events, "c");
    EXPECT_EQ(second.Events, "bce");
    // The blender is sent back by the tree when it hears the end, so this shows that the event
    // reached it.
    EXPECT_EQ(Blender()->GetActiveInput(), 0);
    Tree->UnRegisterAnimationEventListener(second);
}

TEST_F(SpriteTreeTest, AListenerThatEndsTheTreeDuringAnEventIsSurvived)
{
    Tree->AddAnimationSet(*Set);
    RecordingListener listener;
    // The fixture's pointer becomes null in the middle of the event, so the calls below go through
    // a plain pointer.
    C2DAnimationTree* raw = Tree.Get();
    listener.After = [&] {
        // Letting go at the custom event, not at the begin, puts it inside Update. The play call
        // has returned by then.
        if (listener.Events == "bc")
            Tree = nullptr;
    };
    raw->RegisterAnimationEventListener(listener);
    // Offset 0.5 on the one-second wave puts the event at 0.5 s, which the single step of 0.6 s
    // passes without reaching the end.
    ASSERT_TRUE(raw->PlayAnimSequence(CString("wave"), false, 0.0f, 0.5f));
    CWeakPointer<C2DAnimationTree> watch(raw);
    raw->Update(0.6f);
    // Null shows that the tree really was destroyed and that nothing still holds it. From here raw
    // must not be used, and there is nothing left to unregister from.
    EXPECT_EQ(watch.Get(), nullptr);
    EXPECT_EQ(listener.Events, "bc");
}

TEST(SpriteTree, ASequenceOfNoLengthReportsTheFractionZero)
{
    CSmartPointer<CResourceObject_2DAnimationSet> set(new CResourceObject_2DAnimationSet(CString("empty")));
    // The sequence gets no textures, so its length is 0.
    CSmartPointer<C2DAnimationSequence> blank(new C2DAnimationSequence(Named("BlankObject")));
    blank->SetSequenceName(Named("blank"));
    set->AddSequence(*blank);
    CSmartPointer<C2DAnimationTree> tree(new C2DAnimationTree(Named("NoLength")));
    tree->ReadFromXML(*Parse(SpriteTreeXml()));
    tree->WireToWorldObject(nullptr);
    tree->AddAnimationSet(*set);
    RecordingListener listener;
    tree->RegisterAnimationEventListener(listener);
    ASSERT_TRUE(tree->PlayAnimSequence(CString("blank"), false, 0.0f, 0.0f));
    // Time over length would be 0/0 here, and a NaN would fail this comparison; the fraction is
    // given as 0.
    EXPECT_EQ(tree->GetCurrentAnimSequencePlaybackPercentage(), 0.0f);
    // The first step is already past the end, so the custom event and the end come together.
    tree->Update(0.1f);
    EXPECT_EQ(listener.Events, "bce");
    EXPECT_EQ(listener.LastFraction, 0.0f);
    EXPECT_EQ(tree->GetCurrentAnimSequencePlaybackPercentage(), 0.0f);
    // Looping, it stays at its start.
    ASSERT_TRUE(tree->PlayAnimSequence(CString("blank"), true, 0.0f, -1.0f));
    tree->Update(0.1f);
    // Taking a length of 0 off could never bring the time back, so the expected result is the
    // start, not 0.1.
    EXPECT_EQ(tree->GetDefaultSequenceNode()->GetCurrentTime(), 0.0f);
    tree->UnRegisterAnimationEventListener(listener);
}

TEST(SpriteTree, APlaybackPropertyKeepsItsObjectForTheSameTypeAndIsReplacedForAnother)
{
    CSmartPointer<C2DAnimationTree> tree(new C2DAnimationTree(Named("Props")));
    EXPECT_EQ(tree->GetPlaybackProperty(CString("stance")), nullptr);
    // The property passed in is a temporary that is gone after this statement, so the tree has to
    // keep an object of its own.
    tree->SetPlaybackProperty(CString("stance"), CProperty_Int(1));
    const CProperty* first = tree->GetPlaybackProperty(CString("stance"));
    tree->SetPlaybackProperty(CString("stance"), CProperty_Int(2));
    // Setting the same type changes the value in place, so a pointer fetched earlier stays good
    // and sees the new value.
    EXPECT_EQ(tree->GetPlaybackProperty(CString("stance")), first);
    EXPECT_EQ(static_cast<const CProperty_Int*>(first)->GetValue(), 2);
    // Another type replaces the object, so first must not be used after this line.
    tree->SetPlaybackProperty(CString("stance"), CProperty_Float(0.5f));
    ASSERT_NE(tree->GetPlaybackProperty(CString("stance")), nullptr);
    EXPECT_EQ(tree->GetPlaybackProperty(CString("stance"))->GetType(), CProperty_Float(0.0f).GetType());
}

TEST(SpriteTree, WithoutARootUpdateAndBuildPoseDoNothingAndBadNodesAreReported)
{
    CSmartPointer<C2DAnimationTree> tree(new C2DAnimationTree(Named("Empty")));
    tree->Update(1.0f);
    C2DAnimationPose pose;
    // A value that a new pose doesn't have, to show that BuildPose leaves the pose alone and
    // doesn't reset it.
    pose.Frame = 7;
    tree->BuildPose(pose);
    EXPECT_EQ(pose.FlipbookTexture.Get(), nullptr);
    EXPECT_EQ(pose.Frame, 7u);

    // The error goes to standard output, so the read runs inside the capture. The refused object
    // is skipped and the tree is left without a root.
    const std::string log = CaptureStdoutOf([&] {
        tree->ReadFromXML(*Parse("<object><object class='CAnimationSource_Base'/></object>"));
    });
    EXPECT_NE(log.find("ERROR: 'CAnimationSource_Base' is no animation node class"), std::string::npos) << log;
    EXPECT_EQ(tree->GetRootNode(), nullptr);
    // A null root is accepted on an empty tree and adds no node.
    tree->SetRootNode(nullptr);
    EXPECT_EQ(tree->GetNumAnimationsNodes(), 0u);
}
