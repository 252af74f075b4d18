// The sequence node: playing, its events and their order, custom-event times, speed, writing the pose and its XML.

#include "graphics/Animation/AnimationTestSupport.h"

#include "framework/graphics/Animation/AnimationBlendTree.h"
#include "framework/graphics/Animation/AnimationSource_Sequence.h"
#include "framework/graphics/Animation/ResourceObject_AnimationSet.h"
#include "framework/core/ClassManager.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace AnimationTest;

namespace
{
class AnimationSourceSequence : public testing::Test
{
protected:
    void SetUp() override
    {
        Sequence = MakeSequence("walk", 2.0f);
        Node = new CAnimationSource_Sequence(Name("Walk"));
        Node->SetAnimationSequence(Sequence.Get());
        Node->RegisterAnimationEventListener(&Log);
    }
    // Plays from the time given, without telling the begin.
    void StartAt(float time)
    {
        Node->SetCurrentTime(time);
        Node->Play();
        Log.Heard.clear();
    }

    CSmartPointer<CAnimationSequence> Sequence;
    CSmartPointer<CAnimationSource_Sequence> Node;
    CEventLog Log;
};
} // namespace

TEST_F(AnimationSourceSequence, PlayAtTheStartBeginsOnceButNotAfterAPause)
{
    EXPECT_FALSE(Node->IsPlaying());
    Node->Play();
    EXPECT_EQ(Log.Heard, (std::vector<std::string>{"begin walk"}));
    Node->Update(1.2f);
    Node->Pause();
    Node->Play();
    EXPECT_EQ(Log.Heard.size(), 1u);
    EXPECT_TRUE(Node->IsPlaying());
    // Stopping tells the end also when paused already; rewinding a playing node begins again.
    Node->Stop();
    Node->Stop();
    Node->Play();
    Node->Rewind();
    EXPECT_EQ(Log.Heard, (std::vector<std::string>{"begin walk", "end walk", "end walk", "begin walk"}));
    EXPECT_FLOAT_EQ(Node->GetCurrentTime(), 0.0f);
}

// Within one update: the custom event, the end, then the notes passed, which never include "begin" nor one at the
// new time; a loop wraps without events and leaves the notes of that update untold.
TEST_F(AnimationSourceSequence, AnUpdateTellsCustomEventEndAndNotesInThatOrderOrWrapsSilently)
{
    AddNote(*Sequence, 1.95f, "step");
    AddNote(*Sequence, 2.0f, "last");
    Node->SetCustomAnimEventTime(1.95f);
    Node->SetLooping(false);
    StartAt(1.9f);
    Node->Update(0.2f);
    EXPECT_FLOAT_EQ(Node->GetCurrentTime(), 2.0f);
    EXPECT_FALSE(Node->IsPlaying());
    EXPECT_EQ(Log.Heard, (std::vector<std::string>{"custom walk 1.05", "end walk", "note walk step 1.00"}));

    Node->SetLooping(true);
    Node->SetCustomAnimEventTime(-1.0f);
    StartAt(1.9f);
    Node->Update(0.2f);
    EXPECT_NEAR(Node->GetCurrentTime(), 0.1f, 1e-5f);
    EXPECT_TRUE(Node->IsPlaying());
    EXPECT_TRUE(Log.Heard.empty());
    // A step of many lengths still lands inside the sequence; a step that is no number changes nothing.
    Node->Update(1e30f);
    EXPECT_GE(Node->GetCurrentTime(), 0.0f);
    EXPECT_LE(Node->GetCurrentTime(), 2.0f);
    const float time = Node->GetCurrentTime();
    Node->Update(std::nanf(""));
    EXPECT_EQ(Node->GetCurrentTime(), time);

    // From the start, a note at 0 read after "begin" is told, "begin" never.
    AddNote(*Sequence, 0.0f, "zero");
    auto& notes = Sequence->GetNotes().KeyFrames;
    std::stable_sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) { return a.Time < b.Time; });
    StartAt(0.0f);
    Node->Update(0.5f);
    EXPECT_EQ(Log.Heard, (std::vector<std::string>{"note walk zero 0.25"}));
}

TEST_F(AnimationSourceSequence, TheCustomEventFiresWhenAnUpdatePassesOrStartsAtItsTime)
{
    struct Case
    {
        float Event, From, Step;
        bool Fires;
    };
    for (const Case c : {Case{1.5f, 1.4f, 0.2f, true}, Case{1.5f, 1.5f, 0.2f, true}, Case{1.5f, 1.6f, 0.2f, false},
                         Case{-1.0f, 0.0f, 2.0f, false}, Case{0.0f, 0.0f, 0.1f, true}})
    {
        Node->SetCustomAnimEventTime(c.Event);
        StartAt(c.From);
        Node->Update(c.Step);
        EXPECT_EQ(Log.Heard.size(), c.Fires ? 1u : 0u) << c.Event << " from " << c.From;
    }
    Node->SetCustomAnimEventTime(1.5f);
    StartAt(1.4f);
    Node->Update(0.2f);
    EXPECT_EQ(Log.Heard, (std::vector<std::string>{"custom walk 0.80"}));
}

TEST_F(AnimationSourceSequence, SpeedScalesTheStepAndLimitsHoldTheTime)
{
    Node->SetSpeed(0.5f);
    StartAt(0.0f);
    Node->Update(1.0f);
    EXPECT_FLOAT_EQ(Node->GetCurrentTime(), 0.5f);
    EXPECT_FLOAT_EQ(Node->GetTimeRemaining(), 1.5f);
    EXPECT_FLOAT_EQ(Node->GetCurrentPercentage(), 0.25f);
    Node->SetSpeed(0.0f);
    Node->Update(1.0f);
    EXPECT_FLOAT_EQ(Node->GetCurrentTime(), 0.5f);
    Node->SetCurrentTime(5.0f);
    EXPECT_FLOAT_EQ(Node->GetCurrentTime(), 2.0f);
    Node->SetCurrentTime(-5.0f);
    EXPECT_FLOAT_EQ(Node->GetCurrentTime(), 0.0f);
    // Paused or without a sequence nothing moves.
    Node->Pause();
    Node->SetSpeed(1.0f);
    Node->Update(1.0f);
    EXPECT_FLOAT_EQ(Node->GetCurrentTime(), 0.0f);
    CSmartPointer<CAnimationSource_Sequence> empty = new CAnimationSource_Sequence(Name("Empty"));
    empty->Play();
    empty->Update(1.0f);
    empty->SetCurrentTime(1.0f);
    EXPECT_FLOAT_EQ(empty->GetCurrentTime(), 0.0f);
    EXPECT_FLOAT_EQ(empty->GetTimeRemaining(), 0.0f);
    EXPECT_FLOAT_EQ(empty->GetCurrentPercentage(), 0.0f);
}

// A sequence of no length is at its start: the fraction is 0, not 0 / 0, in the events and the percentage.
TEST_F(AnimationSourceSequence, ASequenceOfNoLengthHasTheFractionZero)
{
    CSmartPointer<CAnimationSequence> still = MakeSequence("still", 0.0f);
    Node->SetAnimationSequence(still.Get());
    Node->SetCustomAnimEventTime(0.0f);
    Node->SetLooping(false);
    StartAt(0.0f);
    Node->Update(0.1f);
    EXPECT_EQ(Log.Heard, (std::vector<std::string>{"custom still 0.00", "end still"}));
    EXPECT_EQ(Node->GetCurrentPercentage(), 0.0f);
    Node->SetLooping(true);
    StartAt(0.0f);
    Node->Update(0.1f);
    EXPECT_EQ(Node->GetCurrentTime(), 0.0f);
}

// Every listener registered when an event starts and still registered when its turn comes hears it, also when one
// before it unregisters itself; without changes both hear everything, in registration order.
TEST_F(AnimationSourceSequence, AListenerLeavingDuringAnEventDoesNotRobTheNextOne)
{
    CEventLog second;
    Node->RegisterAnimationEventListener(&second);
    Node->RegisterAnimationEventListener(&Log);
    std::vector<std::string> order;
    Log.OnEvent = [&] { order.push_back("first"); };
    second.OnEvent = [&] { order.push_back("second"); };
    Node->Play();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    Log.OnEvent = [&] { Node->UnRegisterAnimationEventListener(&Log); };
    Node->Stop();
    EXPECT_EQ(second.Heard, (std::vector<std::string>{"begin walk", "end walk"}));
    // A listener that drops the node ends the walk without touching it.
    second.OnEvent = [&] { Node = nullptr; };
    CAnimationSource_Sequence* node = Node.Get();
    node->Play();
    EXPECT_EQ(Node.Get(), nullptr);
}

// Track i drives bone i: bones beyond the tracks keep what the pose held, the root keeps only its animated scale
// without root motion, and every parent comes from the default pose.
TEST_F(AnimationSourceSequence, EachTrackWritesItsBoneAndTheRestStay)
{
    CSmartPointer<CAnimationSequence> ten = MakeSequence("ten", 2.0f, 10);
    Node->SetAnimationSequence(ten.Get());
    StartAt(1.0f);
    const CSkeletalMesh_Pose skeleton = Chain(20);
    CSkeletalMesh_Pose pose = skeleton;
    CSkeletalMesh_Bone marked = *pose.GetBoneData(15);
    marked.Translation = C3DVector(0.0f, 42.0f, 0.0f);
    pose.SetBoneData(15, marked);
    Node->BuildPose(pose, skeleton, skeleton, false);
    EXPECT_EQ(pose.GetBoneData(0)->Translation, C3DVector(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(pose.GetBoneData(0)->Rotation.IsIdentity());
    EXPECT_FLOAT_EQ(pose.GetBoneData(0)->Scale.X, 1.5f);
    for (int i = 1; i < 10; ++i)
    {
        EXPECT_FLOAT_EQ(pose.GetBoneData(i)->Translation.X, 5.0f) << i;
        EXPECT_NEAR(pose.GetBoneData(i)->Rotation.Z, 0.38268343f, 1e-5f) << i;
        EXPECT_EQ(pose.GetBoneData(i)->ParentBoneIndex, i - 1);
    }
    for (int i = 10; i < 20; ++i)
        EXPECT_EQ(pose.GetBoneData(i)->Translation, (i == 15 ? C3DVector(0, 42, 0) : C3DVector(1, 0, 0))) << i;
    Node->BuildPose(pose, skeleton, skeleton, true);
    EXPECT_FLOAT_EQ(pose.GetBoneData(0)->Translation.X, 5.0f);
}

// Between keys translation and scale are linear and the rotation spherical; before the first of two keys translation holds the first key while the rotation extrapolates.
TEST_F(AnimationSourceSequence, TracksSampleBetweenKeysHoldBeyondAndExtrapolateTheTurnBefore)
{
    CSmartPointer<CAnimationSequence> sequence = new CAnimationSequence();
    sequence->SetNumTracks(2);
    CBoneTimeLine& three = sequence->GetAnimationTrack(1);
    for (int i = 0; i < 3; ++i)
        three.KeyFrames.push_back(Key(float(i), C3DVector(10.0f * i, 0.0f, 0.0f)));
    three.EndTime = 2.0f;
    CBoneTimeLine& late = sequence->GetAnimationTrack(0);
    const CQuaternion quarter(0.0f, 0.0f, 0.70710677f, 0.70710677f);
    late.KeyFrames.push_back(Key(0.5f, C3DVector(1.0f, 0.0f, 0.0f)));
    late.KeyFrames.push_back(Key(1.0f, C3DVector(3.0f, 0.0f, 0.0f), quarter));
    late.EndTime = 1.0f;
    sequence->NotifyAnimDataChanged();
    Node->SetAnimationSequence(sequence.Get());
    const CSkeletalMesh_Pose skeleton = Chain(2);
    CSkeletalMesh_Pose pose = skeleton;
    struct Case
    {
        float Time, Bone1X;
    };
    for (const Case c : {Case{0.5f, 5.0f}, Case{1.5f, 15.0f}, Case{2.0f, 20.0f}})
    {
        Node->SetCurrentTime(c.Time);
        Node->BuildPose(pose, skeleton, skeleton, true);
        EXPECT_FLOAT_EQ(pose.GetBoneData(1)->Translation.X, c.Bone1X) << c.Time;
    }
    Node->SetCurrentTime(0.25f);
    Node->BuildPose(pose, skeleton, skeleton, true);
    EXPECT_FLOAT_EQ(pose.GetBoneData(0)->Translation.X, 1.0f);
    const CQuaternion back = CQuaternion::Slerp(CQuaternion(0.0f, 0.0f, 0.0f, 1.0f), quarter, -0.5f);
    EXPECT_NEAR(pose.GetBoneData(0)->Rotation.Z, back.Z, 1e-5f);
    EXPECT_LT(pose.GetBoneData(0)->Rotation.Z, 0.0f);
}

TEST_F(AnimationSourceSequence, ReadsItsNameAndSpeedPlaysAndWritesThemBack)
{
    CSmartPointer<CResourceObject_AnimationSet> set = new CResourceObject_AnimationSet(CString("moves"));
    set->AddSequence(*Sequence);
    CAnimationBlendTree tree(Name("Tree"));
    tree.AddAnimationSet(*set);
    CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(CString("CAnimationSource_Sequence"));
    CSmartPointer<CAnimationSource_Sequence> node = dynamic_cast<CAnimationSource_Sequence*>(made);
    ASSERT_NE(node.Get(), nullptr);
    EXPECT_EQ(std::string(node->GetName().GetString().c_str()).rfind("CAnimationSource_Base", 0), 0u);
    EXPECT_FALSE(node->IsPlaying());
    EXPECT_FLOAT_EQ(node->GetCustomAnimEventTime(), -1.0f);
    node->SetOwner(&tree);
    node->ReadFromXML(*Parse("<object class='CAnimationSource_Sequence' name='Walk'><Playback Speed='0.5'/>"
                             "<SequenceName Name='walk'/><Other/></object>"));
    EXPECT_TRUE(node->IsPlaying());
    EXPECT_EQ(node->GetAnimationSequence(), Sequence.Get());
    EXPECT_FLOAT_EQ(node->GetSpeed(), 0.5f);

    CXmlElement written(CString("object"));
    node->WriteToXML(written, true);
    const CXmlElement* name = written.getFirstChild();
    while (name && (name->isTextElement() || !name->hasTagName("SequenceName")))
        name = name->getNextElement();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getStringAttribute("Name", CString::EmptyString), CString("walk"));
    CSmartPointer<CAnimationSource_Sequence> copy = new CAnimationSource_Sequence(Name("Copy"));
    copy->ReadFromXML(written);
    EXPECT_FLOAT_EQ(copy->GetSpeed(), 0.5f);
    EXPECT_EQ(copy->GetSequenceName(), Name("walk"));
    // Without an owner the name is kept and nothing is bound until a tree with the set takes the node.
    EXPECT_EQ(copy->GetAnimationSequence(), nullptr);
    copy->SetOwner(&tree);
    EXPECT_EQ(copy->GetAnimationSequence(), Sequence.Get());
    tree.ClearTree();
}
