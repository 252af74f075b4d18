// Bone controls: the single-bone override of a named bone, its bone lookup and its elements.

#include "graphics/Animation/AnimationTestSupport.h"

#include "framework/core/ClassManager.h"
#include "framework/graphics/Animation/AnimationSource_SingleBoneControl.h"
#include "framework/io/XmlUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AnimationTest;

namespace
{
const float Pi = 3.14159265f;
// A quarter turn about z as x, y, z, w: sine and cosine of 45 degrees, both 0.7071. It differs
// from the identity, so a bone that was reset can be told from one left alone.
const CQuaternion Turned(0.0f, 0.0f, 0.70710677f, 0.70710677f);

// Three bones whose bone 1 is moved, turned and grown, so that every value it keeps shows.
CSkeletalMesh_Pose MarkedPose()
{
    CSkeletalMesh_Pose pose = Chain(3);
    CSkeletalMesh_Bone bone = *pose.GetBoneData(1);
    // The tests repeat these numbers as the values they expect to be kept, so a change here has to
    // be made there too.
    bone.Translation = C3DVector(1.0f, 2.0f, 3.0f);
    bone.Rotation = Turned;
    bone.Scale = C3DVector(2.0f, 2.0f, 2.0f);
    pose.SetBoneData(1, bone);
    return pose;
}

CSmartPointer<CAnimationSource_SingleBoneControl> Read(const std::string& children)
{
    CSmartPointer<CAnimationSource_SingleBoneControl> control = new CAnimationSource_SingleBoneControl(Name("Control"));
    // Whatever the children leave out keeps the value the constructor gave it. The parsed element
    // is a temporary that lives until the end of this statement, so the control is read from it
    // before it is freed.
    control->ReadFromXML(*Parse("<object class='CAnimationSource_SingleBoneControl'>" + children + "</object>"));
    return control;
}

void Build(CAnimationSource_Base& node, CSkeletalMesh_Pose& pose)
{
    // The control edits the first pose in place. The two other poses have no bones, so a result
    // can't have come from them.
    const CSkeletalMesh_Pose unused(0);
    node.BuildPose(pose, unused, unused, false);
}

void ExpectSameBone(const CSkeletalMesh_Bone& a, const CSkeletalMesh_Bone& b, const std::string& label)
{
    EXPECT_EQ(a.Translation, b.Translation) << label;
    EXPECT_TRUE(a.Rotation == b.Rotation) << label;
    EXPECT_EQ(a.Scale, b.Scale) << label;
}
} // namespace

TEST(SingleBoneControl, ReplacesOnlyTheFlaggedValuesOfItsBone)
{
    const C3DVector moved(0.0f, 7.0f, 0.0f), grown(3.0f, 3.0f, 3.0f), kept(1.0f, 2.0f, 3.0f), keptScale(2, 2, 2);
    struct Case
    {
        const char* Xml;
        C3DVector Translation;
        CQuaternion Rotation;
        C3DVector Scale;
    };
    // Translation and scale are given in every case, so when one of them doesn't reach the bone it
    // is the flag that held it back. No Rotation element is given, so a case that uses rotation
    // writes the identity.
    const std::string values = "<Translation x='0' y='7' z='0'/><Scale x='3' y='3' z='3'/>";
    const Case cases[] = {
        // The defaults: only the rotation, the identity.
        {"", kept, CQuaternion(), keptScale},
        // The element present turns every flag it does not name off.
        {"<TransformsToUse UseTranslation='1'/>", moved, Turned, keptScale},
        {"<TransformsToUse UseScale='true'/>", kept, Turned, grown},
        {"<TransformsToUse/>", kept, Turned, keptScale},
        {"<TransformsToUse UseTranslation='1' UseRotation='1' UseScale='1'/>", moved, CQuaternion(), grown},
    };
    for (const Case& c : cases)
    {
        // For example, with only UseTranslation='1' the bone goes from (1, 2, 3) to (0, 7, 0),
        // while its quarter turn stays because the rotation flag, on by default, was turned off by
        // the element.
        CSmartPointer<CAnimationSource_SingleBoneControl> control = Read("<Bone Name='bone1'/>" + values + c.Xml);
        CSkeletalMesh_Pose pose = MarkedPose();
        const CSkeletalMesh_Pose before = pose;
        Build(*control, pose);
        CSkeletalMesh_Bone expected = *before.GetBoneData(1);
        expected.Translation = c.Translation;
        expected.Rotation = c.Rotation;
        expected.Scale = c.Scale;
        ExpectSameBone(*pose.GetBoneData(1), expected, c.Xml);
        // The record's other values and the other bones stay.
        EXPECT_EQ(pose.GetBoneData(1)->ParentBoneIndex, 0) << c.Xml;
        for (int other : {0, 2})
            ExpectSameBone(*pose.GetBoneData(other), *before.GetBoneData(other), c.Xml);
    }
}

// One control goes through three poses in turn, and each step rests on the index the step before
// left in it, so their order matters.
TEST(SingleBoneControl, FindsItsBoneOnceAndLeavesAPoseWithoutItUnchanged)
{
    CSmartPointer<CAnimationSource_SingleBoneControl> control = Read("<Bone Name='bone2'/>");
    CSkeletalMesh_Pose shortPose = MarkedPose();
    // With its last bone renamed the pose has bone0, bone1 and other, so the lookup of bone2 fails
    // and gives -1.
    shortPose.SetBoneName(2, Name("other"));
    const CSkeletalMesh_Pose before = shortPose;
    Build(*control, shortPose);
    EXPECT_EQ(control->GetBoneIndex(), -1);
    for (int i = 0; i < 3; ++i)
        ExpectSameBone(*shortPose.GetBoneData(i), *before.GetBoneData(i), "no such bone");

    // Looked for again while not found.
    CSkeletalMesh_Pose pose = MarkedPose();
    // Chain sets no rotation on bone 2, so it is given bone 1's quarter turn first. Otherwise the
    // identity check below could pass without the control having done anything.
    pose.SetBoneData(2, *pose.GetBoneData(1));
    Build(*control, pose);
    EXPECT_EQ(control->GetBoneIndex(), 2);
    EXPECT_TRUE(pose.GetBoneData(2)->Rotation.IsIdentity());

    // Once found the index stays, whatever the name or the skeleton becomes.
    control->SetBoneName(Name("bone1"));
    // Neither name leads to index 2 here: bone1 is at index 1 and bone2 is gone. A reset rotation
    // at index 2 and a kept quarter turn at index 1 therefore show that no new lookup took place.
    CSkeletalMesh_Pose renamed = MarkedPose();
    renamed.SetBoneData(2, *renamed.GetBoneData(1));
    renamed.SetBoneName(2, Name("elsewhere"));
    Build(*control, renamed);
    EXPECT_EQ(control->GetBoneIndex(), 2);
    EXPECT_TRUE(renamed.GetBoneData(2)->Rotation.IsIdentity());
    EXPECT_TRUE(renamed.GetBoneData(1)->Rotation == Turned);
}

TEST(SingleBoneControl, WritesItsBoneAndAllFiveElementsInOrderWithTheRotationInDegrees)
{
    CSmartPointer<CAnimationSource_SingleBoneControl> control = new CAnimationSource_SingleBoneControl(Name("Head"));
    control->SetBoneName(Name("neck"));
    control->SetTranslation(C3DVector(1.0f, 2.0f, 3.0f));
    control->SetPivotPosition(C3DVector(0.0f, 0.5f, 0.0f));
    control->SetScale(C3DVector(2.0f, 1.0f, 1.0f));
    control->SetRotation(CQuaternion(CEulerRotation(Pi / 2, 0.0f, 0.0f)));
    // Both flags are set against their defaults, which are rotation only, so a copy that ignored
    // the element would be caught.
    control->SetUseTranslation(true);
    control->SetUseRotation(false);

    CXmlElement written(CString("object"));
    control->WriteToXML(written, true);
    std::vector<std::string> tags;
    for (const CXmlElement* child = written.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement())
            tags.push_back(child->getTagName().c_str());
    // Scale and Rotation are written although their flags are off, so a stored value isn't lost
    // while it is unused.
    EXPECT_EQ(tags, (std::vector<std::string>{"Bone", "TransformsToUse", "PivotPosition", "Translation", "Scale",
                                              "Rotation"}));
    const CXmlElement* rotation = written.getFirstChild();
    while (rotation && !rotation->hasTagName("Rotation"))
        rotation = rotation->getNextElement();
    ASSERT_NE(rotation, nullptr);
    EXPECT_NEAR(rotation->getFloatAttribute("yaw", 0.0f), 90.0f, 1e-3f);
    EXPECT_FALSE(rotation->hasAttribute(CString("w")));

    CSmartPointer<CAnimationSource_SingleBoneControl> copy = new CAnimationSource_SingleBoneControl(Name("Copy"));
    copy->ReadFromXML(written);
    EXPECT_EQ(copy->GetBoneName(), Name("neck"));
    EXPECT_EQ(copy->GetTranslation(), C3DVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(copy->GetPivotPosition(), C3DVector(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(copy->GetScale(), C3DVector(2.0f, 1.0f, 1.0f));
    // The angle went through a quaternion, degrees and text and back, so it is compared with a
    // tolerance, unlike the plain vectors.
    EXPECT_NEAR(copy->GetRotation().ToEuler().Yaw, Pi / 2, 1e-4f);
    EXPECT_TRUE(copy->GetUseTranslation());
    EXPECT_FALSE(copy->GetUseRotation());
    EXPECT_FALSE(copy->GetUseScale());
}

TEST(SkeletalControl, TheLastBoneElementNamesTheBoneAndAnEmptyNameIsTheEmptyName)
{
    struct Case
    {
        const char* Xml;
        CIndexedString Expected;
        const char* Written;
    };
    const Case cases[] = {
        {"<Bone Name='a'/><Bone Name='b'/>", Name("b"), "b"},
        {"<Bone Name='a'/><Bone Name=''/>", CIndexedString::EmptyString, ""},
        {"<Bone/>", CIndexedString::EmptyString, ""},
        {"", CIndexedString::EmptyString, ""},
    };
    for (const Case& c : cases)
    {
        CSmartPointer<CAnimationSource_SkeletalControl> control = new CAnimationSource_SkeletalControl(Name("C"));
        control->ReadFromXML(*Parse(std::string("<object>") + c.Xml + "</object>"));
        EXPECT_EQ(control->GetBoneName(), c.Expected) << c.Xml;
        CXmlElement written(CString("object"));
        control->WriteToXML(written, true);
        ASSERT_NE(written.getFirstChild(), nullptr) << c.Xml;
        EXPECT_TRUE(written.getFirstChild()->hasTagName("Bone")) << c.Xml;
        // The default differs from every expected name, so an attribute left out isn't mistaken
        // for an empty one.
        EXPECT_STREQ(written.getFirstChild()->getStringAttribute("Name", CString("missing")).c_str(), c.Written);
    }
}

// Bone controls take no inputs; the node classes sit under the parents their behaviour builds on.
TEST(SkeletalControl, HasNoInputsAndTheBoneNodesDeriveFromTheirParents)
{
    CSmartPointer<CAnimationSource_SingleBoneControl> control = new CAnimationSource_SingleBoneControl(Name("C"));
    CSmartPointer<CAnimationSource_Base> leaf = new CAnimationSource_Base(Name("Leaf"));
    // The connection is refused rather than stored: the count stays 0 and slot 0 reads as null.
    control->SetInputNode(0, leaf.Get(), true);
    EXPECT_EQ(control->GetNumInputs(), 0u);
    EXPECT_EQ(control->GetConnectedInputNode(0), nullptr);

    const std::pair<const char*, const char*> parents[] = {
        {"CAnimationSource_SkeletalControl", "CAnimationSource_Base"},
        {"CAnimationSource_SingleBoneControl", "CAnimationSource_SkeletalControl"},
        {"CAnimationSource_BlendSubSkeleton", "CAnimationSource_BlendList"},
        {"CAnimationSource_BlendByFiring", "CAnimationSource_BlendSubSkeleton"},
    };
    for (const auto& [name, parent] : parents)
    {
        // Creating by name also shows that the class is registered with the class manager, not
        // merely declared.
        CSmartPointer<CObjectBase> made = CClass::GetClassManager()->CreateClassFromName(CString(name));
        ASSERT_NE(made.Get(), nullptr) << name;
        const CClass* parentClass = CClass::GetClassManager()->FindClass(CString(parent), nullptr);
        ASSERT_NE(parentClass, nullptr) << parent;
        EXPECT_TRUE(made->GetClass().IsA(*parentClass)) << name;
    }
}
