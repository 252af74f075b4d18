// The diagnostic IK node: its circling target and cross, the shared time, and how far up the chain it bends.

#include "graphics/Animation/BoneNodeTestSupport.h"

#include "framework/graphics/Animation/AnimationSource_IKControl.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/math/MathDefines.h"

#include <cmath>
#include <memory>

using namespace AnimationTest;

namespace
{
class IKControlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Debug.reset(new CGraphicsObject_Debug(Name("Debug")));
        CDebugRender::DefaultRenderer = Debug.get();
        Node = new CAnimationSource_IKControl(Name("IK"));
    }
    void TearDown() override
    {
        CDebugRender::DefaultRenderer = nullptr;
        CaptureStdoutOf([&] { Debug.reset(); });
    }
    const std::vector<CGraphicsObject_Debug::CDebugLine>& Lines() const
    {
        return Debug->GetDebugPrimitiveList().at(0).Lines;
    }
    // The target's angle on its circle: x = 200 sin t, y = 200 cos t.
    float TargetAngle() const { return std::atan2(Node->GetTargetPosition().X, Node->GetTargetPosition().Y); }
    // Direction of the target as seen from the origin, as a yaw.
    float TargetYaw() const { return std::atan2(Node->GetTargetPosition().Y, Node->GetTargetPosition().X); }
    void Build(CSkeletalMesh_Pose& pose)
    {
        const CSkeletalMesh_Pose before = pose;
        // The debug drawable looks for its shader, which these tests do not load.
        CaptureStdoutOf([&] { Node->BuildPose(pose, before, before, false); });
    }

    std::unique_ptr<CGraphicsObject_Debug> Debug;
    CSmartPointer<CAnimationSource_IKControl> Node;
};

// The first count bones, all without a count.
void ExpectSameBones(const CSkeletalMesh_Pose& got, const CSkeletalMesh_Pose& want, int count = -1)
{
    for (int i = 0; i < (count < 0 ? want.GetNumBones() : count); ++i)
    {
        EXPECT_EQ(got.GetBoneData(i)->Rotation, want.GetBoneData(i)->Rotation) << "bone " << i;
        EXPECT_EQ(got.GetBoneData(i)->Translation, want.GetBoneData(i)->Translation) << "bone " << i;
    }
}
} // namespace

TEST_F(IKControlTest, TheTargetCirclesAtRadius200AndEveryNodeAdvancesTheSharedTime)
{
    EXPECT_EQ(Node->GetTargetPosition(), C3DVector(0.0f, 0.0f, 100.0f));
    Node->Update(0.0f);
    const C3DVector target = Node->GetTargetPosition();
    EXPECT_NEAR(target.GetMagnitude(), 200.0f, 1e-3f);
    EXPECT_EQ(target.Z, 0.0f);
    const float start = TargetAngle();

    // A second node's time is this one's too: both steps of 0.25 s show in this node's target.
    CSmartPointer<CAnimationSource_IKControl> other = new CAnimationSource_IKControl(Name("Other"));
    other->Update(0.25f);
    Node->Update(0.25f);
    EXPECT_NEAR(std::remainder(TargetAngle() - start - 0.5f, 2.0f * PI), 0.0f, 1e-3f);
}

TEST_F(IKControlTest, ABoneThePoseLacksLeavesThePoseAndDrawsNothing)
{
    Node->SetBoneName(Name("tail"));
    CSkeletalMesh_Pose pose = Chain(3);
    const CSkeletalMesh_Pose before = pose;
    Node->Update(0.1f);
    Build(pose);
    ExpectSameBones(pose, before);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Node->GetBoneIndex(), -1);
}

// The root bone turns its X axis a seventh of the way toward the target, about the axis across both; it has no
// parent, so nothing else turns, and the children's matrices follow it.
TEST_F(IKControlTest, ARootBoneTurnsOnlyItselfBySeventhAndTheCrossMarksTheTarget)
{
    Node->SetBoneName(Name("bone0"));
    Node->Update(0.1f);
    const C3DVector target = Node->GetTargetPosition();
    // Aim the root one radian to the side of the target, whatever the shared time is.
    CSkeletalMesh_Pose pose = Chain(3);
    pose.GetBoneData(0)->Rotation = Yaw(TargetYaw() - 1.0f);
    pose.CalculateMatrices();
    Build(pose);

    ExpectSameRotation(pose.GetBoneData(0)->Rotation, Yaw(TargetYaw() - 1.0f + 1.0f / 7.0f));
    for (int i = 1; i < 3; ++i)
        ExpectSameRotation(pose.GetBoneData(i)->Rotation, CQuaternion());
    const float tipYaw = TargetYaw() - 1.0f + 1.0f / 7.0f;
    ExpectNear(pose.GetBoneData(2)->AbsoluteMatrix.GetTranslation(),
               C3DVector(2.0f * std::cos(tipYaw), 2.0f * std::sin(tipYaw), 0.0f));

    ASSERT_EQ(Lines().size(), 3u);
    const C3DVector axes[] = {C3DVector(1, 0, 0), C3DVector(0, 1, 0), C3DVector(0, 0, 1)};
    for (int i = 0; i < 3; ++i)
    {
        ExpectNear(Lines()[i].Vertices[0].Position, target - axes[i] * 50.0f);
        ExpectNear(Lines()[i].Vertices[1].Position, target + axes[i] * 50.0f);
        EXPECT_EQ(Lines()[i].Vertices[0].Color, CColor(0.5f, 0.5f, 1.0f, 1.0f));
    }
}

TEST_F(IKControlTest, ATargetAlongTheEffectorTurnsNothing)
{
    Node->SetBoneName(Name("bone0"));
    Node->Update(0.1f);
    CSkeletalMesh_Pose pose = Chain(3);
    pose.GetBoneData(0)->Rotation = Yaw(TargetYaw());
    pose.CalculateMatrices();
    const CSkeletalMesh_Pose before = pose;
    Build(pose);
    ExpectSameBones(pose, before);
    EXPECT_EQ(Lines().size(), 3u);
}

// Ten bones, the last controlled: the seven from it toward the root bend and bring the tip nearer the target; the
// three nearest the root are left; every matrix is what the bones give.
TEST_F(IKControlTest, AtMostSevenBonesBendAndTheMatricesAreRecomputed)
{
    Node->SetBoneName(Name("bone9"));
    Node->Update(0.1f);
    const C3DVector target = Node->GetTargetPosition();
    CSkeletalMesh_Pose pose = Chain(10);
    // The chain runs across the target's direction, so every bone has something to do.
    pose.GetBoneData(0)->Rotation = Yaw(TargetYaw() + PI / 2.0f);
    pose.CalculateMatrices();
    const CSkeletalMesh_Pose before = pose;
    Build(pose);

    ExpectSameBones(pose, before, 3);
    for (int i = 3; i < 10; ++i)
        EXPECT_GT(std::fabs(pose.GetBoneData(i)->Rotation.Z), 1e-3f) << "bone " << i;
    const float distanceBefore = (before.GetBoneData(9)->AbsoluteMatrix.GetTranslation() - target).GetMagnitude();
    const float distanceAfter = (pose.GetBoneData(9)->AbsoluteMatrix.GetTranslation() - target).GetMagnitude();
    EXPECT_LT(distanceAfter, distanceBefore - 0.5f);

    CSkeletalMesh_Pose recomputed = pose;
    recomputed.CalculateMatrices();
    for (int i = 0; i < 10; ++i)
        ExpectNear(pose.GetBoneData(i)->AbsoluteMatrix.GetTranslation(),
                   recomputed.GetBoneData(i)->AbsoluteMatrix.GetTranslation(), 1e-5f);
}
