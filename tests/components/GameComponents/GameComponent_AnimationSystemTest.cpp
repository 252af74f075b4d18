// The animation system: skeletal meshes whose blend tree has a root register as they activate and are advanced once
// per frame in registration order, also when the list changes during the pass.

#include "framework/components/GameComponents/GameComponent_AnimationSystem.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"

#include "components/ComponentWorldSupport.h"
#include "framework/graphics/Animation/AnimationSource_Base.h"
#include "framework/graphics/GraphicsObject_SegmentedMesh.h"
#include "framework/graphics/SkeletalMesh_Pose.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// Two parts, each a group with a bone of its own.
const char* const TwoParts = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\ng a\nf 1 2 3\ng b\nf 1 3 4\n";

// A root node that records its updates under its mesh's name and moves bone 0 by the time it has seen.
class CRecordingNode : public CAnimationSource_Base
{
public:
    CRecordingNode(std::vector<std::string>& log, const std::string& name)
        : CAnimationSource_Base(Class_CAnimationSource_Base.GetUniqueObjectName()), Log(log), Name(name)
    {
    }
    void Update(float dt) override
    {
        Elapsed += dt;
        Log.push_back(Name);
        if (OnUpdate)
            OnUpdate();
    }
    void BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose&, const CSkeletalMesh_Pose&, bool) override
    {
        if (CSkeletalMesh_Bone* bone = pose.GetBoneData(0))
            bone->Translation = C3DVector(Elapsed, 0.0f, 0.0f);
    }

    std::vector<std::string>& Log;
    std::string Name;
    float Elapsed = 0.0f;
    std::function<void()> OnUpdate;
};

class AnimationSystemTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Folder.WriteFile("parts.obj", TwoParts);
        CGameComponent* found = nullptr;
        ASSERT_TRUE(Game->GetGameComponent(&found, Class_CGameComponent_AnimationSystem));
        System = static_cast<CGameComponent_AnimationSystem*>(found);
    }

    // A mesh component with a recording root (unless withRoot is false), attached to a new active object.
    CObjectComponent_SkeletalMesh* NewMesh(const std::string& name, bool withRoot = true)
    {
        auto* component =
            new CObjectComponent_SkeletalMesh(Class_CObjectComponent_SkeletalMesh.GetUniqueObjectName());
        CaptureStdoutOf([&] {
            component->ReadFromXML(*Parse("<object class='CObjectComponent_SkeletalMesh'><Mesh Resource='parts.obj'/>"
                                          "</object>"));
        });
        if (withRoot)
        {
            auto* node = new CRecordingNode(Log, name);
            Nodes[name] = node;
            component->GetAnimationBlendTree().SetRootNode(node);
        }
        Attach(*NewObject(name.c_str()), component);
        return component;
    }
    std::vector<std::string> Pass(float dt = 0.1f)
    {
        Log.clear();
        System->Update(dt);
        return Log;
    }

    CGameComponent_AnimationSystem* System = nullptr;
    std::vector<std::string> Log;
    std::map<std::string, CRecordingNode*> Nodes;
};
} // namespace

TEST_F(AnimationSystemTest, MeshesAnimateInActivationOrderAndAReturningOneGoesLast)
{
    CObjectComponent_SkeletalMesh* a = NewMesh("A");
    CObjectComponent_SkeletalMesh* b = NewMesh("B");
    NewMesh("C");
    EXPECT_EQ(Pass(), (std::vector<std::string>{"A", "B", "C"}));

    b->Activate(false);
    EXPECT_EQ(System->CountRegistrations(*b), 0u);
    EXPECT_EQ(Pass(), (std::vector<std::string>{"A", "C"}));
    b->Activate(true);
    EXPECT_EQ(Pass(), (std::vector<std::string>{"A", "C", "B"}));

    // Leaving twice, or leaving unlisted, changes nothing else.
    a->Activate(false);
    System->UnRegisterSkeletalMesh(*a);
    EXPECT_EQ(Pass(), (std::vector<std::string>{"C", "B"}));
}

TEST_F(AnimationSystemTest, ASecondRegistrationIsReportedAndAnimatesTwiceUntilUnregisteredTwice)
{
    CObjectComponent_SkeletalMesh* a = NewMesh("A");
    const std::string output = CaptureStdoutOf([&] { System->RegisterSkeletalMesh(*a); });
    EXPECT_EQ(CountReports(output), 1u) << output;
    EXPECT_EQ(System->CountRegistrations(*a), 2u);
    EXPECT_EQ(Pass(), (std::vector<std::string>{"A", "A"}));

    System->UnRegisterSkeletalMesh(*a);
    EXPECT_EQ(Pass(), (std::vector<std::string>{"A"}));
    System->UnRegisterSkeletalMesh(*a);
    EXPECT_TRUE(Pass().empty());
}

// A world made current again activates its objects again, as the two-player run's loading screen does with the
// clearing it was shown over: each mesh stays listed once and animates once a frame.
TEST_F(AnimationSystemTest, AWorldActivatedAgainLeavesEachMeshListedOnce)
{
    CObjectComponent_SkeletalMesh* a = NewMesh("A");
    const std::string output = CaptureStdoutOf([&] { Game->ActivateWorld(TheWorld); });
    EXPECT_EQ(CountReports(output), 0u) << output;
    EXPECT_EQ(System->CountRegistrations(*a), 1u);
    EXPECT_EQ(Pass(), (std::vector<std::string>{"A"}));
}

TEST_F(AnimationSystemTest, AMeshWithoutABlendTreeRootIsNeverRegistered)
{
    CObjectComponent_SkeletalMesh* bare = NewMesh("Bare", false);
    EXPECT_EQ(System->CountRegistrations(*bare), 0u);
    bare->Activate(false);
    bare->Activate(true);
    EXPECT_EQ(System->CountRegistrations(*bare), 0u);
    EXPECT_TRUE(Pass().empty());
}

TEST_F(AnimationSystemTest, TheFrameAnimatesBeforeTheWorldAndNothingWhilePaused)
{
    NewMesh("A");
    Log.clear();
    CaptureStdoutOf([&] { Game->Update(0.05f); });
    EXPECT_EQ(Log, (std::vector<std::string>{"A"}));
    EXPECT_FLOAT_EQ(Nodes["A"]->Elapsed, 0.05f);

    int requester = 0;
    Game->RequestPause(&requester);
    Log.clear();
    CaptureStdoutOf([&] { Game->Update(0.05f); });
    EXPECT_TRUE(Log.empty());
    Game->ReleasePause(&requester);
}

TEST_F(AnimationSystemTest, TheBuiltPoseReachesEveryDrawableWithItsMatrices)
{
    CObjectComponent_SkeletalMesh* a = NewMesh("A");
    Pass(0.25f);
    Pass(0.5f);
    const CSkeletalMesh_Pose* pose = a->GetPose();
    ASSERT_NE(pose, nullptr);
    ASSERT_EQ(pose->GetNumBones(), 2);
    EXPECT_FLOAT_EQ(pose->GetBoneData(0)->Translation.X, 0.75f);
    // The absolute matrix carries the translation in its fourth row.
    EXPECT_FLOAT_EQ(pose->GetBoneData(0)->AbsoluteMatrix.M[3][0], 0.75f);
    auto* drawable = dynamic_cast<CGraphicsObject_SegmentedMesh*>(a->GetGraphicsObject(0));
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->GetPose(), pose);
}

TEST_F(AnimationSystemTest, ChangesDuringThePassSkipTheLeaversAndReachTheJoiners)
{
    CObjectComponent_SkeletalMesh* a = NewMesh("A");
    CObjectComponent_SkeletalMesh* b = NewMesh("B");
    CObjectComponent_SkeletalMesh* c = NewMesh("C");
    CObjectComponent_SkeletalMesh* d = NewMesh("D");
    d->Activate(false);

    // A sends B away and brings D in; C leaves during its own update.
    Nodes["A"]->OnUpdate = [&] {
        System->UnRegisterSkeletalMesh(*b);
        System->RegisterSkeletalMesh(*d);
    };
    Nodes["C"]->OnUpdate = [&] { System->UnRegisterSkeletalMesh(*c); };
    EXPECT_EQ(Pass(), (std::vector<std::string>{"A", "C", "D"}));
    Nodes["A"]->OnUpdate = nullptr;
    EXPECT_EQ(Pass(), (std::vector<std::string>{"A", "D"}));
    EXPECT_EQ(System->CountRegistrations(*c), 0u);

    // A mesh whose object is destroyed by an earlier mesh's update is not called, and its entry goes.
    Nodes["A"]->OnUpdate = [&] { delete d->GetOwner(); };
    EXPECT_EQ(Pass(), (std::vector<std::string>{"A"}));
    Nodes["A"]->OnUpdate = nullptr;
    EXPECT_EQ(Pass(), (std::vector<std::string>{"A"}));
    (void)a;
}
