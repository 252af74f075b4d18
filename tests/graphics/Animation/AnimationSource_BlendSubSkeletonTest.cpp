// Sub-skeleton blends: the bones of named sub-trees taken whole from input 1, and the firing blend that switches
// input 1 on while the owner's weapon fires continuously.

#include "graphics/Animation/AnimationTestSupport.h"

#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/WorldObject.h"
#include "framework/graphics/Animation/AnimationBlendTree.h"
#include "framework/graphics/Animation/AnimationSource_BlendByFiring.h"
#include "framework/graphics/Animation/AnimationSource_BlendSubSkeleton.h"
#include "support/AllocationCounter.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AnimationTest;

namespace
{
// Bones 0..4 with parents -1, 0, 1, 1, 0: bone 1 holds 2 and 3, bone 4 stands beside it.
CSkeletalMesh_Pose Branches()
{
    // Every parent stands before its children, and each sub-tree forms an unbroken run: bone 1
    // with its children is 1, 2, 3. The tests of sub-trees rest on this order.
    const int parents[] = {-1, 0, 1, 1, 0};
    CSkeletalMesh_Pose pose(5);
    for (int i = 0; i < 5; ++i)
    {
        pose.SetBoneName(i, Name(("bone" + std::to_string(i)).c_str()));
        // The pose gives read access only, so a bone is changed by copying it, editing the copy
        // and setting it back.
        CSkeletalMesh_Bone bone = *pose.GetBoneData(i);
        bone.ParentBoneIndex = parents[i];
        pose.SetBoneData(i, bone);
    }
    return pose;
}

// Stamps every bone's translation with its mark and, for the sub-tree input, every part of the record.
class CStampNode : public CAnimationSource_Base
{
public:
    explicit CStampNode(float mark) : CAnimationSource_Base(AnimationTest::Name("Stamp")), Mark(mark) {}
    void BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose&, const CSkeletalMesh_Pose&, bool) override
    {
        for (int i = 0; i < pose.GetNumBones(); ++i)
        {
            CSkeletalMesh_Bone bone = *pose.GetBoneData(i);
            // X tells which input wrote the bone, and Y tells which bone the record was made for.
            bone.Translation = C3DVector(Mark, static_cast<float>(i), 0.0f);
            bone.Rotation = CQuaternion(0.0f, 0.0f, 0.70710677f, 0.70710677f);
            bone.Scale = C3DVector(Mark, Mark, Mark);
            // No real bone has such a parent, so the value is proof of a copied record: bone 2
            // gets 102.
            bone.ParentBoneIndex = 100 + i;
            bone.LocalMatrix.M[3][0] = Mark;
            bone.AbsoluteMatrix.M[3][1] = Mark;
            pose.SetBoneData(i, bone);
        }
    }
    // Keeps the time it was given, so a test can see that the blend passed the update on.
    void Update(float dt) override { Updated += dt; }
    float Mark;
    float Updated = 0.0f;
};

// Which input each bone's translation came from: 0 for the pose as it came.
std::vector<float> Marks(const CSkeletalMesh_Pose& pose)
{
    std::vector<float> marks;
    for (int i = 0; i < pose.GetNumBones(); ++i)
        marks.push_back(pose.GetBoneData(i)->Translation.X);
    return marks;
}

// Input 0 stamps 1 and input 1 stamps 2, so the marks of a built pose show where each bone came
// from. The two flags leave a slot empty on purpose. Only input 1 is given a weight, as that is
// the one that decides about the sub-trees.
CSmartPointer<CAnimationSource_BlendSubSkeleton> Blend(std::initializer_list<const char*> roots, float weight,
                                                       bool base = true, bool subTree = true)
{
    CSmartPointer<CAnimationSource_BlendSubSkeleton> blend = new CAnimationSource_BlendSubSkeleton(Name("Upper"));
    if (base)
        blend->SetInputNode(0, new CStampNode(1.0f), false);
    if (subTree)
        blend->SetInputNode(1, new CStampNode(2.0f), false);
    blend->SetInputWeight(1, weight);
    for (const char* root : roots)
        blend->AddRootBoneName(Name(root));
    return blend;
}

// The two other poses have no bones at all: neither the blend nor the stamp nodes may depend on
// them.
void Build(CAnimationSource_Base& node, CSkeletalMesh_Pose& pose)
{
    const CSkeletalMesh_Pose unused(0);
    node.BuildPose(pose, unused, unused, false);
}
} // namespace

TEST(BlendSubSkeleton, TheSubTreesAreTheRunOfBonesBelowEachRoot)
{
    // The roots to look for and the bone indices expected after one build, in the order in which
    // they are collected.
    struct Case
    {
        std::initializer_list<const char*> Roots;
        std::vector<int> Indices;
    };
    // A run begins at its root and ends at the first bone that is not below it: from bone 1 it
    // takes 2 and 3 and stops at 4, whose parent is 0. The roots are handled in the order they
    // were added, so "bone4" before "bone1" gives 4, 1, 2, 3, and an unknown name between them
    // adds nothing.
    const Case cases[] = {
        {{"bone1"}, {1, 2, 3}},
        {{"bone4"}, {4}},
        {{"bone0"}, {0, 1, 2, 3, 4}},
        {{"bone2"}, {2}},
        {{"bone4", "nowhere", "bone1"}, {4, 1, 2, 3}},
        // Overlaps add their bones twice, which copies them twice.
        {{"bone1", "bone3"}, {1, 2, 3, 3}},
    };
    for (const Case& c : cases)
    {
        CSmartPointer<CAnimationSource_BlendSubSkeleton> blend = Blend(c.Roots, 1.0f);
        CSkeletalMesh_Pose pose = Branches();
        // The names are turned into indices by the build, so the indices can only be checked after
        // it.
        Build(*blend, pose);
        EXPECT_EQ(blend->GetBoneIndices(), c.Indices) << *c.Roots.begin();
    }
}

TEST(BlendSubSkeleton, AnUnmatchedRootIsLookedForAgainAtEveryBuild)
{
    // No bone is called "arm" in the first pose, so the list of indices stays empty and input 0
    // keeps every bone, despite the full weight of input 1.
    CSmartPointer<CAnimationSource_BlendSubSkeleton> blend = Blend({"arm"}, 1.0f);
    CSkeletalMesh_Pose pose = Branches();
    Build(*blend, pose);
    EXPECT_TRUE(blend->GetBoneIndices().empty());
    EXPECT_EQ(Marks(pose), (std::vector<float>{1, 1, 1, 1, 1}));
    CSkeletalMesh_Pose named = Branches();
    named.SetBoneName(4, Name("arm"));
    // The same blend now gets a pose with a matching bone. The earlier miss must not be remembered
    // as final, or bone 4 would still show input 0's mark.
    Build(*blend, named);
    EXPECT_EQ(blend->GetBoneIndices(), std::vector<int>{4});
    EXPECT_EQ(Marks(named), (std::vector<float>{1, 1, 1, 1, 2}));
}

TEST(BlendSubSkeleton, InputOnesWholeRecordsReplaceTheSubTreeAboveTheThreshold)
{
    // One row: the weight of input 1, which inputs are connected, and the mark expected on each of
    // the five bones. A 0 means that no input wrote the bone.
    struct Case
    {
        float Weight;
        bool Base;
        bool SubTree;
        std::vector<float> Marks;
    };
    // The weight is a switch and not a share: 0.5 gives the same marks as 1. The limit lies
    // between the two tiny weights, as 2e-8 still switches input 1 on and 1e-8 does not. Without
    // input 0 the bones outside the sub-tree stay as they came, and without input 1 its weight has
    // no effect.
    const Case cases[] = {
        {1.0f, true, true, {1, 2, 2, 2, 1}},
        {0.5f, true, true, {1, 2, 2, 2, 1}},
        {2e-8f, true, true, {1, 2, 2, 2, 1}},
        {1e-8f, true, true, {1, 1, 1, 1, 1}},
        {0.0f, true, true, {1, 1, 1, 1, 1}},
        // Missing inputs are skipped.
        {1.0f, false, true, {0, 2, 2, 2, 0}},
        {1.0f, true, false, {1, 1, 1, 1, 1}},
        {1.0f, false, false, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        CSmartPointer<CAnimationSource_BlendSubSkeleton> blend = Blend({"bone1"}, c.Weight, c.Base, c.SubTree);
        CSkeletalMesh_Pose pose = Branches();
        Build(*blend, pose);
        const std::string label = std::to_string(c.Weight) + (c.Base ? " base" : "") + (c.SubTree ? " sub" : "");
        EXPECT_EQ(Marks(pose), c.Marks) << label;
        // Bone 1 is the root of the sub-tree; without mark 2 there, input 1 was not copied and the
        // checks of its record do not apply.
        if (c.Marks[1] != 2.0f)
            continue;
        // The whole record: parent index and matrices too.
        const CSkeletalMesh_Bone& bone = *pose.GetBoneData(2);
        EXPECT_EQ(bone.ParentBoneIndex, 102) << label;
        EXPECT_EQ(bone.Scale, C3DVector(2, 2, 2)) << label;
        EXPECT_FLOAT_EQ(bone.LocalMatrix.M[3][0], 2.0f) << label;
        EXPECT_FLOAT_EQ(bone.AbsoluteMatrix.M[3][1], 2.0f) << label;
        // Bone 4 is outside the sub-tree, so input 1's record must not reach it. It has the 104
        // stamped by input 0 or, without that input, its original parent 0.
        EXPECT_EQ(pose.GetBoneData(4)->ParentBoneIndex, c.Base ? 104 : 0) << label;
    }
}

TEST(BlendSubSkeleton, ReadsAndWritesItsRootsAfterTheBlendList)
{
    const char* const xml = "<object class='CAnimationSource_BlendByFiring' name='Fire'>"
                            " <Input Index='0'><object class='CAnimationSource_Base' name='Run'/></Input>"
                            " <Input Index='1' weight='0.25'><object class='CAnimationSource_Base' name='Shoot'/></Input>"
                            " <Bone name='spine'/><Bone/><Bone name='arm'/>"
                            "</object>";
    CSmartPointer<CAnimationSource_BlendByFiring> blend = new CAnimationSource_BlendByFiring(Name("Fire"));
    blend->ReadFromXML(*Parse(xml));
    // The Bone element without a name is not dropped: it becomes a root with an empty name and
    // keeps its place between the two others.
    const std::vector<CIndexedString> roots = {Name("spine"), CIndexedString(CString(), CIndexedString::NoNumber),
                                               Name("arm")};
    EXPECT_EQ(blend->GetRootBoneNames(), roots);
    ASSERT_NE(blend->GetConnectedInputNode(1), nullptr);
    EXPECT_FLOAT_EQ(blend->GetInputWeight(1), 0.25f);

    CXmlElement written(CString("object"));
    blend->WriteToXML(written, true);
    // The inputs have to come first and the bones after them. The fallback "missing" tells an
    // absent name attribute from an empty one, so the middle entry shows that the empty name
    // really is written.
    std::vector<std::string> tags, names;
    for (const CXmlElement* child = written.getFirstChild(); child; child = child->getNextElement())
    {
        tags.push_back(child->getTagName().c_str());
        if (child->hasTagName("Bone"))
            names.push_back(child->getStringAttribute("name", CString("missing")).c_str());
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"Input", "Input", "Bone", "Bone", "Bone"}));
    EXPECT_EQ(names, (std::vector<std::string>{"spine", "", "arm"}));
    // The copy is of the base class, which is enough to read the roots written by the firing
    // blend.
    CSmartPointer<CAnimationSource_BlendSubSkeleton> copy = new CAnimationSource_BlendSubSkeleton(Name("Copy"));
    copy->ReadFromXML(written);
    EXPECT_EQ(copy->GetRootBoneNames(), roots);
}

namespace
{
// Creates the owners for the firing blend and keeps them until the test is over, so that creating
// and destroying them both happen with the output captured.
class FiringBlend : public testing::Test
{
protected:
    // A world object outside any world, with a projectile weapon when asked.
    CSmartPointer<CWorldObject> Gunner(CObjectComponent_ProjectileWeapon** weapon)
    {
        // Pass the address of a pointer to get a weapon, or null for an unarmed object. The weapon
        // pointer handed back is not an owning one: it is good only as long as the object keeps
        // the component.
        CSmartPointer<CWorldObject> object;
        CaptureStdoutOf([&] {
            object = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
            if (weapon)
            {
                *weapon = new CObjectComponent_ProjectileWeapon(Class_CObjectComponent_ProjectileWeapon.GetUniqueObjectName());
                object->AddObjectComponent(**weapon, true);
            }
        });
        // The extra reference makes the object outlast the test's own smart pointers.
        Objects.push_back(object);
        return object;
    }
    // This runs after the test body, whose local pointers are gone by then, so the objects
    // normally go here, inside the capture.
    void TearDown() override
    {
        CaptureStdoutOf([&] { Objects.clear(); });
    }
    // The firing blend's pose marks after an update: the sub-tree bone 1 shows 2 while input 1 is on.
    float UpdateAndBuild(CAnimationSource_BlendByFiring& blend)
    {
        // The update comes first because it sets the weight of input 1, which the build then
        // reads. The pose is new each time, so an old mark cannot be mistaken for a new one.
        blend.Update(0.1f);
        CSkeletalMesh_Pose pose = Branches();
        Build(blend, pose);
        return pose.GetBoneData(1)->Translation.X;
    }

    std::vector<CSmartPointer<CWorldObject>> Objects;
};

// A firing blend with both inputs connected and "bone1" as its root. The optional pointers give
// access to the two stamp nodes, which belong to the blend and are valid only while it lives.
CSmartPointer<CAnimationSource_BlendByFiring> Firing(CStampNode** legs = nullptr, CStampNode** arms = nullptr)
{
    CSmartPointer<CAnimationSource_BlendByFiring> blend = new CAnimationSource_BlendByFiring(Name("Fire"));
    auto* base = new CStampNode(1.0f);
    auto* sub = new CStampNode(2.0f);
    blend->SetInputNode(0, base, false);
    blend->SetInputNode(1, sub, false);
    blend->AddRootBoneName(Name("bone1"));
    if (legs)
        *legs = base;
    if (arms)
        *arms = sub;
    return blend;
}
} // namespace

TEST_F(FiringBlend, InputOneWeighsOneExactlyWhileTheWeaponFiresContinuously)
{
    CStampNode* legs = nullptr;
    CStampNode* arms = nullptr;
    CSmartPointer<CAnimationSource_BlendByFiring> blend = Firing(&legs, &arms);
    // No owner: input 1 stays off.
    blend->SetInputWeight(1, 1.0f);
    // The weight of 1 set by hand does not last: the update finds no owner and puts it back to 0,
    // so bone 1 shows the mark of input 0.
    EXPECT_FLOAT_EQ(UpdateAndBuild(*blend), 1.0f);
    EXPECT_EQ(blend->GetInputWeight(1), 0.0f);
    // Both inputs are updated.
    EXPECT_FLOAT_EQ(legs->Updated, 0.1f);
    EXPECT_FLOAT_EQ(arms->Updated, 0.1f);

    // An owner without a weapon.
    CSmartPointer<CWorldObject> unarmed = Gunner(nullptr);
    blend->SetWorldObject(unarmed.Get());
    // Having an owner is not enough; without a weapon component the blend has nothing to ask, and
    // input 1 stays off.
    EXPECT_FLOAT_EQ(UpdateAndBuild(*blend), 1.0f);
    EXPECT_EQ(blend->GetWeapon(), nullptr);

    CObjectComponent_ProjectileWeapon* weapon = nullptr;
    CSmartPointer<CWorldObject> gunner = Gunner(&weapon);
    blend->SetWorldObject(gunner.Get());
    // Each switch shows in the very next update, with no fade.
    const std::pair<bool, float> steps[] = {{false, 0.0f}, {true, 1.0f}, {true, 1.0f}, {false, 0.0f}, {true, 1.0f}};
    for (const auto& [on, weight] : steps)
    {
        // The fire state changes before the update, so that same update must already show it.
        weapon->EnableContinuousFire(on);
        EXPECT_FLOAT_EQ(UpdateAndBuild(*blend), on ? 2.0f : 1.0f) << on;
        EXPECT_EQ(blend->GetInputWeight(1), weight) << on;
        EXPECT_EQ(blend->GetWeapon(), weapon);
    }
}

TEST_F(FiringBlend, AWeaponOfAnotherObjectOrAGoneOneIsLookedUpAgain)
{
    CSmartPointer<CAnimationSource_BlendByFiring> blend = Firing();
    CObjectComponent_ProjectileWeapon* first = nullptr;
    CObjectComponent_ProjectileWeapon* second = nullptr;
    CSmartPointer<CWorldObject> a = Gunner(&first);
    CSmartPointer<CWorldObject> b = Gunner(&second);
    // Only the first weapon fires, so the mark on bone 1 tells which of the two the blend has
    // asked.
    first->EnableContinuousFire(true);
    blend->SetWorldObject(a.Get());
    EXPECT_FLOAT_EQ(UpdateAndBuild(*blend), 2.0f);
    EXPECT_EQ(blend->GetWeapon(), first);

    // The kept weapon belongs to another object now: the new owner's idle weapon counts.
    blend->SetWorldObject(b.Get());
    // The weapon found for the first owner is still firing. A result of 1 therefore means that the
    // blend noticed the change of owner and looked again.
    EXPECT_FLOAT_EQ(UpdateAndBuild(*blend), 1.0f);
    EXPECT_EQ(blend->GetWeapon(), second);

    // The weapon goes: none is found, input 1 is off.
    second->EnableContinuousFire(true);
    CaptureStdoutOf([&] { b->RemoveObjectComponent(*second, true); });
    EXPECT_FLOAT_EQ(UpdateAndBuild(*blend), 1.0f);
    EXPECT_EQ(blend->GetWeapon(), nullptr);
}

TEST_F(FiringBlend, AWarmFrameTakesNoHeapBlock)
{
    CSmartPointer<CAnimationSource_BlendByFiring> blend = Firing();
    CObjectComponent_ProjectileWeapon* weapon = nullptr;
    CSmartPointer<CWorldObject> gunner = Gunner(&weapon);
    weapon->EnableContinuousFire(true);
    blend->SetWorldObject(gunner.Get());
    // Both poses are made before the loop, so their own memory does not enter the count.
    CSkeletalMesh_Pose pose = Branches();
    const CSkeletalMesh_Pose unused(0);
    for (int frame = 0; frame < 3; ++frame)
    {
        // The count is taken right around one update and one build. The first frame is exempt, as
        // it may still look up the weapon and collect the bone indices; the two after it must
        // manage without any heap block.
        const size_t before = AllocationCounter::Count();
        blend->Update(0.1f);
        blend->BuildPose(pose, unused, unused, false);
        if (frame > 0)
        {
            EXPECT_EQ(AllocationCounter::Count() - before, 0u) << frame;
        }
    }
    // Shows that the frames did their work: bone 2 carries the mark of input 1, so the sub-tree
    // was really copied while the allocations were counted.
    EXPECT_EQ(pose.GetBoneData(2)->Translation.X, 2.0f);
}

// The way a skeletal mesh wires it: read in a tree, which hands the blend its owner.
TEST_F(FiringBlend, ATreeReadFromXmlGivesTheBlendItsOwner)
{
    CAnimationBlendTree tree(Name("Tree"));
    tree.ReadFromXML(*Parse("<object class='CAnimationBlendTree'>"
                            " <object class='CAnimationSource_BlendByFiring' name='Fire'>"
                            "  <Input Index='0'><object class='CAnimationSource_Base' name='Run'/></Input>"
                            "  <Input Index='1'><object class='CAnimationSource_Base' name='Shoot'/></Input>"
                            "  <Bone name='bone1'/>"
                            " </object>"
                            "</object>"));
    // The tree owns its root node, so this pointer must not be used beyond the tree's life. The
    // cast also checks that the node was created with the class named in the XML.
    auto* blend = dynamic_cast<CAnimationSource_BlendByFiring*>(tree.GetRootNode());
    ASSERT_NE(blend, nullptr);
    CObjectComponent_ProjectileWeapon* weapon = nullptr;
    CSmartPointer<CWorldObject> gunner = Gunner(&weapon);
    weapon->EnableContinuousFire(true);
    // The weapon is already firing, but the tree has no owner yet, so the blend cannot know of it
    // and its weight is 0.
    tree.Update(0.1f);
    EXPECT_EQ(blend->GetInputWeight(1), 0.0f);
    // Wiring the tree is enough: it passes the object down to the blend, which finds the weapon at
    // the next update.
    tree.WireToWorldObject(gunner.Get());
    tree.Update(0.1f);
    EXPECT_EQ(blend->GetInputWeight(1), 1.0f);
    EXPECT_EQ(blend->GetWeapon(), weapon);
}
