// The roll node: the angle grows with horizontal speed; the bone comes from the previous result and rolls forward
// while the owner moves; the owner is kept unrotated only when it has physics.

#include "graphics/Animation/BoneNodeTestSupport.h"

#include "framework/graphics/Animation/AnimationSource_RollMovement.h"

using namespace AnimationTest;

namespace
{
class RollMovementTest : public BoneNodeTest
{
protected:
    void SetUp() override
    {
        BoneNodeTest::SetUp();
        Node = new CAnimationSource_RollMovement(Name("Roll"));
        Node->SetBoneName(Name("bone1"));
        Node->SetWorldObject(Object.Get());
        // The previous result has bone 1 turned and moved, the pose handed in has it at rest.
        Previous.GetBoneData(1)->Rotation = Yaw(0.3f);
        Previous.GetBoneData(1)->Translation = C3DVector(5.0f, 0.0f, 0.0f);
        Previous.CalculateMatrices();
    }
    void Build()
    {
        CaptureStdoutOf([&] { Node->BuildPose(Pose, Pose, Previous, false); });
    }

    CSmartPointer<CAnimationSource_RollMovement> Node;
    CSkeletalMesh_Pose Pose = Chain(3);
    CSkeletalMesh_Pose Previous = Chain(3);
};
} // namespace

TEST_F(RollMovementTest, TheAngleGrowsByTheHorizontalSpeedOver100OnlyAboveSpeed1)
{
    CObjectComponent_Physics* physics = Add<CObjectComponent_Physics>();
    struct Case
    {
        C3DVector Velocity;
        float Dt;
        float Growth;
    };
    const Case cases[] = {
        {C3DVector(100.0f, 0.0f, 0.0f), 1.0f, 1.0f},  {C3DVector(-30.0f, 40.0f, 900.0f), 0.5f, 0.25f},
        {C3DVector(1.0f, 0.0f, 0.0f), 1.0f, 0.0f},    {C3DVector(0.6f, 0.8f, 0.0f), 1.0f, 0.0f},
        {C3DVector(0.0f, 0.0f, -500.0f), 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        physics->SetCurrentVelocity(c.Velocity);
        const float before = Node->GetRollAngle();
        Node->Update(c.Dt);
        EXPECT_NEAR(Node->GetRollAngle() - before, c.Growth, 1e-5f) << c.Velocity.X << " " << c.Velocity.Y;
    }
    CSmartPointer<CAnimationSource_RollMovement> alone = new CAnimationSource_RollMovement(Name("Alone"));
    alone->Update(1.0f);
    EXPECT_EQ(alone->GetRollAngle(), 0.0f);
}

// The bone turns by minus the angle about (vy, -vx, 0): moving along +X that is about +Y, so its top leans toward +X; its translation is the previous
// result's, the matrices are recomputed and the owner is turned back to the identity.
TEST_F(RollMovementTest, WhileMovingTheBoneRollsForwardAndTheOwnerIsKeptUnrotated)
{
    CObjectComponent_Physics* physics = Add<CObjectComponent_Physics>();
    physics->SetCurrentVelocity(C3DVector(50.0f, 0.0f, 0.0f));
    Node->Update(1.0f);
    SetOwnerRotation(Yaw(1.0f));
    Build();
    const CSkeletalMesh_Bone& bone = *Pose.GetBoneData(1);
    ExpectSameRotation(bone.Rotation, CQuaternion(C3DVector(0.0f, 1.0f, 0.0f), 0.5f));
    EXPECT_GT(CMatrix3(bone.Rotation).M[2][0], 0.4f);
    EXPECT_EQ(bone.Translation, C3DVector(5.0f, 0.0f, 0.0f));
    ExpectNear(Pose.GetBoneData(2)->AbsoluteMatrix.GetTranslation(),
               C3DVector(5.0f, 0.0f, 0.0f) + CMatrix3(bone.Rotation).TransformVector(C3DVector(1.0f, 0.0f, 0.0f)));
    ExpectSameRotation(Object->GetRotation(), CQuaternion());

    // Along +Y it is about -X: the top leans toward +Y.
    physics->SetCurrentVelocity(C3DVector(0.0f, 50.0f, 0.0f));
    Build();
    ExpectSameRotation(Pose.GetBoneData(1)->Rotation, CQuaternion(C3DVector(-1.0f, 0.0f, 0.0f), 0.5f));
    EXPECT_GT(CMatrix3(Pose.GetBoneData(1)->Rotation).M[2][1], 0.4f);
}

// At speed 1 the angle stays and the bone keeps the previous result's rotation; the owner is still reset.
TEST_F(RollMovementTest, AtSpeed1TheBoneKeepsThePreviousRotation)
{
    CObjectComponent_Physics* physics = Add<CObjectComponent_Physics>();
    physics->SetCurrentVelocity(C3DVector(1.0f, 0.0f, 0.0f));
    Node->Update(1.0f);
    SetOwnerRotation(Yaw(1.0f));
    Build();
    EXPECT_EQ(Node->GetRollAngle(), 0.0f);
    EXPECT_EQ(Pose.GetBoneData(1)->Rotation, Previous.GetBoneData(1)->Rotation);
    ExpectSameRotation(Object->GetRotation(), CQuaternion());
}

// Without physics the bone is the previous result's and the owner keeps its rotation; without the bone in either
// pose the pose is left as it was.
TEST_F(RollMovementTest, WithoutPhysicsOrBoneNothingButTheCopyHappens)
{
    SetOwnerRotation(Yaw(1.0f));
    Build();
    EXPECT_EQ(Pose.GetBoneData(1)->Rotation, Previous.GetBoneData(1)->Rotation);
    EXPECT_EQ(Pose.GetBoneData(1)->Translation, C3DVector(5.0f, 0.0f, 0.0f));
    ExpectSameRotation(Object->GetRotation(), Yaw(1.0f));

    const CSkeletalMesh_Pose rest = Chain(3);
    CSmartPointer<CAnimationSource_RollMovement> missing = new CAnimationSource_RollMovement(Name("Missing"));
    missing->SetBoneName(Name("wheel"));
    CSkeletalMesh_Pose pose = rest;
    missing->BuildPose(pose, rest, Previous, false);
    EXPECT_EQ(pose.GetBoneData(1)->Translation, rest.GetBoneData(1)->Translation);

    // The previous result of a smaller skeleton lacks bone 2.
    CSmartPointer<CAnimationSource_RollMovement> beyond = new CAnimationSource_RollMovement(Name("Beyond"));
    beyond->SetBoneName(Name("bone2"));
    const CSkeletalMesh_Pose small = Chain(2);
    const std::string log = CaptureStdoutOf([&] { beyond->BuildPose(pose, rest, small, false); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(pose.GetBoneData(2)->Translation, rest.GetBoneData(2)->Translation);
}
