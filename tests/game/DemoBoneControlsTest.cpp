// The clearing's bone controls in the running demo: the player's tail trails the walking figure, the second barrel
// rolls by the way its ball mover has carried it, and the test arm reaching for its circling target stands in the
// clearing only while debug drawing is on.

#include "framework/AI/AIDebugFlags.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/Property.h"
#include "framework/core/World.h"
#include "framework/graphics/Animation/AnimationSource_RollMovement.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "support/DebugLinesOff.h"
#include "support/DemoStart.h"
#include "support/ProbedDemoRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// What the probe saw, frame by frame.
struct SBonesSeen
{
    // Frames the player walked at more than 1 unit a second for half a second or longer, and among them the one whose
    // tail tip lay least behind the figure: the tip's offset from the player along the walk (negative: behind) and
    // across it, from the pose's bone.
    int WalkingFrames = 0;
    float LeastBehind = -100.0f;
    float MostAcross = 0.0f;
    float Walked = 0.0f;
    // The barrel's way along its lane before its first turn, its roll node's angle and its bone's turn then.
    float BarrelTravelled = 0.0f;
    float RollAngle = 0.0f;
    float BoneTurn = 0.0f;
    float BarrelLastY = 0.0f;
    bool BarrelSeen = false;
    bool BarrelTurned = false;
    // Frames the test arm stood in the world with debug drawing on and off.
    int ArmWithDebug = 0;
    int ArmWithoutDebug = 0;
    // How far the arm's hand got from where it stands at rest, straight up at 1.3.
    float HandMoved = 0.0f;
    std::string Notes;
};
SBonesSeen BonesSeen;

CWorldObjectBase* Published(const char* key)
{
    CProperty* found = CGameFramework::Game->GetGameProperties().GetProperty(CString(key), PropertyType_Object);
    CObjectBase* object = found ? static_cast<CProperty_ObjectReference*>(found)->GetObject() : nullptr;
    return dynamic_cast<CWorldObjectBase*>(object);
}

const CSkeletalMesh_Pose* PoseOf(CObjectComponentBase* component)
{
    auto* mesh = dynamic_cast<CObjectComponent_SkeletalMesh*>(component);
    return mesh ? mesh->GetPose() : nullptr;
}

class CBonesProbe : public CGameComponent
{
public:
    CBonesProbe() : CGameComponent(CIndexedString(CString("BonesProbe"), CIndexedString::NoNumber)) {}
    void Update(float dt) override
    {
        CGameFramework* game = CGameFramework::Game.Get();
        CWorld* world = game ? game->GetCurrentWorld() : nullptr;
        if (!world || game->IsPaused())
            return;
        LookAtTail(dt);
        LookAtBarrel();
        bool arm = false;
        for (const CSmartPointer<CWorldObjectBase>& object : world->GetObjects())
            if (const CSkeletalMesh_Pose* pose = object ? PoseOf(object->GetObjectComponent(
                                                              Class_CObjectComponent_SkeletalMesh))
                                                        : nullptr)
                if (pose->GetNumBones() == 4 && pose->GetBoneName(3).GetString() == "hand")
                {
                    arm = true;
                    const C3DVector hand = pose->GetBoneData(3)->AbsoluteMatrix.GetTranslation();
                    BonesSeen.HandMoved =
                        std::max(BonesSeen.HandMoved, (hand - C3DVector(0.0f, 0.0f, 1.3f)).GetMagnitude());
                }
        (GDrawDebugLines ? BonesSeen.ArmWithDebug : BonesSeen.ArmWithoutDebug) += arm ? 1 : 0;
    }

private:
    static void LookAtTail(float dt)
    {
        CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
        CPlayer* player = players ? players->GetPlayer(0) : nullptr;
        CWorldObjectBase* object = player ? player->GetWorldObject() : nullptr;
        const auto* physics = object ? dynamic_cast<const CObjectComponent_Physics*>(
                                           object->GetObjectComponent(Class_CObjectComponent_Physics))
                                     : nullptr;
        const CSkeletalMesh_Pose* tail =
            object ? PoseOf(object->GetObjectComponentByName(CIndexedString(CString("Tail"), CIndexedString::NoNumber)))
                   : nullptr;
        if (!physics || !tail || tail->GetNumBones() != 4)
            return;
        const C3DVector v = physics->GetCurrentVelocity();
        const float speed = std::sqrt(v.X * v.X + v.Y * v.Y);
        BonesSeen.Walked = speed > 1.0f ? BonesSeen.Walked + dt : 0.0f;
        if (BonesSeen.Walked < 0.5f)
            return;
        // The pose is in the mesh's space, which the unturned player carries at its position.
        const C3DVector tip = tail->GetBoneData(3)->AbsoluteMatrix.GetTranslation();
        const float along = (tip.X * v.X + tip.Y * v.Y) / speed;
        const float across = std::fabs(tip.X * v.Y - tip.Y * v.X) / speed;
        ++BonesSeen.WalkingFrames;
        BonesSeen.LeastBehind = std::max(BonesSeen.LeastBehind, along);
        BonesSeen.MostAcross = std::max(BonesSeen.MostAcross, across);
    }

    static void LookAtBarrel()
    {
        CWorldObjectBase* barrel = Published("demo.objects.rollingbarrel");
        CObjectComponent_SkeletalMesh* mesh =
            barrel ? dynamic_cast<CObjectComponent_SkeletalMesh*>(
                         barrel->GetObjectComponent(Class_CObjectComponent_SkeletalMesh))
                   : nullptr;
        const auto* roll = mesh ? dynamic_cast<const CAnimationSource_RollMovement*>(
                                      mesh->GetAnimationBlendTree().GetAnimationNode(
                                          CIndexedString(CString("RollBody"), CIndexedString::NoNumber)))
                                : nullptr;
        const CSkeletalMesh_Pose* pose = mesh ? mesh->GetPose() : nullptr;
        if (!roll || !pose || pose->GetNumBones() != 1 || BonesSeen.BarrelTurned)
            return;
        const float y = barrel->GetPosition().Y;
        if (BonesSeen.BarrelSeen && y < BonesSeen.BarrelLastY)
        {
            BonesSeen.BarrelTurned = true;
            return;
        }
        if (BonesSeen.BarrelSeen)
            BonesSeen.BarrelTravelled += y - BonesSeen.BarrelLastY;
        BonesSeen.BarrelSeen = true;
        BonesSeen.BarrelLastY = y;
        BonesSeen.RollAngle = roll->GetRollAngle();
        const CQuaternion& turn = pose->GetBoneData(0)->Rotation;
        BonesSeen.BoneTurn = 2.0f * std::acos(std::min(1.0f, std::fabs(turn.W)));
        // Rolling north, the bone turns about the east-west axis alone.
        if (std::fabs(turn.Y) > 1e-4f || std::fabs(turn.Z) > 1e-4f)
            BonesSeen.Notes += " bone turned off its axis: " + std::to_string(turn.Y) + ", " + std::to_string(turn.Z);
    }
};
} // namespace

// Every frame counts a thirtieth of a second. W walks the player away from its camera for a second and a half, then D
// to its right; F6 switches debug drawing on for a second and off again. The barrel rolls north from the south fence
// all the while, reaching the north fence after some ten seconds.
TEST(ThreadDemoBoneControls, TheTailTrailsTheFigureTheBarrelRollsAndTheArmShowsWithDebugDrawing)
{
    const CDebugLinesOff kept;
    CTempWorkingFolder folder;
    BonesSeen = SBonesSeen();
    folder.WriteFile("bones.events", "1 step 0.033\n" + WithDemoStarted("10 key w down\n55 key w up\n55 key d down\n"
                                                                        "100 key d up\n110 key f6 down\n111 key f6 up\n"
                                                                        "140 key f6 down\n141 key f6 up\n160 exit\n"));
    std::string log;
    ASSERT_EQ(RunProbedDemo<CBonesProbe>(folder, "bones.events", log, EDemoWindow::Small), 0) << log;

    // Both walks logged and seen: the tip at least half a metre behind the figure all along, swinging round as the
    // walk turns from W to D.
    EXPECT_NE(log.find("demo: the tail's tip trails the player by"), std::string::npos) << log;
    EXPECT_GT(BonesSeen.WalkingFrames, 40);
    EXPECT_LT(BonesSeen.LeastBehind, -0.5f);
    EXPECT_GT(BonesSeen.MostAcross, 0.2f);

    // One radian for every hundred units rolled: 2.5 units a second for five seconds.
    ASSERT_TRUE(BonesSeen.BarrelSeen) << log;
    EXPECT_FALSE(BonesSeen.BarrelTurned);
    EXPECT_GT(BonesSeen.BarrelTravelled, 10.0f);
    EXPECT_NEAR(BonesSeen.RollAngle, BonesSeen.BarrelTravelled / 100.0f, 0.01f);
    EXPECT_NEAR(BonesSeen.BoneTurn, BonesSeen.RollAngle, 0.01f) << BonesSeen.Notes;
    EXPECT_EQ(BonesSeen.Notes, "");

    EXPECT_GT(BonesSeen.ArmWithDebug, 20);
    EXPECT_GT(BonesSeen.HandMoved, 0.3f);
    // The arm goes in the demo's late update of the frame the switch went off in, which a probe's update comes before.
    EXPECT_LE(BonesSeen.ArmWithoutDebug, 1);
    EXPECT_NE(log.find("demo: the test arm is put away"), std::string::npos) << log;
}
