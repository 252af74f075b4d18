// Blend lists: the weighted blend, chaining with SimpleCombine, the single-active cross-fade and their XML.

#include "graphics/Animation/AnimationTestSupport.h"

#include "framework/core/ClassManager.h"
#include "framework/graphics/Animation/AnimationBlendTree.h"
#include "framework/graphics/Animation/AnimationSource_BlendList.h"
#include "framework/graphics/Animation/AnimationSource_SingleActiveBlendList.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

using namespace AnimationTest;

namespace
{
// Components are in the order X, Y, Z, W. The two others are quarter turns: sine and cosine of
// half of 90 degrees are both about 0.7071.
const CQuaternion Identity(0.0f, 0.0f, 0.0f, 1.0f);
const CQuaternion QuarterZ(0.0f, 0.0f, 0.70710677f, 0.70710677f);
const CQuaternion QuarterX(0.70710677f, 0.0f, 0.0f, 0.70710677f);

// Builds a node with a translation along X and the same scale on all axes, so one number per
// property is enough to check a blend. With a list given, the node notes its tag there when it
// builds, which shows which inputs ran and in what order; that list has to outlive the node's last
// build. The pointer is raw and is meant to go straight into an input slot.
CFixedNode* Fixed(float x, const CQuaternion& rotation, float scale, std::vector<std::string>* built = nullptr,
                  const char* tag = "")
{
    return new CFixedNode(C3DVector(x, 0.0f, 0.0f), rotation, C3DVector(scale, scale, scale), built, tag);
}

// Compares component by component, so a quaternion and its negation count as different although
// they turn alike. The tolerance allows for rounding in the slerps.
void ExpectRotation(const CQuaternion& actual, const CQuaternion& expected)
{
    EXPECT_NEAR(actual.X, expected.X, 1e-5f);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-5f);
    EXPECT_NEAR(actual.Z, expected.Z, 1e-5f);
    EXPECT_NEAR(actual.W, expected.W, 1e-5f);
}

class AnimationSourceBlendList : public testing::Test
{
protected:
    // Each build starts from a fresh copy of the skeleton, so nothing carries over from an earlier
    // one. The result refers to bone 0 inside Pose: read it before the next Build, which
    // overwrites that pose.
    const CSkeletalMesh_Bone& Build(CAnimationSource_BlendList& list)
    {
        Pose = Skeleton;
        list.BuildPose(Pose, Skeleton, Skeleton, true);
        return *Pose.GetBoneData(0);
    }

    CSkeletalMesh_Pose Skeleton = Chain(3);
    CSkeletalMesh_Pose Pose = Chain(3);
};
} // namespace

// Translation and scale are the weighted mean; the rotation is blended in input by input with its share of the total.
TEST_F(AnimationSourceBlendList, WeightsBlendTranslationAndScaleAsAMeanAndSlerpTheRotation)
{
    CSmartPointer<CAnimationSource_BlendList> list = new CAnimationSource_BlendList(Name("List"));
    EXPECT_EQ(list->GetNumInputs(), 2u);
    list->SetInputNode(0, Fixed(2.0f, Identity, 1.0f), false);
    list->SetInputNode(1, Fixed(4.0f, QuarterZ, 3.0f), false);
    list->SetInputWeight(0, 1.0f);
    list->SetInputWeight(1, 1.0f);
    const CSkeletalMesh_Bone& two = Build(*list);
    // With equal weights the translation is (2 + 4) / 2 = 3 and the scale (1 + 3) / 2 = 2. The
    // rotation starts as the first input's and takes in the second with its share of the total, 1
    // / 2.
    EXPECT_FLOAT_EQ(two.Translation.X, 3.0f);
    EXPECT_FLOAT_EQ(two.Scale.Y, 2.0f);
    ExpectRotation(two.Rotation, CQuaternion::Slerp(Identity, QuarterZ, 0.5f));
    // Bones the inputs leave alone are blended from what the pose held.
    EXPECT_FLOAT_EQ(Pose.GetBoneData(2)->Translation.X, 1.0f);

    // Three equal weights: each later input with a third.
    list->SetInputNode(2, Fixed(6.0f, QuarterX, 1.0f), true);
    list->SetInputWeight(2, 1.0f);
    const CSkeletalMesh_Bone& three = Build(*list);
    // (2 + 4 + 6) / 3 = 4.
    EXPECT_FLOAT_EQ(three.Translation.X, 4.0f);
    // Both slerps use the input's share of the whole total, 1/3, not its share of what has been
    // blended so far, which would be 1/2 for the second input. The result therefore depends on the
    // order of the slots.
    ExpectRotation(three.Rotation,
                   CQuaternion::Slerp(CQuaternion::Slerp(Identity, QuarterZ, 1.0f / 3.0f), QuarterX, 1.0f / 3.0f));

    // An empty slot's weight counts in the total: one input of 0.5 beside an empty 0.5 gives half of it.
    CSmartPointer<CAnimationSource_BlendList> half = new CAnimationSource_BlendList(Name("Half"));
    half->SetInputNode(0, Fixed(4.0f, QuarterZ, 3.0f), false);
    half->SetInputWeight(0, 0.5f);
    half->SetInputWeight(1, 0.5f);
    const CSkeletalMesh_Bone& halved = Build(*half);
    // The total is 0.5 + 0.5 = 1 although slot 1 is empty, so the translation is 4 * 0.5 = 2 and
    // the scale 3 * 0.5 = 1.5.
    EXPECT_FLOAT_EQ(halved.Translation.X, 2.0f);
    EXPECT_FLOAT_EQ(halved.Scale.Z, 1.5f);
    // The rotation is not halved: the first contributing input gives it whole, and there is
    // nothing to blend it with.
    ExpectRotation(halved.Rotation, QuarterZ);
}

TEST_F(AnimationSourceBlendList, WeightsAtTheThresholdAreNotBuiltAndSimpleCombineChainsEveryInput)
{
    std::vector<std::string> built;
    CSmartPointer<CAnimationSource_BlendList> list = new CAnimationSource_BlendList(Name("List"));
    list->SetInputNode(0, Fixed(2.0f, QuarterZ, 2.0f, &built, "a"), false);
    list->SetInputNode(1, Fixed(4.0f, QuarterX, 3.0f, &built, "b"), false);
    // A weight of exactly 0.0001 is still too small for the input to be built, yet it stays in the
    // total. The result is therefore 4 / 1.0001 and not 4.
    list->SetInputWeight(0, 0.0001f);
    list->SetInputWeight(1, 1.0f);
    EXPECT_FLOAT_EQ(Build(*list).Translation.X, 4.0f / 1.0001f);
    EXPECT_EQ(built, (std::vector<std::string>{"b"}));
    // Nothing contributing leaves the pose exactly as it was.
    list->SetInputWeight(1, 0.0f);
    // Emptied here so that the next builds are recorded on their own; it is still empty when the
    // chained build below starts.
    built.clear();
    EXPECT_FLOAT_EQ(Build(*list).Translation.X, 0.0f);
    EXPECT_TRUE(built.empty());

    list->SetSimpleCombine(true);
    // Both weights are now 0, yet both inputs build, as chaining does not look at weights. They
    // run in slot order on the same pose, and the fixed node of the last one overwrites the first,
    // which leaves 4.
    list->SetInputWeight(0, 0.0f);
    const CSkeletalMesh_Bone& chained = Build(*list);
    EXPECT_EQ(built, (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(chained.Translation.X, 4.0f);
}

TEST_F(AnimationSourceBlendList, SlotsGrowOnlyWhenAskedAndTheirNodesJoinTheListsTree)
{
    CAnimationBlendTree tree(Name("Tree"));
    CSmartPointer<CAnimationSource_BlendList> list = new CAnimationSource_BlendList(Name("List"));
    tree.SetRootNode(list.Get());
    // The list has two slots and may not grow, so slot 5 is refused and the count stays the same.
    list->SetInputNode(5, Fixed(1.0f, Identity, 1.0f), false);
    EXPECT_EQ(list->GetNumInputs(), 2u);
    CFixedNode* late = Fixed(1.0f, Identity, 1.0f);
    // Growing stops at the slot asked for: 5 + 1 = 6 slots, with the ones in between left empty.
    // As the list already belongs to a tree, the new node gets that tree as its owner, and the
    // tree counts two nodes, the list and this one.
    list->SetInputNode(5, late, true);
    EXPECT_EQ(list->GetNumInputs(), 6u);
    EXPECT_EQ(list->GetConnectedInputNode(5), late);
    EXPECT_EQ(list->GetConnectedInputNode(4), nullptr);
    EXPECT_EQ(late->GetOwner(), &tree);
    EXPECT_EQ(tree.GetNumAnimationsNodes(), 2u);
    // Weights are limited to 0..1 when set: 7 becomes 1 and -7 becomes 0.
    list->SetInputWeight(5, 7.0f);
    EXPECT_FLOAT_EQ(list->GetInputWeight(5), 1.0f);
    list->SetInputWeight(5, -7.0f);
    EXPECT_FLOAT_EQ(list->GetInputWeight(5), 0.0f);
    // Slot 9 does not exist; setting its weight neither fails nor adds slots.
    list->SetInputWeight(9, 0.5f);
    // With six slots, 6 is the first index out of range: the failed check is logged and the answer
    // is null.
    const std::string log = CaptureStdoutOf([&] { EXPECT_EQ(list->GetConnectedInputNode(6), nullptr); });
    EXPECT_NE(log.find("input<Inputs.size()"), std::string::npos) << log;

    // Every connected input advances.
    list->Update(0.25f);
    EXPECT_FLOAT_EQ(late->Updated, 0.25f);
}

// With a blend time the weights travel 1 / BlendTime per second from the next update on; without one they jump and
// the active input alone builds.
TEST_F(AnimationSourceBlendList, ASingleActiveListCrossFadesOverItsBlendTime)
{
    std::vector<std::string> built;
    CSmartPointer<CAnimationSource_SingleActiveBlendList> list =
        new CAnimationSource_SingleActiveBlendList(Name("List"));
    EXPECT_FLOAT_EQ(list->GetBlendTime(), 0.5f);
    list->SetInputNode(0, Fixed(0.0f, Identity, 1.0f, &built, "a"), false);
    list->SetInputNode(1, Fixed(10.0f, Identity, 1.0f, &built, "b"), false);
    // The fade needs a starting point, so input 0 gets the full weight by hand. Choosing input 1
    // only sets the goal; its weight stays 0 until the first update.
    list->SetInputWeight(0, 1.0f);
    list->SetActiveInput(1);
    EXPECT_FLOAT_EQ(list->GetInputWeight(1), 0.0f);
    // Each step moves the weights by 0.1 / 0.5 = 0.2, one up and the other down, so they add up to
    // 1 and arrive after five steps. The tolerance covers the rounding that adds up over the
    // steps.
    for (int step = 1; step <= 5; ++step)
    {
        list->Update(0.1f);
        EXPECT_NEAR(list->GetInputWeight(1), 0.2f * step, 1e-5f) << step;
        EXPECT_NEAR(list->GetInputWeight(0), 1.0f - 0.2f * step, 1e-5f) << step;
    }
    // One step beyond the end must land on exactly 1 and 0 and not overshoot. With its weight at
    // 0, input 0 drops out of the build, so only "b" is recorded.
    list->Update(0.1f);
    EXPECT_FLOAT_EQ(list->GetInputWeight(1), 1.0f);
    EXPECT_FLOAT_EQ(list->GetInputWeight(0), 0.0f);
    EXPECT_FLOAT_EQ(Build(*list).Translation.X, 10.0f);
    EXPECT_EQ(built, (std::vector<std::string>{"b"}));

    // With two slots the valid choices are 0 and 1; the nearest value on either side is ignored
    // and the earlier choice stays.
    for (const int ignored : {-1, 2})
    {
        list->SetActiveInput(ignored);
        EXPECT_EQ(list->GetActiveInput(), 1);
    }
    list->SetBlendTime(0.0f);
    list->SetActiveInput(0);
    // With a blend time of 0 even a step of 0.01 s completes the switch.
    list->Update(0.01f);
    EXPECT_FLOAT_EQ(list->GetInputWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(list->GetInputWeight(1), 0.0f);
    built.clear();
    // Input 1 is raised to full weight as well; the build still takes only the active input "a",
    // so it goes by the choice and not by the weights.
    list->SetInputWeight(1, 1.0f);
    Build(*list);
    EXPECT_EQ(built, (std::vector<std::string>{"a"}));

    const std::string log = CaptureStdoutOf([&] { list->SetBlendTime(-1.0f); });
    EXPECT_NE(log.find("BlendTime>=0.f"), std::string::npos) << log;
    EXPECT_FLOAT_EQ(list->GetBlendTime(), -1.0f);
}

// "Index" picks the slot and "weight" is limited to 0..1; an index outside 0..255 is logged and skipped; neither the
// active input nor the blend time is stored.
TEST_F(AnimationSourceBlendList, ReadsInputsIntoTheirSlotsAndWritesTheConnectedOnesBack)
{
    // The list is made from its class name, so the class has to be registered with the class
    // manager. The assert after the cast guards every later use.
    CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(CString("CAnimationSource_SingleActiveBlendList"));
    CSmartPointer<CAnimationSource_SingleActiveBlendList> list = dynamic_cast<CAnimationSource_SingleActiveBlendList*>(made);
    ASSERT_NE(list.Get(), nullptr);
    EXPECT_TRUE(list->GetClass().IsA(Class_CAnimationSource_BlendList));
    const std::string log = CaptureStdoutOf([&] {
        // Slot 3 makes the list grow to four, and its 2.5 is cut to 1. Slot 1 has its -2 raised to
        // 0 and keeps the later of its two nodes. Indices -1 and 256 lie just outside the range.
        // The object for slot 0 is no animation node, so that slot stays empty, and the object
        // outside any Input is not connected.
        list->ReadFromXML(*Parse("<object class='CAnimationSource_SingleActiveBlendList' SimpleCombine='true' "
                                 "ActiveInput='1'>"
                                 " <Input Index='3' weight='2.5'><object class='CAnimationSource_Test'/></Input>"
                                 " <Input Index='1' weight='-2'><object class='CAnimationSource_Sequence'/>"
                                 "  <object class='CAnimationSource_Base' name='Later'/></Input>"
                                 " <Input Index='-1'><object class='CAnimationSource_Base'/></Input>"
                                 " <Input Index='256'><object class='CAnimationSource_Base'/></Input>"
                                 " <Input Index='0'><object class='CWorldObject'/></Input>"
                                 " <object class='CAnimationSource_Base'/>"
                                 "</object>"));
    });
    EXPECT_NE(log.find("input index -1 is outside 0..255, ignored"), std::string::npos) << log;
    EXPECT_NE(log.find("input index 256 is outside 0..255, ignored"), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR: 'CWorldObject' is no animation node class"), std::string::npos) << log;
    EXPECT_TRUE(list->GetSimpleCombine());
    EXPECT_EQ(list->GetActiveInput(), 0);
    ASSERT_EQ(list->GetNumInputs(), 4u);
    EXPECT_EQ(list->GetConnectedInputNode(0), nullptr);
    ASSERT_NE(list->GetConnectedInputNode(1), nullptr);
    EXPECT_EQ(list->GetConnectedInputNode(1)->GetName(), Name("Later"));
    EXPECT_FLOAT_EQ(list->GetInputWeight(1), 0.0f);
    EXPECT_FLOAT_EQ(list->GetInputWeight(3), 1.0f);

    CXmlElement written(CString("object"));
    list->WriteToXML(written, true);
    // The copy is a plain blend list: what the single-active list writes can be read by its base
    // class.
    CSmartPointer<CAnimationSource_BlendList> copy = new CAnimationSource_BlendList(Name("Copy"));
    copy->ReadFromXML(written);
    EXPECT_TRUE(copy->GetSimpleCombine());
    // Only slots 1 and 3 are connected and written. Their indices bring the copy back to four
    // slots, with the gaps in the same places.
    ASSERT_EQ(copy->GetNumInputs(), 4u);
    EXPECT_EQ(copy->GetConnectedInputNode(0), nullptr);
    EXPECT_EQ(copy->GetConnectedInputNode(2), nullptr);
    ASSERT_NE(copy->GetConnectedInputNode(1), nullptr);
    EXPECT_EQ(copy->GetConnectedInputNode(1)->GetName(), Name("Later"));
    EXPECT_FLOAT_EQ(copy->GetInputWeight(3), 1.0f);
    // The default comes back only when the attribute is missing, so "none" shows that the active
    // input was not written.
    EXPECT_EQ(written.getStringAttribute("ActiveInput", CString("none")), CString("none"));
}
