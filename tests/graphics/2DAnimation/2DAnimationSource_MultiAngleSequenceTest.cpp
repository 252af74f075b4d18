// The multi-angle sequence node: the angle slot follows the heading of its world object.

#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/2DAnimation/2DAnimationPose.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_MultiAngleSequence.h"
#include "framework/graphics/2DAnimation/2DAnimationTree.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"
#include "graphics/2DAnimation/SpriteTestSupport.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Float precision is enough here: apart from the case at exactly half a sector, the yaws tested
// lie at least 0.01 radians from a sector edge.
constexpr float Pi = 3.14159265f;

} // namespace

TEST(SpriteMultiAngle, IsASequenceNodeAndAWorldObjectReader)
{
    // Creating the node by its class name needs the class to be registered with the class manager.
    // The parentage is then checked twice, since the engine's own IsA and the C++ cast rest on
    // separate declarations.
    std::unique_ptr<CObjectBase> made(
        CClass::GetClassManager()->CreateClassFromName(CString("C2DAnimationSource_MultiAngleSequence")));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->GetClass().IsA(Class_C2DAnimationSource_Sequence));
    EXPECT_NE(dynamic_cast<C2DAnimationSource_Sequence*>(made.get()), nullptr);
    EXPECT_NE(dynamic_cast<CAnimationSource_WorldObjectReader*>(made.get()), nullptr);
    EXPECT_EQ(made->GetName().GetBaseString(), CString("C2DAnimationSource_Base"));
}

TEST(SpriteMultiAngle, TheAngleOfAYawIsTheNearestSectorOfTheHeading)
{
    struct Case
    {
        float Yaw;
        unsigned int Angles;
        unsigned int Angle;
    };
    // Slots count up as the yaw goes down: with eight sectors of Pi/4, -Pi/4 is slot 1 and +Pi/4
    // wraps round to 7. Exactly half a sector, -Pi/8, already belongs to slot 1, while 0.01 less
    // stays at 0. Whole turns drop out, so 1000 Pi is 0, and zero angles or a NaN yaw give slot 0.
    for (const Case& c : {Case{0.0f, 8, 0}, Case{-Pi / 4.0f, 8, 1}, Case{Pi / 4.0f, 8, 7}, Case{0.1f, 8, 0},
                          Case{-(2.0f * Pi - 0.1f), 8, 0}, Case{-Pi / 8.0f, 8, 1}, Case{-Pi / 8.0f + 0.01f, 8, 0},
                          Case{Pi, 8, 4}, Case{1000.0f * Pi, 8, 0}, Case{1.0f, 1, 0}, Case{1.0f, 0, 0},
                          Case{std::nanf(""), 8, 0}})
        EXPECT_EQ(C2DAnimationSource_MultiAngleSequence::GetAngleOfYaw(c.Yaw, c.Angles), c.Angle)
            << c.Yaw << " over " << c.Angles;
}

TEST(SpriteMultiAngle, ThePoseShowsTheSlotTheOwnerFacesAndSlotZeroWithoutOne)
{
    // Eight angle slots, each a flip-book of its own.
    std::vector<CSpriteFrames> views;
    CSmartPointer<C2DAnimationSequence> walk(new C2DAnimationSequence(Class_CObjectBase.GetUniqueObjectName()));
    walk->SetSequenceName(Named("walk"));
    walk->SetNumTextures(8);
    for (unsigned int angle = 0; angle < 8; ++angle)
    {
        views.push_back(MakeSpriteFrames("view", 4, 0.25f));
        walk->SetTexture(new CResourceObject_FlipbookTextureInstance(views.back().Flipbook.Get(), CString("view")),
                         angle);
    }
    CSmartPointer<CResourceObject_2DAnimationSet> set(new CResourceObject_2DAnimationSet(CString("walkers")));
    set->AddSequence(*walk);

    CSmartPointer<C2DAnimationTree> tree(new C2DAnimationTree(Named("Facing")));
    CSmartPointer<C2DAnimationSource_MultiAngleSequence> node(new C2DAnimationSource_MultiAngleSequence(Named("Walk")));
    tree->SetRootNode(node.Get());
    // The name is given while the tree has no set yet; adding the set is what resolves it to walk.
    node->SetAnimationSequenceName(Named("walk"));
    tree->AddAnimationSet(*set);
    ASSERT_EQ(node->GetAnimationSequence(), walk.Get());
    // The slot is found by comparing texture pointers, so each slot needs its own instance. A pose
    // that matches none gives -1 and can't pass for slot 0.
    const auto shownAngle = [&] {
        C2DAnimationPose pose;
        tree->BuildPose(pose);
        for (unsigned int angle = 0; angle < 8; ++angle)
            if (pose.FlipbookTexture.Get() == walk->GetTexture(angle))
                return static_cast<int>(angle);
        return -1;
    };
    EXPECT_EQ(shownAngle(), 0);

    CSmartPointer<CWorldObjectBase> walker(new CWorldObjectBase(Named("Walker")));
    tree->WireToWorldObject(walker.Get());
    struct Case
    {
        float Yaw;
        int Angle;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{-Pi / 4.0f, 1}, Case{Pi / 4.0f, 7}, Case{-Pi / 2.0f, 2}})
    {
        // No Update runs between turning the walker and building the pose, so the heading has to
        // be read during BuildPose.
        walker->SetRotation(CQuaternion(CEulerRotation(c.Yaw, 0.0f, 0.0f)));
        EXPECT_EQ(shownAngle(), c.Angle) << c.Yaw;
    }
    // The owner gone, angle 0 shows again.
    walker = nullptr;
    EXPECT_EQ(shownAngle(), 0);
}
