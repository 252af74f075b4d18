// The skeletal blend tree: its node set, reading and writing, building poses, the animation-set stack, one-shot
// sequences through the default nodes with their events, and playback properties.

#include "graphics/Animation/AnimationTestSupport.h"

#include "framework/core/ClassManager.h"
#include "framework/core/Property.h"
#include "framework/graphics/Animation/AnimationBlendTree.h"
#include "framework/graphics/Animation/AnimationSetStackListener.h"
#include "framework/graphics/Animation/AnimationSource_BlendBySpeed.h"
#include "framework/graphics/Animation/AnimationSource_BlendByBipedPhysicsMode.h"
#include "framework/graphics/Animation/AnimationSource_BlendByZVelocity.h"
#include "framework/graphics/Animation/AnimationSource_SingleActiveBlendList.h"
#include "framework/graphics/Animation/AnimationSource_SingleBoneControl.h"
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "support/AllocationCounter.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

using namespace AnimationTest;

namespace
{
// An idle loop under the blender's input 0, the one-shot node under input 1, a head control working on the blender's
// pose after it.
const char* const TreeXml =
    "<object class='CAnimationBlendTree' name='Tree'>"
    " <object class='CAnimationSource_BlendList' name='Root' SimpleCombine='true'>"
    "  <Input Index='0'><object class='CAnimationSource_SingleActiveBlendList' name='CustomSequenceBlendNode'>"
    "   <Input Index='0' weight='1'><object class='CAnimationSource_Sequence' name='Idle'>"
    "    <SequenceName Name='idle'/></object></Input>"
    "   <Input Index='1' weight='0'><object class='CAnimationSource_Sequence' name='CustomSequenceNode'/></Input>"
    "  </object></Input>"
    "  <Input Index='1'><object class='CAnimationSource_SingleBoneControl' name='HeadLookAtNode'>"
    "   <Bone Name='bone1'/><TransformsToUse/></object></Input>"
    " </object>"
    "</object>";

// Counts the set-stack notices a tree gives its nodes.
class CNoticeNode : public CAnimationSource_Base, public CAnimationSetStackListener
{
public:
    CNoticeNode() : CAnimationSource_Base(AnimationTest::Name("Notices")) {}
    void OnAnimationSetStackChanged() override { ++Notices; }
    int Notices = 0;
};

// Gives each test a wired tree of five nodes over a two-bone skeleton, with the 2.0 s sequences
// "idle" and "roll" in one set, so event times in the tests are counted back from 2.0.
class AnimationBlendTreeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Set = new CResourceObject_AnimationSet(CString("moves"));
        Set->AddSequence(*MakeSequence("idle", 2.0f));
        Set->AddSequence(*MakeSequence("roll", 2.0f));
        // The nodes are read before the set is added, so "idle" has to be bound when the set
        // arrives. The copy in the first test takes the other order, and both must end with a
        // bound sequence.
        Tree.ReadFromXML(*Parse(TreeXml));
        Tree.SetDefaultPose(&Skeleton);
        Tree.AddAnimationSet(*Set);
        Tree.WireToWorldObject(nullptr);
        // Null if the tree found no default blender or one of another class; tests that depend on
        // it check it first.
        Blender = dynamic_cast<CAnimationSource_SingleActiveBlendList*>(Tree.GetDefaultSequenceBlenderNode());
    }
    // Returns null both for a name the tree doesn't know and for a node that is no sequence node.
    CAnimationSource_Sequence* Node(const char* name)
    {
        return dynamic_cast<CAnimationSource_Sequence*>(Tree.GetAnimationNode(Name(name)));
    }

    // Declared before Tree because the tree keeps the address of this pose: members are destroyed
    // in reverse order, so the pose outlives the tree.
    CSkeletalMesh_Pose Skeleton = Chain(2);
    CSmartPointer<CResourceObject_AnimationSet> Set;
    CAnimationBlendTree Tree{Name("TestTree")};
    // A plain pointer to a node of Tree, not to be used once the tree has been cleared.
    CAnimationSource_SingleActiveBlendList* Blender = nullptr;
};
} // namespace

TEST_F(AnimationBlendTreeTest, ReadsItsNodesUnderTheRootAndWritesThemBack)
{
    ASSERT_NE(Tree.GetRootNode(), nullptr);
    EXPECT_EQ(Tree.GetRootNode()->GetName(), Name("Root"));
    // Root, CustomSequenceBlendNode, Idle, CustomSequenceNode and HeadLookAtNode: inputs at every
    // depth are counted, not just those of the root.
    EXPECT_EQ(Tree.GetNumAnimationsNodes(), 5u);
    ASSERT_NE(Node("Idle"), nullptr);
    EXPECT_EQ(Node("Idle")->GetAnimationSequence(), Set->FindSequence(Name("idle")));
    EXPECT_TRUE(Node("Idle")->IsPlaying());
    // SetUp() never sets the default nodes; the tree picks them itself from the nodes it has read.
    EXPECT_EQ(Tree.GetDefaultSequenceNode(), Node("CustomSequenceNode"));
    EXPECT_NE(Blender, nullptr);
    EXPECT_EQ(Tree.GetAnimationNode(Name("Nowhere")), nullptr);

    // Writes the tree out and reads the result into a second one, to show that the bone name and
    // the sequence name survive, not only the node count.
    CXmlElement written(CString("object"));
    Tree.WriteToXML(written, true);
    CAnimationBlendTree copy(Name("Copy"));
    copy.AddAnimationSet(*Set);
    copy.ReadFromXML(written);
    EXPECT_EQ(copy.GetNumAnimationsNodes(), 5u);
    auto* control = dynamic_cast<CAnimationSource_SingleBoneControl*>(copy.GetAnimationNode(Name("HeadLookAtNode")));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetBoneName(), Name("bone1"));
    auto* idle = dynamic_cast<CAnimationSource_Sequence*>(copy.GetAnimationNode(Name("Idle")));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->GetAnimationSequence(), Set->FindSequence(Name("idle")));

    // Clearing keeps the sets and the default pose.
    Tree.ClearTree();
    EXPECT_EQ(Tree.GetRootNode(), nullptr);
    EXPECT_EQ(Tree.GetNumAnimationsNodes(), 0u);
    EXPECT_EQ(Tree.GetDefaultSequenceNode(), nullptr);
    EXPECT_EQ(Tree.GetDefaultSequenceBlenderNode(), nullptr);
    EXPECT_EQ(Tree.GetNumAnimationSets(), 1u);
    EXPECT_EQ(Tree.GetDefaultPose(), &Skeleton);
}

TEST_F(AnimationBlendTreeTest, UnknownOrTooDeeplyNestedNodesAreLoggedAndLeftOut)
{
    CAnimationBlendTree tree(Name("Bad"));
    std::string log = CaptureStdoutOf([&] {
        tree.ReadFromXML(*Parse("<object class='CAnimationBlendTree'><object class='CWorldObject'/></object>"));
    });
    EXPECT_EQ(tree.GetRootNode(), nullptr);
    EXPECT_NE(log.find("ERROR: 'CWorldObject' is no animation node class\n"), std::string::npos) << log;
    // A class that can't be made by name yields null rather than a half-built object.
    EXPECT_EQ(CClass::GetClassManager()->CreateClassFromName(CString("CAnimationSequenceBase")), nullptr);

    // Builds 200 blend lists, each inside the input of the one before, to run into the depth limit
    // of the reader.
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "<object class='CAnimationSource_BlendList'><Input>";
    for (int i = 0; i < 200; ++i)
        deep += "</Input></object>";
    log = CaptureStdoutOf([&] { tree.ReadFromXML(*Parse("<object class='CAnimationBlendTree'>" + deep + "</object>")); });
    EXPECT_NE(log.find("ERROR: animation nodes nest too deep"), std::string::npos) << log;
    // The first 64 levels are kept and what lies deeper is dropped, so the recursion of the reader
    // has a bound that doesn't depend on the document.
    EXPECT_EQ(tree.GetNumAnimationsNodes(), 64u);
}

TEST_F(AnimationBlendTreeTest, TheRootReplacesTheNodeSetAndTheTreeWithoutOneChangesNothing)
{
    CAnimationSource_Base* root = Tree.GetRootNode();
    // Setting the root that is already there must not remove it on the way: the count stays at
    // five.
    Tree.SetRootNode(root);
    EXPECT_EQ(Tree.GetNumAnimationsNodes(), 5u);
    CSmartPointer<CAnimationSource_Base> fresh = new CAnimationSource_Base(Name("Fresh"));
    Tree.SetRootNode(fresh.Get());
    // The old root left the set; the nodes below it stay until the tree is cleared.
    EXPECT_EQ(Tree.GetAnimationNode(Name("Root")), nullptr);
    EXPECT_EQ(Tree.GetAnimationNode(Name("Fresh")), fresh.Get());
    EXPECT_EQ(fresh->GetOwner(), &Tree);

    CAnimationBlendTree empty(Name("Empty"));
    empty.SetDefaultPose(&Skeleton);
    // Three bones, while the skeleton has two: a build that did any work would change the count,
    // so the 3 below proves the pose was left alone.
    CSkeletalMesh_Pose pose(3);
    empty.Update(1.0f);
    empty.BuildPose(pose, true);
    EXPECT_EQ(pose.GetNumBones(), 3);
    // The other missing half: this tree has a root but no default pose to start from, and again
    // the pose must stay as it is.
    Tree.SetDefaultPose(nullptr);
    Tree.BuildPose(pose, true);
    EXPECT_EQ(pose.GetNumBones(), 3);
}

// A one-track sequence at the root of a five-bone skeleton: five bones and names come out, the root with its
// animated scale only, the others as the default pose has them, every matrix computed.
TEST_F(AnimationBlendTreeTest, ASequenceAtTheRootPosesTheDefaultSkeleton)
{
    const CSkeletalMesh_Pose five = Chain(5);
    CAnimationBlendTree tree(Name("Five"));
    tree.AddAnimationSet(*Set);
    CSmartPointer<CResourceObject_AnimationSet> one = new CResourceObject_AnimationSet(CString("one"));
    // The last argument gives the sequence a single track, so bones 1 to 4 have no animation of
    // their own.
    one->AddSequence(*MakeSequence("one", 2.0f, 1));
    tree.AddAnimationSet(*one);
    tree.SetDefaultPose(&five);
    tree.ReadFromXML(*Parse("<object><object class='CAnimationSource_Sequence'><SequenceName Name='one'/></object>"
                            "</object>"));
    tree.Update(1.0f);
    // Starts with one bone, so BuildPose() has to resize it to the five of the default pose.
    CSkeletalMesh_Pose pose(1);
    tree.BuildPose(pose, false);
    ASSERT_EQ(pose.GetNumBones(), 5);
    EXPECT_EQ(pose.GetBoneName(4), Name("bone4"));
    EXPECT_EQ(pose.GetBoneData(0)->Translation, C3DVector(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(pose.GetBoneData(0)->Rotation.IsIdentity());
    // The scale comes from the track, whereas the translation and rotation above are not taken
    // over for the root.
    EXPECT_FLOAT_EQ(pose.GetBoneData(0)->Scale.X, 1.5f);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(pose.GetBoneData(i)->Translation, C3DVector(1.0f, 0.0f, 0.0f)) << i;
    // Four links of length 1 follow the root, and its scale of 1.5 stretches them all: 4 * 1.5 =
    // 6.
    EXPECT_NEAR(pose.GetBoneData(4)->AbsoluteMatrix.GetTranslation().X, 6.0f, 1e-4f);
}

// Played with blend time 0.25 and no custom time: the custom event comes 0.25 s before the end and starts the fade
// back to input 0 over the time left; the end follows once the time passes 2.0 s.
TEST_F(AnimationBlendTreeTest, AOneShotFadesInOverItsBlendTimeAndBackOutAtItsCustomEvent)
{
    ASSERT_NE(Blender, nullptr);
    CEventLog log;
    Tree.RegisterAnimationEventListener(log);
    // Registered a second time on purpose: each event must still be logged once.
    Tree.RegisterAnimationEventListener(log);
    // The negative custom time makes the blend time stand in for it, so the event is due at 2.0 -
    // 0.25 = 1.75 s.
    ASSERT_TRUE(Tree.PlayAnimSequence(CString("roll"), false, 0.25f, -1.0f));
    EXPECT_EQ(log.Heard, (std::vector<std::string>{"begin roll"}));
    CAnimationSource_Sequence* node = Tree.GetDefaultSequenceNode();
    EXPECT_FLOAT_EQ(node->GetCustomAnimEventTime(), 1.75f);
    EXPECT_FALSE(node->IsLooping());
    EXPECT_TRUE(Tree.IsAnimSequencePlaying());
    EXPECT_EQ(Blender->GetActiveInput(), 1);
    EXPECT_FLOAT_EQ(Blender->GetBlendTime(), 0.25f);
    // Half of the 0.25 s fade: 0.125 / 0.25 gives a weight of 0.5.
    Tree.Update(0.125f);
    EXPECT_FLOAT_EQ(Blender->GetInputWeight(1), 0.5f);
    // The sequence is now at 1.625 s, which is 0.8125 of its length and still short of 1.75, so no
    // new event is logged.
    Tree.Update(1.5f);
    EXPECT_FLOAT_EQ(Tree.GetCurrentAnimSequencePlaybackPercentage(), 0.8125f);
    EXPECT_EQ(log.Heard.size(), 1u);
    // At 1.825 s the event time has been passed. The event reports 1.825 / 2.0, logged as 0.91,
    // and the fade back gets the remaining 2.0 - 1.825 = 0.175 s.
    Tree.Update(0.2f);
    EXPECT_EQ(log.Heard, (std::vector<std::string>{"begin roll", "custom roll 0.91"}));
    EXPECT_EQ(Blender->GetActiveInput(), 0);
    EXPECT_NEAR(Blender->GetBlendTime(), 0.175f, 1e-5f);
    // Reaches 2.025 s, past the end.
    Tree.Update(0.2f);
    EXPECT_EQ(log.Heard.back(), "end roll");
    EXPECT_FALSE(Tree.IsAnimSequencePlaying());

    // A custom time of 0.5 puts the event 0.5 s before the end; stopping tells the end at once.
    ASSERT_TRUE(Tree.PlayAnimSequence(CString("roll"), false, 0.25f, 0.5f));
    EXPECT_FLOAT_EQ(node->GetCustomAnimEventTime(), 1.5f);
    Tree.StopCurrentAnimSequence();
    EXPECT_EQ(log.Heard.back(), "end roll");
    EXPECT_EQ(Blender->GetActiveInput(), 0);
    // The log is a local while the tree belongs to the fixture and outlives it, so it has to leave
    // the tree before the test returns.
    Tree.UnRegisterAnimationEventListener(log);
}

TEST_F(AnimationBlendTreeTest, APlainBlenderSwitchesByWeightAndOneOfASingleInputIsLeftAlone)
{
    // A plain blend list has no active input or blend time, so the tree can only set its weights:
    // they jump to 1 and later to 0, without a fade.
    CSmartPointer<CAnimationSource_BlendList> plain = new CAnimationSource_BlendList(Name("Plain"));
    Tree.SetDefaultSequenceBlenderNode(plain.Get());
    ASSERT_TRUE(Tree.PlayAnimSequence(CString("roll"), false, 0.25f, -1.0f));
    EXPECT_FLOAT_EQ(plain->GetInputWeight(1), 1.0f);
    // 1.8 s is past the event at 1.75 s, and that event is what hands the weight back.
    Tree.Update(1.8f);
    EXPECT_FLOAT_EQ(plain->GetInputWeight(1), 0.0f);


    // A blender of one slot: the sequence plays and the blender stays as it was.
    struct COneSlot : CAnimationSource_SingleActiveBlendList
    {
        // Takes one slot off the two the base class starts with. Inputs and weights are parallel
        // lists and must be shortened together.
        COneSlot() : CAnimationSource_SingleActiveBlendList(AnimationTest::Name("One"))
        {
            Inputs.pop_back();
            InputWeights.pop_back();
        }
    };
    CSmartPointer<COneSlot> one = new COneSlot();
    Tree.SetDefaultSequenceBlenderNode(one.Get());
    ASSERT_TRUE(Tree.PlayAnimSequence(CString("roll"), false, 0.25f, -1.0f));
    EXPECT_TRUE(Tree.IsAnimSequencePlaying());
    // Switching to input 1 would reach past the only slot, so the tree must skip the blender
    // altogether: the blend time also keeps its initial 0.5 instead of taking the 0.25 passed in.
    EXPECT_EQ(one->GetActiveInput(), 0);
    EXPECT_FLOAT_EQ(one->GetBlendTime(), 0.5f);
}

TEST_F(AnimationBlendTreeTest, AnUnknownNameFailsAndWithoutADefaultNodeNothingPlays)
{
    EXPECT_FALSE(Tree.PlayAnimSequence(CString("jump"), false, 0.2f, 0.0f));
    EXPECT_FALSE(Tree.PlayAnimSequenceVariation(CString("jump"), false, 0.2f, 0.0f));
    EXPECT_FALSE(Tree.IsAnimSequencePlaying());
    // The failed call must return before it touches the blender; otherwise the tree would fade to
    // a node with nothing to play.
    EXPECT_EQ(Blender->GetActiveInput(), 0);
    CEventLog log;
    Tree.RegisterAnimationEventListener(log);
    Tree.SetDefaultSequenceNode(nullptr);
    // True here means only that the name was found in the sets. Without a node to play it, no
    // event is sent and the blender stays on input 0.
    EXPECT_TRUE(Tree.PlayAnimSequence(CString("roll"), false, 0.2f, 0.0f));
    EXPECT_FALSE(Tree.IsAnimSequencePlaying());
    EXPECT_EQ(Tree.GetCurrentAnimSequencePlaybackPercentage(), 0.0f);
    EXPECT_TRUE(log.Heard.empty());
    EXPECT_EQ(Blender->GetActiveInput(), 0);
    // Stopping has to cope with the missing node too.
    Tree.StopCurrentAnimSequence();
    Tree.UnRegisterAnimationEventListener(log);
}

// Pushed once however often it is added, with one notice to the nodes; the top set wins for every node at once, and
// removing it brings the one below back.
TEST_F(AnimationBlendTreeTest, SetsAreStackedOnceAndTheTopOneWins)
{
    auto* notices = new CNoticeNode();
    // The blender has inputs 0 and 1, so this uses a new third slot and makes the counter a node
    // of the tree, which is how the notices reach it.
    Blender->SetInputNode(2, notices, true);
    // SetUp() has already added this set, so neither the stack nor the notice count may change.
    Tree.AddAnimationSet(*Set);
    EXPECT_EQ(Tree.GetNumAnimationSets(), 1u);
    EXPECT_EQ(notices->Notices, 0);
    CSmartPointer<CResourceObject_AnimationSet> later = new CResourceObject_AnimationSet(CString("later"));
    // A second "idle", 4.0 s long; its address tells it apart from the one in the fixture's set.
    CAnimationSequence* idle = MakeSequence("idle", 4.0f);
    later->AddSequence(*idle);
    Tree.AddAnimationSet(*later);
    Tree.AddAnimationSet(*later);
    EXPECT_EQ(Tree.GetNumAnimationSets(), 2u);
    EXPECT_EQ(notices->Notices, 1);
    EXPECT_EQ(Node("Idle")->GetAnimationSequence(), idle);
    Tree.RemoveAnimationSet(*later);
    // The set is already gone: the second removal sends no notice, which leaves one for the adding
    // and one for the removing.
    Tree.RemoveAnimationSet(*later);
    EXPECT_EQ(notices->Notices, 2);
    EXPECT_EQ(Node("Idle")->GetAnimationSequence(), Set->FindSequence(Name("idle")));
    // A set no longer held leaves its name behind, unbound.
    Tree.RemoveAnimationSet(*Set);
    EXPECT_EQ(Node("Idle")->GetAnimationSequence(), nullptr);
    EXPECT_EQ(Node("Idle")->GetSequenceName(), Name("idle"));
}

// A property of the stored type takes the value in place; another type replaces it.
TEST_F(AnimationBlendTreeTest, PlaybackPropertiesKeepTheirTypeOrAreReplaced)
{
    Tree.SetPlaybackProperty(CString("speed"), CProperty_Int(3));
    // The address is kept because it alone shows whether the next call changed the stored object
    // or made a new one. It must not be read after the switch to a float, which replaces that
    // object.
    const CProperty* first = Tree.GetPlaybackProperty(CString("speed"));
    ASSERT_NE(first, nullptr);
    Tree.SetPlaybackProperty(CString("speed"), CProperty_Int(5));
    EXPECT_EQ(Tree.GetPlaybackProperty(CString("speed")), first);
    EXPECT_EQ(first->ToString(), CProperty_Int(5).ToString());
    Tree.SetPlaybackProperty(CString("speed"), CProperty_Float(1.5f));
    const CProperty* replaced = Tree.GetPlaybackProperty(CString("speed"));
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->GetType(), CProperty_Float(0.0f).GetType());
    EXPECT_EQ(replaced->ToString(), CProperty_Float(1.5f).ToString());
    EXPECT_EQ(Tree.GetPlaybackProperty(CString("other")), nullptr);
}

// Every listener listed when an event starts and still listed at its turn hears it: one leaving does not rob the
// next; one clearing the tree or ending it stops the walk safely.
TEST_F(AnimationBlendTreeTest, ListenersMayLeaveClearOrEndTheTreeWhileBeingTold)
{
    CEventLog first, second, third;
    // Leaves during its own call, which shifts the later listeners up; a walk by plain index would
    // then skip the second.
    first.OnEvent = [&] { Tree.UnRegisterAnimationEventListener(first); };
    for (CEventLog* listener : {&first, &second, &third})
        Tree.RegisterAnimationEventListener(*listener);
    // The custom time of 0.5 puts the event at 1.5 s.
    ASSERT_TRUE(Tree.PlayAnimSequence(CString("roll"), false, 0.0f, 0.5f));
    EXPECT_EQ(first.Heard.size(), 1u);
    EXPECT_EQ(second.Heard, (std::vector<std::string>{"begin roll"}));
    EXPECT_EQ(third.Heard, (std::vector<std::string>{"begin roll"}));

    // Drops a listener that is still waiting for its turn, then removes the nodes while the update
    // that sends the event is running.
    second.OnEvent = [&] {
        Tree.UnRegisterAnimationEventListener(third);
        Tree.ClearTree();
    };
    // At 1.6 s the event of 1.5 s is sent, as 1.6 / 2.0 = 0.80. The third listener, removed before
    // its turn, keeps only its "begin".
    Tree.Update(1.6f);
    EXPECT_EQ(second.Heard.back(), "custom roll 0.80");
    EXPECT_EQ(third.Heard.size(), 1u);
    EXPECT_EQ(Tree.GetRootNode(), nullptr);
    // Updating the cleared tree must do nothing, although a sequence was playing when it was
    // cleared.
    Tree.Update(0.6f);
    Tree.UnRegisterAnimationEventListener(second);

    // A listener that ends the tree in the end event: the ones after it hear nothing more.
    CSmartPointer<CAnimationBlendTree> held = new CAnimationBlendTree(Name("Held"));
    held->AddAnimationSet(*Set);
    held->ReadFromXML(*Parse(TreeXml));
    held->WireToWorldObject(nullptr);
    CEventLog ender, after;
    // held is the only owner, so this releases the tree from inside its own Update(). After the
    // callback returns, the walk must not go on to the listeners of a tree that has ended.
    ender.OnEvent = [&] {
        if (ender.Heard.back().rfind("end", 0) == 0)
            held = nullptr;
    };
    held->RegisterAnimationEventListener(ender);
    held->RegisterAnimationEventListener(after);
    // With a blend time of 0 standing in for the custom time, the custom event falls on the end
    // itself, at 2.0 s.
    ASSERT_TRUE(held->PlayAnimSequence(CString("roll"), false, 0.0f, -1.0f));
    // One step passes both times: the custom event goes out to both listeners first, reporting 2.5
    // / 2.0 = 1.25 without a clamp, then the end event, which only the first of them hears.
    held->Update(2.5f);
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_EQ(after.Heard, (std::vector<std::string>{"begin roll", "custom roll 1.25"}));
}

// A custom event reaches every listener once: the few a tree usually has without a heap block, many more as well.
TEST_F(AnimationBlendTreeTest, ACustomEventReachesEveryListenerAndAFewTakeNoHeapBlock)
{
    struct CCounter : CAnimationSequenceEventListener
    {
        void OnAnimationSequenceCustomEvent(CAnimationSequenceBase*, float) override { ++Told; }
        int Told = 0;
    };
    for (const size_t listeners : {size_t(2), size_t(20)})
    {
        // Sized once before anyone registers: the tree refers to the counters by address, and a
        // growing vector would move them.
        std::vector<CCounter> counters(listeners);
        for (CCounter& counter : counters)
            Tree.RegisterAnimationEventListener(counter);
        ASSERT_TRUE(Tree.PlayAnimSequence(CString("roll"), false, 0.0f, 0.5f));
        // Stops just short of the event at 1.5 s, so that the update measured next holds the event
        // and as little else as possible.
        Tree.Update(1.4f);
        const size_t before = AllocationCounter::Count();
        Tree.Update(0.2f);
        const size_t taken = AllocationCounter::Count() - before;
        for (CCounter& counter : counters)
        {
            EXPECT_EQ(counter.Told, 1) << listeners;
            Tree.UnRegisterAnimationEventListener(counter);
        }
        // Only the small case promises no allocation; with twenty listeners the tree may take a
        // block.
        if (listeners == 2)
        {
            EXPECT_EQ(taken, 0u);
        }
    }
}

TEST_F(AnimationBlendTreeTest, ASingleBoneControlReplacesOnlyTheFlaggedValuesOfItsBone)
{
    auto* control = dynamic_cast<CAnimationSource_SingleBoneControl*>(Tree.GetAnimationNode(Name("HeadLookAtNode")));
    ASSERT_NE(control, nullptr);
    const CQuaternion turn(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    // The TransformsToUse element of the XML is empty, so the values set here are stored but must
    // not show in the first pose.
    control->SetRotation(turn);
    control->SetTranslation(C3DVector(0.0f, 7.0f, 0.0f));
    CSkeletalMesh_Pose pose(2);
    Tree.BuildPose(pose, true);
    EXPECT_FLOAT_EQ(pose.GetBoneData(1)->Translation.X, 0.0f);
    EXPECT_FALSE(pose.GetBoneData(1)->Rotation == turn);
    // Each value has its own flag, separate from setting the value itself; the values stored
    // earlier take effect without being set again.
    control->SetUseRotation(true);
    control->SetUseTranslation(true);
    Tree.BuildPose(pose, true);
    EXPECT_TRUE(pose.GetBoneData(1)->Rotation == turn);
    EXPECT_FLOAT_EQ(pose.GetBoneData(1)->Translation.Y, 7.0f);
}

// The selectors are single-active lists, which the one-shot's switch relies on.
TEST_F(AnimationBlendTreeTest, TheSelectorsAreSingleActiveBlendLists)
{
    for (const char* name : {"CAnimationSource_BlendBySpeed", "CAnimationSource_BlendByZVelocity",
                             "CAnimationSource_BlendByBipedPhysicsMode", "CAnimationSource_SingleActiveBlendList"})
    {
        CSmartPointer<CObjectBase> made = CClass::GetClassManager()->CreateClassFromName(CString(name));
        ASSERT_NE(made.Get(), nullptr) << name;
        // The class records and the C++ inheritance are two separate hierarchies, and code may ask
        // either one, so both are checked.
        EXPECT_TRUE(made->GetClass().IsA(Class_CAnimationSource_SingleActiveBlendList)) << name;
        auto* list = dynamic_cast<CAnimationSource_SingleActiveBlendList*>(made.Get());
        ASSERT_NE(list, nullptr) << name;
        // The one-shot switch needs input 1 to exist, so a new selector has to start with two
        // slots, the first of them active.
        EXPECT_EQ(list->GetNumInputs(), 2u);
        EXPECT_EQ(list->GetActiveInput(), 0);
        EXPECT_FLOAT_EQ(list->GetBlendTime(), 0.5f);
    }
    // The counter-example: a plain list must not pass for a single-active one, or the tree would
    // look for an active input it doesn't have.
    EXPECT_FALSE(Class_CAnimationSource_BlendList.IsA(Class_CAnimationSource_SingleActiveBlendList));
}
