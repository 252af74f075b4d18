// The 2D blend nodes: the list that lets one input build the pose while all advance, the list chosen by a playback
// property of its tree, and the selectors chosen by the owner's physics.

#include "framework/core/ClassManager.h"
#include "framework/core/Property.h"
#include "framework/graphics/2DAnimation/2DAnimationPose.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_BlendByBipedPhysicsMode.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_BlendBySpeed.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_BlendByZVelocity.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_PropertyBlendList.h"
#include "framework/graphics/2DAnimation/2DAnimationTree.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "graphics/Animation/SelectorOwnerTestSupport.h"
#include "support/StdoutCapture.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
CIndexedString NodeName(const char* text)
{
    return CIndexedString(CString(text), CIndexedString::NoNumber);
}

// A leaf that counts its time and shows its tag as the frame, its time as the rectangle's left edge.
class CTaggedNode : public C2DAnimationSource_Base
{
public:
    explicit CTaggedNode(int tag) : C2DAnimationSource_Base(NodeName("Tagged")), Tag(tag) {}
    void Update(float dt) override { Time += dt; }
    void BuildPose(C2DAnimationPose& pose) override
    {
        pose.Frame = Tag;
        pose.UVMin.X = Time;
    }
    int Tag;
    float Time = 0.0f;
};

// The frame the list shows: -1 when it leaves the pose.
int Shown(C2DAnimationSource_Base& node)
{
    C2DAnimationPose pose;
    pose.Frame = -1;
    node.BuildPose(pose);
    return pose.Frame;
}

// Connects tagged nodes 0 .. count - 1 to the list's slots.
std::vector<CTaggedNode*> Connect(C2DAnimationSource_BlendList& list, int count)
{
    std::vector<CTaggedNode*> nodes;
    for (int i = 0; i < count; ++i)
    {
        nodes.push_back(new CTaggedNode(i));
        list.SetInputNode(static_cast<unsigned int>(i), nodes.back(), true);
    }
    return nodes;
}

CSmartPointer<C2DAnimationTree> MakeTree()
{
    return CSmartPointer<C2DAnimationTree>(new C2DAnimationTree(NodeName("Tree")));
}
} // namespace

// [SECTION] Blend list

TEST(SpriteBlendList, ANewListHasTwoEmptySlotsAndLeavesThePose)
{
    CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(CString("C2DAnimationSource_BlendList"));
    CSmartPointer<C2DAnimationSource_BlendList> list(dynamic_cast<C2DAnimationSource_BlendList*>(made));
    ASSERT_NE(list.Get(), nullptr);
    EXPECT_EQ(list->GetName().GetBaseString(), CString("C2DAnimationSource_BlendList"));
    EXPECT_EQ(list->GetNumInputs(), 2u);
    EXPECT_EQ(list->GetActiveInput(), 0);
    EXPECT_EQ(list->GetConnectedInputNode(0), nullptr);
    EXPECT_EQ(list->GetConnectedInputNode(1), nullptr);
    list->Update(0.1f);
    EXPECT_EQ(Shown(*list), -1);

    // Beyond the slots: reported, and no node.
    C2DAnimationSource_Base* beyond = list.Get();
    const std::string log = CaptureStdoutOf([&] { beyond = list->GetConnectedInputNode(2); });
    EXPECT_EQ(beyond, nullptr);
    EXPECT_NE(log.find("input<Inputs.size()"), std::string::npos) << log;
}

TEST(SpriteBlendList, OnlyTheActiveInputBuildsAndAnIndexOutsideTheSlotsIsIgnored)
{
    CSmartPointer<C2DAnimationSource_BlendList> list(new C2DAnimationSource_BlendList(NodeName("List")));
    Connect(*list, 2);
    list->AddInput();
    ASSERT_EQ(list->GetNumInputs(), 3u);
    struct Case
    {
        int Asked;
        int Active;
        int Shown;
    };
    // Starting at input 0: -1 and the slot count are ignored; the empty slot 2 shows nothing though others are
    // connected.
    for (const Case& c : {Case{1, 1, 1}, Case{-1, 1, 1}, Case{3, 1, 1}, Case{2, 2, -1}, Case{0, 0, 0}})
    {
        list->SetActiveInput(c.Asked);
        EXPECT_EQ(list->GetActiveInput(), c.Active) << c.Asked;
        EXPECT_EQ(Shown(*list), c.Shown) << c.Asked;
    }
}

// Inactive inputs keep their time going, so switching back shows an input where it has got to, not restarted.
TEST(SpriteBlendList, EveryConnectedInputAdvancesActiveOrNot)
{
    CSmartPointer<C2DAnimationSource_BlendList> list(new C2DAnimationSource_BlendList(NodeName("List")));
    std::vector<CTaggedNode*> nodes = Connect(*list, 2);
    list->SetInputNode(3, new CTaggedNode(3), true);
    ASSERT_EQ(list->GetNumInputs(), 4u);
    EXPECT_EQ(list->GetConnectedInputNode(2), nullptr);
    list->Update(0.25f);
    list->SetActiveInput(1);
    list->Update(0.5f);
    list->SetActiveInput(0);
    C2DAnimationPose pose;
    list->BuildPose(pose);
    EXPECT_EQ(pose.Frame, 0);
    EXPECT_FLOAT_EQ(pose.UVMin.X, 0.75f);
    EXPECT_FLOAT_EQ(nodes[1]->Time, 0.75f);
}

TEST(SpriteBlendList, ConnectingGrowsOnlyWhenAskedAndHandsTheOwnerOn)
{
    CSmartPointer<C2DAnimationTree> tree = MakeTree();
    CSmartPointer<C2DAnimationSource_BlendList> list(new C2DAnimationSource_BlendList(NodeName("List")));
    CSmartPointer<CTaggedNode> early(new CTaggedNode(0));
    list->SetInputNode(0, early.Get(), false);
    EXPECT_EQ(early->GetOwner(), nullptr);

    CSmartPointer<CTaggedNode> late(new CTaggedNode(5));
    list->SetInputNode(5, late.Get(), false);
    EXPECT_EQ(list->GetNumInputs(), 2u);

    // The owner reaches the inputs connected so far and every one connected later.
    list->SetOwner(tree.Get());
    EXPECT_EQ(list->GetOwner(), tree.Get());
    EXPECT_EQ(early->GetOwner(), tree.Get());
    list->SetInputNode(5, late.Get(), true);
    EXPECT_EQ(list->GetNumInputs(), 6u);
    EXPECT_EQ(late->GetOwner(), tree.Get());

    // Replacing a node lets go of it: a list of no tree held it alone; an owned node stays in the tree's node set.
    list->SetInputNode(0, nullptr, false);
    EXPECT_EQ(list->GetConnectedInputNode(0), nullptr);
    EXPECT_NE(early->GetOwner(), nullptr);
    CSmartPointer<C2DAnimationSource_BlendList> loose(new C2DAnimationSource_BlendList(NodeName("Loose")));
    CSmartPointer<CTaggedNode> held(new CTaggedNode(0));
    loose->SetInputNode(0, held.Get(), false);
    const CWeakPointer<CTaggedNode> replaced(held.Get());
    held = nullptr;
    loose->SetInputNode(0, nullptr, false);
    EXPECT_EQ(replaced.Get(), nullptr);
}

// An input whose update ends the list (a listener dropping the tree) must not leave the list working on.
TEST(SpriteBlendList, AnInputThatDropsItsListEndsTheUpdate)
{
    class CDropper : public CTaggedNode
    {
    public:
        CDropper(CSmartPointer<C2DAnimationSource_BlendList>& holder) : CTaggedNode(0), Holder(holder) {}
        void Update(float dt) override
        {
            CTaggedNode::Update(dt);
            Holder = nullptr;
        }
        CSmartPointer<C2DAnimationSource_BlendList>& Holder;
    };
    CSmartPointer<C2DAnimationSource_BlendList> list(new C2DAnimationSource_BlendByZVelocity(NodeName("List")));
    CSmartPointer<CTaggedNode> after(new CTaggedNode(1));
    list->SetInputNode(0, new CDropper(list), false);
    list->SetInputNode(1, after.Get(), false);
    list->Update(0.1f);
    EXPECT_EQ(list.Get(), nullptr);
    EXPECT_FLOAT_EQ(after->Time, 0.0f);
}

TEST(SpriteBlendList, ReadsInputsByIndexAndWritesConnectedSlotsOnly)
{
    CSmartPointer<C2DAnimationTree> tree = MakeTree();
    CSmartPointer<C2DAnimationSource_BlendList> list(new C2DAnimationSource_BlendList(NodeName("List")));
    list->SetOwner(tree.Get());
    const std::string log = CaptureStdoutOf([&] {
        list->ReadFromXML(*Parse(
            "<object class='C2DAnimationSource_BlendList' ActiveInput='1'>"
            " <Input Index='3'><object class='C2DAnimationSource_Base' name='Third'/></Input>"
            " <Input><object class='C2DAnimationSource_Base' name='Replaced'/>"
            "        <object class='CWorldObject'/><object class='C2DAnimationSource_Base' name='First'/></Input>"
            " <Input Index='-1'><object class='C2DAnimationSource_Base' name='Negative'/></Input>"
            " <Input Index='256'><object class='C2DAnimationSource_Base' name='Huge'/></Input>"
            " <object class='C2DAnimationSource_Base' name='Bare'/>"
            "</object>"));
    });
    EXPECT_NE(log.find("input index -1 is outside 0..255, ignored"), std::string::npos) << log;
    EXPECT_NE(log.find("input index 256 is outside 0..255, ignored"), std::string::npos) << log;
    EXPECT_NE(log.find("'CWorldObject' is no animation node class"), std::string::npos) << log;
    // "ActiveInput" is no attribute of this list.
    EXPECT_EQ(list->GetActiveInput(), 0);
    ASSERT_EQ(list->GetNumInputs(), 4u);
    ASSERT_NE(list->GetConnectedInputNode(0), nullptr);
    EXPECT_EQ(list->GetConnectedInputNode(0)->GetName(), NodeName("First"));
    EXPECT_EQ(list->GetConnectedInputNode(0)->GetOwner(), tree.Get());
    EXPECT_EQ(list->GetConnectedInputNode(1), nullptr);
    EXPECT_EQ(list->GetConnectedInputNode(2), nullptr);
    EXPECT_EQ(list->GetConnectedInputNode(3)->GetName(), NodeName("Third"));

    CXmlElement written(CString("object"));
    list->WriteToXML(written, true);
    EXPECT_FALSE(written.hasAttribute(CString("ActiveInput")));
    std::vector<int> indices;
    for (const CXmlElement* input = written.getFirstChild(); input; input = input->getNextElement())
        if (!input->isTextElement() && input->hasTagName("Input"))
            indices.push_back(input->getIntAttribute("Index", -1));
    EXPECT_EQ(indices, (std::vector<int>{0, 3}));
    CSmartPointer<C2DAnimationSource_BlendList> copy(new C2DAnimationSource_BlendList(NodeName("Copy")));
    copy->ReadFromXML(written);
    ASSERT_EQ(copy->GetNumInputs(), 4u);
    EXPECT_EQ(copy->GetConnectedInputNode(3)->GetName(), NodeName("Third"));
}

// [SECTION] Property blend list

TEST(SpritePropertyBlendList, IsCreatableByNameAsABlendList)
{
    CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(CString("C2DAnimationSource_PropertyBlendList"));
    CSmartPointer<C2DAnimationSource_PropertyBlendList> list(dynamic_cast<C2DAnimationSource_PropertyBlendList*>(made));
    ASSERT_NE(list.Get(), nullptr);
    EXPECT_TRUE(list->GetClass().IsA(Class_C2DAnimationSource_BlendList));
    EXPECT_EQ(list->GetName().GetBaseString(), CString("C2DAnimationSource_PropertyBlendList"));
    EXPECT_EQ(list->GetNumInputs(), 2u);
    EXPECT_TRUE(list->GetPropertyName().empty());
}

TEST(SpritePropertyBlendList, ChoosesTheInputOfItsIntPlaybackProperty)
{
    CSmartPointer<C2DAnimationTree> tree = MakeTree();
    CSmartPointer<C2DAnimationSource_PropertyBlendList> list(new C2DAnimationSource_PropertyBlendList(NodeName("Stance")));
    list->ReadFromXML(*Parse("<object property='stance'>"
                             " <Input Index='0'><object class='C2DAnimationSource_Base'/></Input>"
                             "</object>"));
    list->SetInputNode(0, new CTaggedNode(0), false);
    list->SetInputNode(1, new CTaggedNode(1), false);
    list->SetOwner(tree.Get());
    list->SetActiveInput(1);

    // A missing property is created as the int 0, which picks input 0.
    EXPECT_EQ(tree->GetPlaybackProperty(CString("stance")), nullptr);
    list->Update(0.1f);
    const CProperty* created = tree->GetPlaybackProperty(CString("stance"));
    ASSERT_NE(created, nullptr);
    ASSERT_EQ(created->GetType(), PropertyType_Int);
    EXPECT_EQ(static_cast<const CProperty_Int*>(created)->GetValue(), 0);
    EXPECT_EQ(list->GetActiveInput(), 0);

    struct Case
    {
        const CProperty* Value;
        int Active;
    };
    const CProperty_Int one(1), five(5), zero(0), back(1);
    const CProperty_Float floating(0.0f);
    // 5 is beyond the slots and a float is no choice: the input shown stays. The property is looked up each time,
    // so an int set after the float still counts.
    for (const Case& c : {Case{&one, 1}, Case{&five, 1}, Case{&zero, 0}, Case{&floating, 0}, Case{&back, 1}})
    {
        tree->SetPlaybackProperty(CString("stance"), *c.Value);
        list->Update(0.1f);
        EXPECT_EQ(list->GetActiveInput(), c.Active) << c.Value->ToString().c_str();
        EXPECT_EQ(Shown(*list), c.Active);
    }
    // A name is matched whole and by case.
    EXPECT_EQ(tree->GetPlaybackProperty(CString("Stance")), nullptr);
}

TEST(SpritePropertyBlendList, WithoutATreeOnlyItsInputsAdvance)
{
    CSmartPointer<C2DAnimationSource_PropertyBlendList> list(new C2DAnimationSource_PropertyBlendList(NodeName("Alone")));
    list->SetPropertyName(CString("stance"));
    std::vector<CTaggedNode*> nodes = Connect(*list, 2);
    list->SetActiveInput(1);
    list->Update(0.5f);
    EXPECT_EQ(list->GetActiveInput(), 1);
    EXPECT_FLOAT_EQ(nodes[0]->Time, 0.5f);
}

TEST(SpritePropertyBlendList, WritesItsPropertyOnItsOwnElement)
{
    CSmartPointer<C2DAnimationSource_PropertyBlendList> list(new C2DAnimationSource_PropertyBlendList(NodeName("Stance")));
    list->SetPropertyName(CString("stance"));
    Connect(*list, 2);
    CXmlElement written(CString("object"));
    list->WriteToXML(written, true);
    EXPECT_EQ(written.getStringAttribute("property", CString::EmptyString), CString("stance"));
    for (const CXmlElement* input = written.getFirstChild(); input; input = input->getNextElement())
        EXPECT_TRUE(input->isTextElement() || !input->hasAttribute(CString("property")));

    // Read back; an element without "property" keeps the name.
    CSmartPointer<C2DAnimationSource_PropertyBlendList> copy(new C2DAnimationSource_PropertyBlendList(NodeName("Copy")));
    copy->ReadFromXML(written);
    EXPECT_EQ(copy->GetPropertyName(), CString("stance"));
    copy->ReadFromXML(*Parse("<object/>"));
    EXPECT_EQ(copy->GetPropertyName(), CString("stance"));
}

// A whole tree read from XML: the list is wired to the tree's properties through the owner it gets.
TEST(SpritePropertyBlendList, InATreeTheDriverPicksTheInputShownInTheSameFrame)
{
    CSmartPointer<C2DAnimationTree> tree = MakeTree();
    tree->ReadFromXML(*Parse("<object class='C2DAnimationTree'>"
                             " <object class='C2DAnimationSource_PropertyBlendList' name='Stance' property='stance'>"
                             "  <Input Index='0'><object class='C2DAnimationSource_Base' name='Stand'/></Input>"
                             "  <Input Index='1'><object class='C2DAnimationSource_Base' name='Crouch'/></Input>"
                             " </object>"
                             "</object>"));
    auto* list = dynamic_cast<C2DAnimationSource_PropertyBlendList*>(tree->GetRootNode());
    ASSERT_NE(list, nullptr);
    // The tree hands its root the owner once it has one to hand; until then this does.
    list->SetOwner(tree.Get());
    tree->Update(0.1f);
    tree->SetPlaybackProperty(CString("stance"), CProperty_Int(1));
    tree->Update(0.1f);
    EXPECT_EQ(list->GetActiveInput(), 1);

    CXmlElement written(CString("object"));
    tree->WriteToXML(written, false);
    const CXmlElement* root = written.getFirstChild();
    while (root && root->isTextElement())
        root = root->getNextElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getStringAttribute("property", CString::EmptyString), CString("stance"));
}

// [SECTION] Selectors

namespace
{
class SpriteSelectors : public testing::Test
{
protected:
    template <class Physics> Physics* Owner() { return Holder.Make<Physics>(); }
    // Two connected inputs, so that every choice can be taken.
    template <class List> CSmartPointer<List> Selector()
    {
        CSmartPointer<List> list(new List(NodeName("Selector")));
        Connect(*list, 2);
        return list;
    }

    CSelectorOwner Holder;
    CSmartPointer<CWorldObject>& Object = Holder.Object;
};
} // namespace

TEST_F(SpriteSelectors, BySpeedCountsTheThresholdsTheHorizontalSpeedReaches)
{
    CObjectComponent_Physics* physics = Owner<CObjectComponent_Physics>();
    struct Case
    {
        C3DVector Velocity;
        int Chosen;
    };
    // The default thresholds 10 and 350: 400 reaches index 2, capped at the last input; Z is not counted.
    const Case cases[] = {
        {C3DVector(9.99f, 0.0f, 0.0f), 0},
        {C3DVector(10.0f, 0.0f, 0.0f), 1},
        {C3DVector(0.0f, 400.0f, 0.0f), 1},
        {C3DVector(6.0f, 7.9f, 500.0f), 0},
    };
    for (const Case& c : cases)
    {
        CSmartPointer<C2DAnimationSource_BlendBySpeed> list = Selector<C2DAnimationSource_BlendBySpeed>();
        list->SetWorldObject(Object.Get());
        list->SetActiveInput(1 - c.Chosen);
        physics->SetCurrentVelocity(c.Velocity);
        list->Update(0.1f);
        EXPECT_EQ(list->GetActiveInput(), c.Chosen) << c.Velocity.X << " " << c.Velocity.Y;
        // The choice shows in the pose built after this update.
        EXPECT_EQ(Shown(*list), c.Chosen);
    }

    // Without an owner: input 0, whatever was active.
    CSmartPointer<C2DAnimationSource_BlendBySpeed> alone = Selector<C2DAnimationSource_BlendBySpeed>();
    alone->SetActiveInput(1);
    alone->Update(0.1f);
    EXPECT_EQ(alone->GetActiveInput(), 0);
}

TEST_F(SpriteSelectors, BySpeedReadsAThresholdPerInput)
{
    CSmartPointer<C2DAnimationSource_BlendBySpeed> list(new C2DAnimationSource_BlendBySpeed(NodeName("Speed")));
    EXPECT_EQ(list->GetSpeedThresholds(), (std::vector<float>{10.0f, 350.0f}));
    CaptureStdoutOf([&] {
        list->ReadFromXML(*Parse("<object>"
                                 " <Input Index='1'><object class='C2DAnimationSource_Base'/><speedthreshold max='50'/></Input>"
                                 " <Input Index='2'><object class='C2DAnimationSource_Base'/></Input>"
                                 " <Input Index='900'><speedthreshold max='9'/></Input>"
                                 "</object>"));
    });
    EXPECT_EQ(list->GetSpeedThresholds(), (std::vector<float>{10.0f, 50.0f, 0.0f}));
    CXmlElement written(CString("object"));
    list->WriteToXML(written, true);
    CSmartPointer<C2DAnimationSource_BlendBySpeed> copy(new C2DAnimationSource_BlendBySpeed(NodeName("Copy")));
    copy->GetSpeedThresholds().clear();
    copy->ReadFromXML(written);
    // Slot 0 is empty, so neither it nor its threshold is written.
    EXPECT_EQ(copy->GetSpeedThresholds(), (std::vector<float>{0.0f, 50.0f, 0.0f}));
}

TEST_F(SpriteSelectors, ByZVelocityRisesOnInputZeroAndFallsOnInputOne)
{
    CSmartPointer<C2DAnimationSource_BlendByZVelocity> list = Selector<C2DAnimationSource_BlendByZVelocity>();
    list->SetActiveInput(1);
    list->Update(0.1f);
    EXPECT_EQ(list->GetActiveInput(), 1);
    CObjectComponent_Physics* physics = Owner<CObjectComponent_Physics>();
    list->SetWorldObject(Object.Get());
    struct Case
    {
        float Vz;
        int Chosen;
    };
    for (const Case& c : {Case{-1.0f, 1}, Case{0.0f, 0}, Case{-0.5f, 1}, Case{std::nanf(""), 1}, Case{3.0f, 0}})
    {
        physics->SetCurrentVelocity(C3DVector(0.0f, 0.0f, c.Vz));
        list->Update(0.1f);
        EXPECT_EQ(list->GetActiveInput(), c.Chosen) << c.Vz;
        EXPECT_EQ(Shown(*list), c.Chosen);
    }
}

// The biped's mode is taken only once it has lasted more than 0.15 s, capped at the last input.
TEST_F(SpriteSelectors, ByBipedPhysicsModeWaitsForTheModeToSettle)
{
    CTestBiped* biped = Owner<CTestBiped>();
    CSmartPointer<C2DAnimationSource_BlendByBipedPhysicsMode> list =
        Selector<C2DAnimationSource_BlendByBipedPhysicsMode>();
    list->SetWorldObject(Object.Get());
    biped->SetPhysicsMode(CObjectComponent_BipedPhysics::PhysicsMode_InAir);
    biped->AdvanceModeTime(0.15f);
    list->Update(0.1f);
    EXPECT_EQ(list->GetActiveInput(), 0);
    biped->AdvanceModeTime(0.01f);
    list->Update(0.1f);
    EXPECT_EQ(list->GetActiveInput(), 1);
    EXPECT_EQ(Shown(*list), 1);

    struct COneSlot : C2DAnimationSource_BlendByBipedPhysicsMode
    {
        COneSlot() : C2DAnimationSource_BlendByBipedPhysicsMode(NodeName("One")) { Inputs.pop_back(); }
    };
    CSmartPointer<COneSlot> one(new COneSlot());
    one->SetWorldObject(Object.Get());
    one->Update(0.1f);
    EXPECT_EQ(one->GetActiveInput(), 0);

    // A plain physics component is no biped, and no owner is no biped either: nothing changes.
    Owner<CObjectComponent_Physics>();
    list->SetWorldObject(Object.Get());
    list->Update(0.1f);
    EXPECT_EQ(list->GetActiveInput(), 1);
    list->SetWorldObject(nullptr);
    list->Update(0.1f);
    EXPECT_EQ(list->GetActiveInput(), 1);
}
