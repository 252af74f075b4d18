// The 2D animation tree: nodes read from XML, sequences bound from its sets, poses of flip-book frames, one-shot
// sequences through the default nodes, and its listeners.

#include "framework/graphics/2DAnimation/2DAnimationPose.h"
#include "framework/graphics/2DAnimation/2DAnimationTree.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "graphics/2DAnimation/SpriteTestSupport.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
std::unique_ptr<CXmlElement> Parse(const std::string& text)
{
    CXmlDocument document(CString(text.c_str()), CCryptoEncoder());
    return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
}

class SpriteTreeTest : public testing::Test
{
protected:
    SpriteTreeTest()
    {
        Tree = new C2DAnimationTree(CIndexedString("Tree", CIndexedString::NoNumber));
        Tree->ReadFromXML(*Parse(SpriteTreeXml()));
        Tree->WireToWorldObject(nullptr);
    }

    C2DAnimationPose Pose()
    {
        C2DAnimationPose pose;
        Tree->BuildPose(pose);
        return pose;
    }

    // Four frames of a quarter second each: idle and wave last one second.
    CSpriteFrames Frames = MakeSpriteFrames("walker", 4, 0.25f);
    CSmartPointer<CResourceObject_2DAnimationSet> Set = MakeSpriteSet("walker", {"idle", "wave", "wave2"}, Frames);
    CSmartPointer<C2DAnimationTree> Tree;
};

class CountingListener : public CAnimationSequenceEventListener
{
public:
    void OnAnimationSequenceCustomEvent(CAnimationSequenceBase*, float time) override
    {
        ++Events;
        LastTime = time;
    }
    int Events = 0;
    float LastTime = 0.0f;
};
} // namespace

TEST_F(SpriteTreeTest, ReadsItsNodesAndShowsTheFrameOfTheBoundSequenceAtItsTime)
{
    ASSERT_EQ(Tree->GetNumAnimationsNodes(), 3u);
    EXPECT_EQ(Tree->GetAnimationNode(CIndexedString("Idle", CIndexedString::NoNumber)), Tree->GetAnimationNode(1u));
    EXPECT_EQ(Tree->GetAnimationNode(CIndexedString("Missing", CIndexedString::NoNumber)), nullptr);
    ASSERT_NE(Tree->GetDefaultSequenceNode(), nullptr);
    ASSERT_NE(Tree->GetDefaultSequenceBlenderNode(), nullptr);

    // Nothing bound yet: the pose stays empty.
    Tree->Update(0.1f);
    EXPECT_EQ(Pose().Texture.Get(), nullptr);

    Tree->AddAnimationSet(*Set);
    Tree->AddAnimationSet(*Set);
    EXPECT_EQ(Tree->GetNumAnimationSets(), 1u);
    struct Case
    {
        float Step;
        int Frame;
    };
    // Looping: 0.6 s is frame 2, 1.1 s wraps to frame 0.
    for (const Case& c : {Case{0.0f, 0}, Case{0.6f, 2}, Case{0.3f, 3}, Case{0.2f, 0}})
    {
        Tree->Update(c.Step);
        const C2DAnimationPose pose = Pose();
        EXPECT_EQ(pose.Frame, c.Frame);
        EXPECT_EQ(pose.Texture.Get(), Frames.Pages[static_cast<size_t>(c.Frame)].Get());
        EXPECT_FLOAT_EQ(pose.UVMin.X, 0.25f * static_cast<float>(c.Frame));
        EXPECT_FLOAT_EQ(pose.UVMax.X, 0.25f * static_cast<float>(c.Frame + 1));
        EXPECT_FLOAT_EQ(pose.UVMax.Y, 1.0f);
    }

    // Written and read back (as a template duplicates it), the tree has the same nodes.
    CXmlElement written(CString("object"));
    Tree->WriteToXML(written, false);
    CSmartPointer<C2DAnimationTree> copy(new C2DAnimationTree(CIndexedString("Copy", CIndexedString::NoNumber)));
    copy->ReadFromXML(written);
    ASSERT_EQ(copy->GetNumAnimationsNodes(), 3u);
    EXPECT_NE(copy->GetAnimationNode(CIndexedString("CustomSequenceNode", CIndexedString::NoNumber)), nullptr);
}

TEST_F(SpriteTreeTest, AOneShotPlaysOnTheDefaultNodeAndTheBlenderGoesBackWhenItEnds)
{
    Tree->AddAnimationSet(*Set);
    CountingListener listener;
    Tree->RegisterAnimationEventListener(listener);

    EXPECT_FALSE(Tree->PlayAnimSequence(CString("jump"), false, 0.0f, 0.0f));
    EXPECT_FALSE(Tree->IsAnimSequencePlaying());
    ASSERT_TRUE(Tree->PlayAnimSequence(CString("wave"), false, 0.0f, 0.25f));
    EXPECT_TRUE(Tree->IsAnimSequencePlaying());
    EXPECT_EQ(Tree->GetDefaultSequenceBlenderNode()->GetActiveInput(), 1);

    Tree->Update(0.5f);
    EXPECT_FLOAT_EQ(Tree->GetCurrentAnimSequencePlaybackPercentage(), 0.5f);
    EXPECT_EQ(Pose().Frame, 2);
    Tree->Update(0.3f);
    EXPECT_EQ(listener.Events, 1);
    EXPECT_FLOAT_EQ(listener.LastTime, 0.75f);
    Tree->Update(0.3f);
    EXPECT_FALSE(Tree->IsAnimSequencePlaying());
    EXPECT_EQ(Tree->GetDefaultSequenceBlenderNode()->GetActiveInput(), 0);

    // Variations of a base name play one of them; stopping switches back at once.
    ASSERT_TRUE(Tree->PlayAnimSequenceVariation(CString("wave"), true, 0.0f, -1.0f));
    EXPECT_EQ(Tree->GetDefaultSequenceBlenderNode()->GetActiveInput(), 1);
    Tree->StopCurrentAnimSequence();
    EXPECT_EQ(Tree->GetDefaultSequenceBlenderNode()->GetActiveInput(), 0);
    Tree->UnRegisterAnimationEventListener(listener);
}

TEST(SpriteTree, WithoutARootUpdateAndBuildPoseDoNothingAndBadNodesAreReported)
{
    CSmartPointer<C2DAnimationTree> tree(new C2DAnimationTree(CIndexedString("Empty", CIndexedString::NoNumber)));
    tree->Update(1.0f);
    C2DAnimationPose pose;
    tree->BuildPose(pose);
    EXPECT_EQ(pose.Texture.Get(), nullptr);
    EXPECT_EQ(pose.Frame, 0);

    const std::string log = CaptureStdoutOf([&] {
        tree->ReadFromXML(*Parse("<object><object class='CAnimationSource_Base'/></object>"));
    });
    EXPECT_NE(log.find("ERROR: 'CAnimationSource_Base' is no animation node class"), std::string::npos) << log;
    EXPECT_EQ(tree->GetRootNode(), nullptr);
}
