// The weapon-aim node: the bone's rotation is the weapon's aim relative to the owner's facing.

#include "graphics/Animation/BoneNodeTestSupport.h"

#include "framework/graphics/Animation/AnimationSource_IKControl.h"
#include "framework/graphics/Animation/AnimationSource_RollMovement.h"
#include "framework/graphics/Animation/AnimationSource_Trail.h"
#include "framework/graphics/Animation/AnimationSource_WeaponAim.h"
#include "framework/math/MathDefines.h"

using namespace AnimationTest;

namespace
{
class WeaponAimTest : public BoneNodeTest
{
protected:
    void SetUp() override
    {
        BoneNodeTest::SetUp();
        Node = new CAnimationSource_WeaponAim(Name("Aim"));
        Node->SetWorldObject(Object.Get());
    }

    CSmartPointer<CAnimationSource_WeaponAim> Node;
};
} // namespace

TEST_F(WeaponAimTest, TheRotationIsTheAimRelativeToTheOwnersFacing)
{
    CObjectComponent_ProjectileWeapon* weapon = Add<CObjectComponent_ProjectileWeapon>();
    weapon->SetAimDirectionOverride(true);
    struct Case
    {
        float OwnerYaw;
        C3DVector Aim;
        CEulerRotation Want;
    };
    const Case cases[] = {
        {0.0f, C3DVector(0.0f, 1.0f, 0.0f), CEulerRotation(PI / 2.0f, 0.0f, 0.0f)},
        {0.7f, C3DVector(std::cos(0.7f), std::sin(0.7f), 0.0f), CEulerRotation()},
        {PI / 2.0f, C3DVector(1.0f, 0.0f, 0.0f), CEulerRotation(-PI / 2.0f, 0.0f, 0.0f)},
        {0.0f, C3DVector(0.70710677f, 0.0f, -0.70710677f), CEulerRotation(0.0f, PI / 4.0f, 0.0f)},
        // Yaws wrap: 3 - (-3) is 6, taken as 6 - 2 pi.
        {-3.0f, C3DVector(std::cos(3.0f), std::sin(3.0f), 0.0f), CEulerRotation(6.0f - 2.0f * PI, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SetOwnerRotation(Yaw(c.OwnerYaw));
        weapon->SetAimDirection(c.Aim);
        Node->Update(0.1f);
        ExpectSameRotation(Node->GetRotation(), CQuaternion(c.Want));
        EXPECT_NEAR(Node->GetRotation() | Node->GetRotation(), 1.0f, 1e-5f);
    }

    // The single-bone step gives the bone that rotation and leaves its translation.
    CSkeletalMesh_Pose pose = Chain(2);
    Node->SetBoneName(Name("bone1"));
    Node->BuildPose(pose, pose, pose, false);
    EXPECT_EQ(pose.GetBoneData(1)->Rotation, Node->GetRotation());
    EXPECT_EQ(pose.GetBoneData(1)->Translation, C3DVector(1.0f, 0.0f, 0.0f));
}

// With the aim override off the weapon fires along the owner's facing, so the bone points straight ahead.
TEST_F(WeaponAimTest, WithoutAnAimOverrideTheBonePointsAlongTheFacing)
{
    CObjectComponent_ProjectileWeapon* weapon = Add<CObjectComponent_ProjectileWeapon>();
    weapon->SetAimDirection(C3DVector(0.0f, 1.0f, 0.0f));
    Node->SetRotation(Yaw(1.0f));
    SetOwnerRotation(Yaw(0.5f));
    Node->Update(0.1f);
    ExpectSameRotation(Node->GetRotation(), CQuaternion());
}

// Without an owner or a weapon the last rotation stays.
TEST_F(WeaponAimTest, WithoutOwnerOrWeaponTheRotationStays)
{
    Node->SetRotation(Yaw(1.0f));
    Node->Update(0.1f);
    EXPECT_EQ(Node->GetRotation(), Yaw(1.0f));
    Node->SetWorldObject(nullptr);
    Node->Update(0.1f);
    EXPECT_EQ(Node->GetRotation(), Yaw(1.0f));
}

// Each bone node is made by its class name from XML and sits under its base.
TEST(BoneNodeClasses, AreMadeByNameUnderTheirBases)
{
    struct Case
    {
        const char* ClassName;
        const CClass& Parent;
        bool ReadsOwner;
    };
    const Case cases[] = {
        {"CAnimationSource_IKControl", Class_CAnimationSource_SkeletalControl, false},
        {"CAnimationSource_RollMovement", Class_CAnimationSource_SkeletalControl, true},
        {"CAnimationSource_Trail", Class_CAnimationSource_SingleBoneControl, true},
        {"CAnimationSource_WeaponAim", Class_CAnimationSource_SingleBoneControl, true},
    };
    for (const Case& c : cases)
    {
        CSmartPointer<CAnimationSource_Base> node = CAnimationSource_Base::CreateNodeFromXML(
            *Parse(std::string("<object class='") + c.ClassName + "'><Bone Name='gun'/></object>"));
        ASSERT_NE(node.Get(), nullptr) << c.ClassName;
        EXPECT_EQ(node->GetClass().GetParent(), &c.Parent) << c.ClassName;
        EXPECT_EQ(dynamic_cast<CAnimationSource_WorldObjectReader*>(node.Get()) != nullptr, c.ReadsOwner);
        EXPECT_EQ(dynamic_cast<CAnimationSource_SkeletalControl*>(node.Get())->GetBoneName(), Name("gun"));
    }
}
