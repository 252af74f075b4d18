// The skeletal blend tree and its nodes: reading a tree from XML, binding sequences from its sets, building poses
// with and without root motion, one-shot sequences through the default nodes, and its listeners.

#include "framework/graphics/Animation/AnimationBlendTree.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/graphics/Animation/AnimationSource_SingleBoneControl.h"
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/core/Property.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/AllocationCounter.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace
{
CIndexedString Name(const char* text)
{
    return CIndexedString(CString(text), CIndexedString::NoNumber);
}

std::unique_ptr<CXmlElement> Parse(const std::string& text)
{
    CXmlDocument document(CString(text.c_str()), CCryptoEncoder());
    return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
}

// A sequence moving bone 0 from x 0 to x 10 while it grows to twice its size, and turning bone 1 (one unit out along
// x) a quarter about z, over the given length.
CAnimationSequence* MakeSequence(const char* name, float length)
{
    auto* sequence = new CAnimationSequence();
    sequence->SetSequenceName(Name(name));
    sequence->SetNumTracks(2);
    CAnimationKeyFrame<C3DTransRotScale> key;
    CBoneTimeLine& root = sequence->GetAnimationTrack(0);
    key.Value.Rotation = CQuaternion(0.0f, 0.0f, 0.38268343f, 0.92387953f);
    root.KeyFrames.push_back(key);
    key.Time = length;
    key.Value.Translation = C3DVector(10.0f, 0.0f, 0.0f);
    key.Value.Scale = C3DVector(2.0f, 2.0f, 2.0f);
    root.KeyFrames.push_back(key);
    root.EndTime = length;
    CBoneTimeLine& arm = sequence->GetAnimationTrack(1);
    key = CAnimationKeyFrame<C3DTransRotScale>();
    key.Value.Translation = C3DVector(1.0f, 0.0f, 0.0f);
    arm.KeyFrames.push_back(key);
    key.Time = length;
    key.Value.Rotation = CQuaternion(0.0f, 0.0f, 0.70710677f, 0.70710677f);
    arm.KeyFrames.push_back(key);
    arm.EndTime = length;
    sequence->NotifyAnimDataChanged();
    return sequence;
}

// Root bone and an arm one unit along x.
CSkeletalMesh_Pose TwoBones()
{
    CSkeletalMesh_Pose pose(2);
    pose.SetBoneName(0, Name("root"));
    pose.SetBoneName(1, Name("arm"));
    CSkeletalMesh_Bone arm = *pose.GetBoneData(1);
    arm.ParentBoneIndex = 0;
    arm.Translation = C3DVector(1.0f, 0.0f, 0.0f);
    pose.SetBoneData(1, arm);
    pose.CalculateMatrices();
    return pose;
}

// An idle loop under the blender's input 0, the one-shot node under input 1, all under a head control.
const char* const TreeXml =
    "<object class='CAnimationBlendTree' name='Tree'>"
    " <object class='CAnimationSource_SingleBoneControl' name='HeadLookAtNode' Bone='arm' UseRotation='false'>"
    "  <object class='CAnimationSource_BlendList' name='CustomSequenceBlendNode'>"
    "   <object class='CAnimationSource_Sequence' name='Idle' Sequence='idle' Loop='true' Rate='1'/>"
    "   <object class='CAnimationSource_Sequence' name='CustomSequenceNode'/>"
    "  </object>"
    " </object>"
    "</object>";

class Recorder : public CAnimationSequenceEventListener
{
public:
    void OnAnimationSequenceCustomEvent(CAnimationSequenceBase* sequence, float time) override
    {
        Events.push_back(std::string(sequence->GetSequenceName().GetString().c_str()) + "@" +
                         std::to_string(static_cast<int>(time * 100.0f + 0.5f)));
        if (OnEvent)
            OnEvent();
    }
    std::vector<std::string> Events;
    std::function<void()> OnEvent;
};

class AnimationBlendTreeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Set = new CResourceObject_AnimationSet(CString("moves"));
        Set->AddSequence(*MakeSequence("idle", 2.0f));
        Set->AddSequence(*MakeSequence("roll", 1.0f));
        Tree.ReadFromXML(*Parse(TreeXml));
        Tree.SetDefaultPose(&Skeleton);
        Tree.AddAnimationSet(*Set);
        Tree.SetDefaultSequenceNode(
            dynamic_cast<CAnimationSource_Sequence*>(Tree.GetAnimationNode(Name("CustomSequenceNode"))));
        Tree.SetDefaultSequenceBlenderNode(
            dynamic_cast<CAnimationSource_BlendList*>(Tree.GetAnimationNode(Name("CustomSequenceBlendNode"))));
    }

    CSkeletalMesh_Pose Skeleton = TwoBones();
    CSmartPointer<CResourceObject_AnimationSet> Set;
    CAnimationBlendTree Tree{Name("TestTree")};
};
} // namespace

TEST_F(AnimationBlendTreeTest, ReadsItsNodesUnderTheRootAndWritesThemBack)
{
    ASSERT_NE(Tree.GetRootNode(), nullptr);
    EXPECT_EQ(Tree.GetRootNode()->GetName(), Name("HeadLookAtNode"));
    EXPECT_EQ(Tree.GetNumAnimationsNodes(), 4u);
    auto* idle = dynamic_cast<CAnimationSource_Sequence*>(Tree.GetAnimationNode(Name("Idle")));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->GetSequence(), Set->FindSequence(Name("idle")));
    EXPECT_EQ(Tree.GetAnimationNode(Name("Nowhere")), nullptr);

    CXmlElement written(CString("object"));
    Tree.WriteToXML(written, true);
    CAnimationBlendTree copy(Name("Copy"));
    copy.ReadFromXML(written);
    EXPECT_EQ(copy.GetNumAnimationsNodes(), 4u);
    auto* control = dynamic_cast<CAnimationSource_SingleBoneControl*>(copy.GetAnimationNode(Name("HeadLookAtNode")));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetBoneName(), Name("arm"));

    Tree.ClearTree();
    EXPECT_EQ(Tree.GetRootNode(), nullptr);
    EXPECT_EQ(Tree.GetNumAnimationsNodes(), 0u);
    EXPECT_EQ(Tree.GetDefaultSequenceNode(), nullptr);
}

TEST_F(AnimationBlendTreeTest, UnknownOrTooDeeplyNestedNodesAreLoggedAndLeftOut)
{
    CAnimationBlendTree tree(Name("Bad"));
    std::string log = CaptureStdoutOf([&] {
        tree.ReadFromXML(*Parse("<object class='CAnimationBlendTree'><object class='CWorldObject'/></object>"));
    });
    EXPECT_EQ(tree.GetRootNode(), nullptr);
    EXPECT_NE(log.find("ERROR: 'CWorldObject' is no animation node class\n"), std::string::npos) << log;

    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "<object class='CAnimationSource_BlendList'>";
    for (int i = 0; i < 200; ++i)
        deep += "</object>";
    log = CaptureStdoutOf([&] { tree.ReadFromXML(*Parse("<object class='CAnimationBlendTree'>" + deep + "</object>")); });
    EXPECT_NE(log.find("ERROR: animation nodes nest too deep"), std::string::npos) << log;
    EXPECT_EQ(tree.GetNumAnimationsNodes(), 64u);
}

TEST_F(AnimationBlendTreeTest, TheRootBoneMovesOnlyWithRootMotionWhileTheRestAnimates)
{
    CSkeletalMesh_Pose pose(2);
    Tree.Update(1.0f);
    Tree.BuildPose(pose, false);
    EXPECT_EQ(pose.GetBoneData(0)->Translation, C3DVector(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(pose.GetBoneData(0)->Rotation.IsIdentity());
    EXPECT_FLOAT_EQ(pose.GetBoneData(0)->Scale.X, 1.5f);
    // Halfway through the arm's quarter turn; the control leaves the rotation alone (UseRotation false).
    EXPECT_NEAR(pose.GetBoneData(1)->Rotation.Z, 0.38268343f, 1e-4f);
    EXPECT_EQ(pose.GetBoneName(1), Name("arm"));
    // Matrices computed: the arm's mesh-space position follows its parent.
    EXPECT_NEAR(pose.GetBoneData(1)->AbsoluteMatrix.GetTranslation().X, 1.5f, 1e-4f);

    Tree.BuildPose(pose, true);
    EXPECT_NEAR(pose.GetBoneData(0)->Translation.X, 5.0f, 1e-4f);
    EXPECT_FALSE(pose.GetBoneData(0)->Rotation.IsIdentity());
}

TEST_F(AnimationBlendTreeTest, LoopingWrapsAnyStepAndNonNumbersChangeNothing)
{
    auto* idle = dynamic_cast<CAnimationSource_Sequence*>(Tree.GetAnimationNode(Name("Idle")));
    ASSERT_NE(idle, nullptr);
    Tree.Update(2.5f);
    EXPECT_NEAR(idle->GetTime(), 0.5f, 1e-5f);
    Tree.Update(1e30f);
    EXPECT_GE(idle->GetTime(), 0.0f);
    EXPECT_LT(idle->GetTime(), 2.0f);
    const float time = idle->GetTime();
    Tree.Update(std::nanf(""));
    Tree.Update(-1.0f);
    EXPECT_EQ(idle->GetTime(), time);
}

TEST_F(AnimationBlendTreeTest, AOneShotPlaysOnTheDefaultNodesTellsListenersAndFallsBackToInputZero)
{
    Recorder recorder;
    Tree.RegisterAnimationEventListener(recorder);
    Tree.RegisterAnimationEventListener(recorder);
    auto* blender = Tree.GetDefaultSequenceBlenderNode();
    ASSERT_NE(blender, nullptr);

    EXPECT_FALSE(Tree.PlayAnimSequence(CString("jump"), false, 0.2f, 0.0f));
    EXPECT_FALSE(Tree.IsAnimSequencePlaying());
    // Offset -1: the custom event comes the blend time before the end.
    ASSERT_TRUE(Tree.PlayAnimSequenceVariation(CString("roll"), false, 0.25f, -1.0f));
    EXPECT_TRUE(Tree.IsAnimSequencePlaying());
    EXPECT_EQ(blender->GetActiveInput(), 1);
    Tree.Update(0.5f);
    EXPECT_FLOAT_EQ(Tree.GetCurrentAnimSequencePlaybackPercentage(), 0.5f);
    EXPECT_TRUE(recorder.Events.empty());
    Tree.Update(0.3f);
    ASSERT_EQ(recorder.Events.size(), 1u);
    EXPECT_EQ(recorder.Events[0], "roll@75");
    Tree.Update(0.3f);
    EXPECT_FALSE(Tree.IsAnimSequencePlaying());
    EXPECT_EQ(blender->GetActiveInput(), 0);
    EXPECT_EQ(recorder.Events.size(), 1u);

    // Stopping mid-way also goes back to input 0; an unregistered listener hears nothing more.
    Tree.PlayAnimSequence(CString("roll"), false, 0.0f, 0.5f);
    Tree.StopCurrentAnimSequence();
    EXPECT_EQ(blender->GetActiveInput(), 0);
    Tree.UnRegisterAnimationEventListener(recorder);
    Tree.PlayAnimSequence(CString("roll"), false, 0.0f, 0.5f);
    Tree.Update(1.0f);
    EXPECT_EQ(recorder.Events.size(), 1u);
}

TEST_F(AnimationBlendTreeTest, AListenerMayUnregisterOthersOrClearTheTreeWhileBeingTold)
{
    Recorder first, second;
    first.OnEvent = [&] {
        Tree.UnRegisterAnimationEventListener(second);
        Tree.ClearTree();
    };
    Tree.RegisterAnimationEventListener(first);
    Tree.RegisterAnimationEventListener(second);
    ASSERT_TRUE(Tree.PlayAnimSequence(CString("roll"), false, 0.0f, 0.5f));
    Tree.Update(0.6f);
    EXPECT_EQ(first.Events.size(), 1u);
    EXPECT_TRUE(second.Events.empty());
    EXPECT_EQ(Tree.GetRootNode(), nullptr);
    Tree.Update(0.6f);
}

// Begin and end are told once per played sequence: at the play, and when it runs out or is stopped; a loop ends only
// when stopped, a name the sets lack tells nothing, and playing over a sequence starts the new one without ending it.
TEST_F(AnimationBlendTreeTest, ListenersHearTheBeginAndTheEndOfEachPlayedSequence)
{
    struct CEnds : CAnimationSequenceEventListener
    {
        void OnAnimationSequenceBegin(CAnimationSequenceBase* sequence) override { Tell("begin ", sequence); }
        void OnAnimationSequenceEnd(CAnimationSequenceBase* sequence) override { Tell("end ", sequence); }
        void Tell(const char* what, CAnimationSequenceBase* sequence)
        {
            Heard.push_back(what + std::string(sequence->GetSequenceName().GetString().c_str()));
        }
        std::vector<std::string> Heard;
    } ends;
    Tree.RegisterAnimationEventListener(ends);
    EXPECT_FALSE(Tree.PlayAnimSequenceVariation(CString("jump"), false, 0.0f, -1.0f));
    ASSERT_TRUE(Tree.PlayAnimSequenceVariation(CString("roll"), false, 0.0f, -1.0f));
    Tree.Update(0.6f);
    Tree.Update(0.6f);
    Tree.Update(0.6f);
    ASSERT_TRUE(Tree.PlayAnimSequence(CString("idle"), true, 0.0f, -1.0f));
    Tree.Update(5.0f);
    ASSERT_TRUE(Tree.PlayAnimSequence(CString("roll"), false, 0.0f, -1.0f));
    Tree.StopCurrentAnimSequence();
    Tree.StopCurrentAnimSequence();
    Tree.Update(0.1f);
    EXPECT_EQ(ends.Heard, (std::vector<std::string>{"begin roll", "end roll", "begin idle", "begin roll", "end roll"}));

    // Without a sequence node to play on, a sequence begins and ends at once.
    ends.Heard.clear();
    Tree.SetDefaultSequenceNode(nullptr);
    ASSERT_TRUE(Tree.PlayAnimSequence(CString("roll"), false, 0.0f, -1.0f));
    EXPECT_EQ(ends.Heard, (std::vector<std::string>{"begin roll", "end roll"}));
    Tree.UnRegisterAnimationEventListener(ends);
}

// A listener told of an end may unregister others or end the tree itself; the walk stops telling at once.
TEST_F(AnimationBlendTreeTest, AListenerMayEndTheTreeWhileHearingAnEnd)
{
    struct CEnder : CAnimationSequenceEventListener
    {
        void OnAnimationSequenceEnd(CAnimationSequenceBase*) override
        {
            ++Ends;
            if (OnEnd)
                OnEnd();
        }
        int Ends = 0;
        std::function<void()> OnEnd;
    } first, second, third;
    CSmartPointer<CAnimationBlendTree> tree(new CAnimationBlendTree(Name("Held")));
    tree->ReadFromXML(*Parse(TreeXml));
    tree->AddAnimationSet(*Set);
    tree->WireToWorldObject(nullptr);
    first.OnEnd = [&] { tree->UnRegisterAnimationEventListener(second); };
    second.OnEnd = [&] { tree = nullptr; };
    for (CEnder* listener : {&first, &second, &third})
        tree->RegisterAnimationEventListener(*listener);
    ASSERT_TRUE(tree->PlayAnimSequence(CString("roll"), false, 0.0f, -1.0f));
    tree->StopCurrentAnimSequence();
    EXPECT_EQ(second.Ends, 0);
    EXPECT_EQ(third.Ends, 1);
    // The one that ends the tree comes before the third, who is not told any more.
    first.OnEnd = nullptr;
    tree->UnRegisterAnimationEventListener(third);
    tree->RegisterAnimationEventListener(second);
    tree->RegisterAnimationEventListener(third);
    ASSERT_TRUE(tree->PlayAnimSequence(CString("roll"), false, 0.0f, -1.0f));
    tree->Update(1.5f);
    EXPECT_EQ(tree.Get(), nullptr);
    EXPECT_EQ(second.Ends, 1);
    EXPECT_EQ(third.Ends, 1);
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
        std::vector<CCounter> counters(listeners);
        for (CCounter& counter : counters)
            Tree.RegisterAnimationEventListener(counter);
        ASSERT_TRUE(Tree.PlayAnimSequence(CString("roll"), false, 0.0f, 0.5f));
        Tree.Update(0.4f);
        const size_t before = AllocationCounter::Count();
        Tree.Update(0.2f);
        const size_t taken = AllocationCounter::Count() - before;
        for (CCounter& counter : counters)
        {
            EXPECT_EQ(counter.Told, 1) << listeners;
            Tree.UnRegisterAnimationEventListener(counter);
        }
        if (listeners == 2)
        {
            EXPECT_EQ(taken, 0u);
        }
    }
}

TEST_F(AnimationBlendTreeTest, ASingleBoneControlReplacesOnlyTheFlaggedValuesOfItsBone)
{
    auto* control = dynamic_cast<CAnimationSource_SingleBoneControl*>(Tree.GetRootNode());
    ASSERT_NE(control, nullptr);
    const CQuaternion turn(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    control->SetRotation(turn);
    control->SetTranslation(C3DVector(0.0f, 7.0f, 0.0f));
    CSkeletalMesh_Pose pose(2);
    Tree.BuildPose(pose, true);
    EXPECT_FLOAT_EQ(pose.GetBoneData(1)->Translation.X, 1.0f);
    EXPECT_FALSE(pose.GetBoneData(1)->Rotation == turn);
    control->SetUseRotation(true);
    control->SetUseTranslation(true);
    Tree.BuildPose(pose, true);
    EXPECT_TRUE(pose.GetBoneData(1)->Rotation == turn);
    EXPECT_FLOAT_EQ(pose.GetBoneData(1)->Translation.Y, 7.0f);
}

TEST_F(AnimationBlendTreeTest, WithoutRootOrDefaultPoseTheOutputStays)
{
    CAnimationBlendTree empty(Name("Empty"));
    CSkeletalMesh_Pose pose(3);
    empty.Update(1.0f);
    empty.BuildPose(pose, true);
    EXPECT_EQ(pose.GetNumBones(), 3);
    Tree.SetDefaultPose(nullptr);
    Tree.BuildPose(pose, true);
    EXPECT_EQ(pose.GetNumBones(), 3);
}

TEST_F(AnimationBlendTreeTest, SetsAreStackedOnceAndPlaybackPropertiesKept)
{
    Tree.AddAnimationSet(*Set);
    EXPECT_EQ(Tree.GetNumAnimationSets(), 1u);
    CSmartPointer<CResourceObject_AnimationSet> later = new CResourceObject_AnimationSet(CString("later"));
    CAnimationSequence* idle = MakeSequence("idle", 4.0f);
    later->AddSequence(*idle);
    Tree.AddAnimationSet(*later);
    // The latest set wins, also for nodes bound already.
    EXPECT_EQ(Tree.FindSequence(Name("idle")), idle);
    EXPECT_EQ(dynamic_cast<CAnimationSource_Sequence*>(Tree.GetAnimationNode(Name("Idle")))->GetSequence(), idle);

    Tree.SetPlaybackProperty(CString("speed"), CProperty_Float(2.5f));
    ASSERT_NE(Tree.GetPlaybackProperty(CString("speed")), nullptr);
    EXPECT_EQ(Tree.GetPlaybackProperty(CString("speed"))->ToString(), CProperty_Float(2.5f).ToString());
    EXPECT_EQ(Tree.GetPlaybackProperty(CString("other")), nullptr);
}

TEST_F(AnimationBlendTreeTest, NamedTracksDriveTheBonesOfTheirNamesInAnySkeletonOrder)
{
    // Tracks swapped against the skeleton: track 0 names the arm, track 1 the root.
    CSmartPointer<CResourceObject_AnimationSet> swapped = new CResourceObject_AnimationSet(CString("swapped"));
    CAnimationSequence* idle = MakeSequence("idle", 2.0f);
    idle->SetTrackName(0, Name("arm"));
    idle->SetTrackName(1, Name("root"));
    swapped->AddSequence(*idle);
    Tree.AddAnimationSet(*swapped);
    CSkeletalMesh_Pose pose(2);
    Tree.Update(1.0f);
    Tree.BuildPose(pose, true);
    EXPECT_NEAR(pose.GetBoneData(1)->Translation.X, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(pose.GetBoneData(0)->Translation.X, 1.0f);

    // A skeleton without those names: the arm track's bone 0 is named otherwise, so it drives nothing; the root
    // track's bone 1 is unnamed and takes it by number.
    CSkeletalMesh_Pose other(2);
    other.SetBoneName(0, Name("pelvis"));
    other.CalculateMatrices();
    Tree.SetDefaultPose(&other);
    Tree.BuildPose(pose, true);
    EXPECT_FLOAT_EQ(pose.GetBoneData(0)->Translation.X, 0.0f);
    EXPECT_FLOAT_EQ(pose.GetBoneData(1)->Translation.X, 1.0f);
    EXPECT_NEAR(pose.GetBoneData(1)->Rotation.Z, 0.38268343f, 1e-4f);
}
