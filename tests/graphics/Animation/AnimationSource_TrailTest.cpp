// Trail nodes: the pull toward the leader by distance, heads, the flags forced each update, the XML, and a tail of
// three links in a tree following its owner.

#include "graphics/Animation/BoneNodeTestSupport.h"

#include "framework/graphics/Animation/AnimationBlendTree.h"
#include "framework/graphics/Animation/AnimationSource_Trail.h"

using namespace AnimationTest;

namespace
{
class TrailTest : public BoneNodeTest
{
protected:
    void SetUp() override
    {
        BoneNodeTest::SetUp();
        Tree = new CAnimationBlendTree(Name("Tree"));
        CaptureStdoutOf([&] { Object->SetPosition(C3DVector(100.0f, 50.0f, 0.0f)); });
    }
    void TearDown() override
    {
        Tree = nullptr;
        BoneNodeTest::TearDown();
    }
    // A trail node in the tree, reading the object.
    CSmartPointer<CAnimationSource_Trail> Trail(const char* name, const char* connectedTo = "")
    {
        CSmartPointer<CAnimationSource_Trail> node = new CAnimationSource_Trail(Name(name));
        node->SetConnectedTo(CString(connectedTo));
        node->SetOwner(Tree.Get());
        node->SetWorldObject(Object.Get());
        return node;
    }

    CSmartPointer<CAnimationBlendTree> Tree;
};
} // namespace

// The follower starts at the owner plus its translation, a multiple of the link length from the head (which sits at
// the owner); outside 0.8 to 1.0 link lengths it moves halfway toward 0.9.
TEST_F(TrailTest, AFollowerIsPulledHalfwayToNineTenthsOfTheLinkOnlyOutsideItsBand)
{
    struct Case
    {
        float Start;
        float End;
    };
    const Case cases[] = {{1.0f, 1.0f}, {0.8f, 0.8f}, {0.9f, 0.9f}, {1.2f, 1.05f}, {0.5f, 0.7f}, {0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        CSmartPointer<CAnimationSource_Trail> head = Trail("Head");
        CSmartPointer<CAnimationSource_Trail> link = Trail("Link", "Head");
        link->SetTranslation(C3DVector(c.Start * 100.0f, 0.0f, 0.0f));
        head->Update(0.1f);
        link->Update(0.1f);
        EXPECT_EQ(link->GetLeader(), head.Get());
        EXPECT_NEAR(link->GetTrailPosition().X - 100.0f, c.End * 100.0f, 1e-3f) << c.Start;
        EXPECT_EQ(link->GetTranslation(), link->GetTrailPosition() - Object->GetPosition()) << c.Start;
        Tree->RemoveNode(*head);
        Tree->RemoveNode(*link);
    }
}

// A name that is no trail node, or none at all, makes a head: it stays at the owner plus its translation as the
// owner moves. Whatever the flags were, each update turns translation on and the rest off.
TEST_F(TrailTest, AHeadFollowsTheOwnerAndTheFlagsAreForcedOnEveryUpdate)
{
    CSmartPointer<CAnimationSource_Base> body = new CAnimationSource_Base(Name("Body"));
    body->SetOwner(Tree.Get());
    for (const char* connectedTo : {"", "Body", "Nobody"})
    {
        CSmartPointer<CAnimationSource_Trail> head = Trail("Head", connectedTo);
        head->SetTranslation(C3DVector(0.0f, -10.0f, 5.0f));
        for (const C3DVector& position : {C3DVector(0.0f, 0.0f, 0.0f), C3DVector(30.0f, 40.0f, 0.0f)})
        {
            head->SetUseTranslation(false);
            head->SetUseRotation(true);
            head->SetUseScale(true);
            CaptureStdoutOf([&] { Object->SetPosition(position); });
            head->Update(0.1f);
            EXPECT_EQ(head->GetLeader(), nullptr) << connectedTo;
            EXPECT_EQ(head->GetTrailPosition(), position + C3DVector(0.0f, -10.0f, 5.0f)) << connectedTo;
            EXPECT_EQ(head->GetTranslation(), C3DVector(0.0f, -10.0f, 5.0f)) << connectedTo;
            EXPECT_TRUE(head->GetUseTranslation());
            EXPECT_FALSE(head->GetUseRotation());
            EXPECT_FALSE(head->GetUseScale());
        }
        Tree->RemoveNode(*head);
    }
}

// Without an owner object or a tree there is nothing to follow: the update is skipped.
TEST_F(TrailTest, WithoutOwnerOrTreeTheUpdateIsSkipped)
{
    CSmartPointer<CAnimationSource_Trail> orphan = new CAnimationSource_Trail(Name("Orphan"));
    orphan->SetWorldObject(Object.Get());
    CSmartPointer<CAnimationSource_Trail> unowned = Trail("Unowned");
    unowned->SetWorldObject(nullptr);
    for (CAnimationSource_Trail* node : {orphan.Get(), unowned.Get()})
    {
        node->SetTranslation(C3DVector(1.0f, 2.0f, 3.0f));
        node->SetUseTranslation(false);
        node->Update(0.1f);
        EXPECT_EQ(node->GetTrailPosition(), C3DVector());
        EXPECT_EQ(node->GetTranslation(), C3DVector(1.0f, 2.0f, 3.0f));
        EXPECT_FALSE(node->GetUseTranslation());
    }
}

TEST_F(TrailTest, ConnectedToAndLinkLengthRoundTripAndAnUnusableLengthIsRefused)
{
    CSmartPointer<CAnimationSource_Trail> node = new CAnimationSource_Trail(Name("Link"));
    EXPECT_EQ(node->GetLinkLength(), 100.0f);
    node->ReadFromXML(*Parse("<object class='CAnimationSource_Trail' name='Link' connected_to='Head' link_length='40'>"
                             " <Bone Name='tail1'/><Translation x='0' y='-12' z='3'/></object>"));
    EXPECT_EQ(node->GetConnectedTo(), CString("Head"));
    EXPECT_EQ(node->GetLinkLength(), 40.0f);
    EXPECT_EQ(node->GetBoneName(), Name("tail1"));

    CXmlElement written(CString("object"));
    node->WriteToXML(written, true);
    EXPECT_EQ(written.getStringAttribute("connected_to", CString::EmptyString), CString("Head"));
    CSmartPointer<CAnimationSource_Trail> copy = new CAnimationSource_Trail(Name("Copy"));
    copy->ReadFromXML(written);
    EXPECT_EQ(copy->GetConnectedTo(), CString("Head"));
    EXPECT_EQ(copy->GetLinkLength(), 40.0f);
    EXPECT_EQ(copy->GetTranslation(), C3DVector(0.0f, -12.0f, 3.0f));

    // The copy took the name from the element. Attributes left out keep the values; a length that is no distance is reported and refused.
    for (const char* bad : {"-5", "inf", "nan"})
    {
        const std::string log = CaptureStdoutOf([&] {
            copy->ReadFromXML(*Parse(std::string("<object class='CAnimationSource_Trail' link_length='") + bad + "'/>"));
        });
        EXPECT_NE(log.find("WARNING: trail node Link: link_length"), std::string::npos) << log;
        EXPECT_EQ(copy->GetLinkLength(), 40.0f) << bad;
        EXPECT_EQ(copy->GetConnectedTo(), CString("Head"));
    }
}

// Three links of 40 in a SimpleCombine list, each starting at its rest offset behind the owner, updated head first: while the owner walks along +X the tail lags
// behind it; once it stops, every link settles within 0.8 to 1.0 link lengths of its leader, and each bone's local
// translation is its point's offset from the owner.
TEST_F(TrailTest, AThreeLinkTailInATreeTrailsItsOwner)
{
    Tree->ReadFromXML(*Parse(
        "<object class='CAnimationBlendTree'>"
        " <object class='CAnimationSource_BlendList' name='Root' SimpleCombine='true'>"
        "  <Input Index='0'><object class='CAnimationSource_Trail' name='Tail0'><Bone Name='bone1'/>"
        "   <Translation x='-10' y='0' z='0'/></object></Input>"
        "  <Input Index='1'><object class='CAnimationSource_Trail' name='Tail1' connected_to='Tail0' link_length='40'>"
        "   <Bone Name='bone2'/><Translation x='-50' y='0' z='0'/></object></Input>"
        "  <Input Index='2'><object class='CAnimationSource_Trail' name='Tail2' connected_to='Tail1' link_length='40'>"
        "   <Bone Name='bone3'/><Translation x='-90' y='0' z='0'/></object></Input>"
        " </object></object>"));
    const CSkeletalMesh_Pose skeleton = Chain(4);
    Tree->SetDefaultPose(&skeleton);
    Tree->WireToWorldObject(Object.Get());
    CSkeletalMesh_Pose pose = skeleton;
    auto node = [&](const char* name) { return dynamic_cast<CAnimationSource_Trail*>(Tree->GetAnimationNode(Name(name))); };
    ASSERT_NE(node("Tail2"), nullptr);

    for (int frame = 0; frame < 60; ++frame)
    {
        if (frame < 30)
            CaptureStdoutOf([&] { Object->SetPosition(Object->GetPosition() + C3DVector(10.0f, 0.0f, 0.0f)); });
        Tree->Update(1.0f / 30.0f);
        Tree->BuildPose(pose, false);
        if (frame == 29)
            for (const char* name : {"Tail1", "Tail2"})
            {
                const float gap = node(name)->GetLeader()->GetTrailPosition().X - node(name)->GetTrailPosition().X;
                EXPECT_GT(gap, 40.0f) << name;
            }
    }
    EXPECT_EQ(node("Tail0")->GetTrailPosition(), Object->GetPosition() + C3DVector(-10.0f, 0.0f, 0.0f));
    for (const char* name : {"Tail1", "Tail2"})
    {
        const C3DVector d = node(name)->GetTrailPosition() - node(name)->GetLeader()->GetTrailPosition();
        EXPECT_LT(d.X, 0.0f) << name;
        EXPECT_GE(d.GetMagnitude(), 0.8f * 40.0f - 1e-3f) << name;
        EXPECT_LE(d.GetMagnitude(), 40.0f + 1e-3f) << name;
    }
    for (int bone = 1; bone < 4; ++bone)
    {
        char name[16];
        std::snprintf(name, sizeof name, "Tail%d", bone - 1);
        EXPECT_EQ(pose.GetBoneData(bone)->Translation, node(name)->GetTrailPosition() - Object->GetPosition()) << name;
    }
}
