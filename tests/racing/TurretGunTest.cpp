// The clearing's dart turret from its template, in a world of its own with the player before it: its brain's
// shoot-enemy evaluator pulls the trigger, the weapon fires, the gun component aims and lets go a third of a second
// later, and the next pull comes once the gun may fire again. No demo component runs.

#include "Components/ObjectComponent_TurretGun.h"
#include "framework/AI/goals/AIGoalEvaluator_ShootEnemy.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/SceneGraph.h"
#include "support/SourceRootScope.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
CWorldObjectBase* Made(CWorld& world, const char* file, const C3DVector& at)
{
    CWorldObjectBase* object = CWorldObjectBase::CreateWorldObjectFromTemplate(
        CResourceObject_ObjectTemplate::LoadFromPath(CString(file)));
    if (object)
    {
        object->SetPosition(at);
        world.AddObject(*object, true);
    }
    return object;
}

// One frame of what the turret does.
struct STurretFrame
{
    double Time;
    int Ammo;
    bool TriggerHeld;
    bool Shooting;
    bool AimedAtPlayer;
};
} // namespace

TEST(TurretGun, TheBrainPullsTheTriggerForAThirdOfASecondOncePerFireIntervalAndTheGunAims)
{
    CTempWorkingFolder folder;
    CSourceRootScope root;
    CGameFramework* game = nullptr;
    CWorld* world = new CWorld;
    CWorldObjectBase* turret = nullptr;
    CWorldObjectBase* player = nullptr;
    std::string log = CaptureStdoutOf([&] {
        game = NewTestFramework();
        game->ActivateWorld(world);
        // The turret faces +x; the player of another faction stands five units off, a little to its left.
        turret = Made(*world, "resources/hollowpinestorm/objects/turret.obx", C3DVector(0, 0, 0.9f));
        player = Made(*world, "resources/hollowpinestorm/objects/player.obx", C3DVector(5, 1, 0.9f));
        world->OnBeginPlay();
    });
    ASSERT_TRUE(turret && player) << log;
    auto* brain = dynamic_cast<CObjectComponent_AIBrain*>(turret->GetObjectComponent(Class_CObjectComponent_AIBrain));
    auto* gun = dynamic_cast<CObjectComponent_TurretGun*>(turret->GetObjectComponent(Class_CObjectComponent_TurretGun));
    CObjectComponent_ProjectileWeapon* weapon =
        CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*turret, 0, CString::EmptyString);
    ASSERT_TRUE(brain && gun && weapon) << log;
    const CQuaternion facing = turret->GetRotation();

    // Seven seconds at twenty frames a second.
    std::vector<STurretFrame> frames;
    log += CaptureStdoutOf([&] {
        for (int frame = 0; frame < 140; ++frame)
        {
            world->Update(0.05f);
            const C3DVector& aim = weapon->GetAimDirection();
            const C3DVector to = (player->GetPosition() - turret->GetPosition()).GetUnitOrZero();
            const CAIGoalEvaluatorBase* current = brain->GetCurrentEvaluator();
            frames.push_back({world->WorldTime, static_cast<int>(weapon->CurrentAmmo), weapon->IsContinuousFireOn(),
                              current && current->GetClass().IsA(Class_CAIGoalEvaluator_ShootEnemy),
                              weapon->GetAimDirectionOverride() && aim.X * to.X + aim.Y * to.Y > 0.999f});
        }
    });

    // Nothing is pulled before the gun may first fire, even when the turret sees the player at once.
    for (const STurretFrame& frame : frames)
    {
        if (frame.Time <= 2.0)
        {
            EXPECT_FALSE(frame.TriggerHeld) << frame.Time;
        }
    }
    // Every shot falls in a pull of the brain's shoot evaluator, aimed at the player; the trigger is let go a third of
    // a second (and a frame) after the pull, and the next pull waits for the fire interval.
    std::vector<double> shots, pulls, releases;
    for (size_t i = 1; i < frames.size(); ++i)
    {
        if (frames[i].Ammo < frames[i - 1].Ammo)
        {
            shots.push_back(frames[i].Time);
            EXPECT_TRUE(frames[i].TriggerHeld && frames[i].Shooting && frames[i].AimedAtPlayer) << frames[i].Time;
        }
        if (frames[i].TriggerHeld && !frames[i - 1].TriggerHeld)
            pulls.push_back(frames[i].Time);
        if (!frames[i].TriggerHeld && frames[i - 1].TriggerHeld)
            releases.push_back(frames[i].Time);
    }
    ASSERT_EQ(shots.size(), 3u) << log;
    ASSERT_EQ(pulls, shots);
    ASSERT_GE(releases.size(), 3u);
    for (size_t i = 0; i < shots.size(); ++i)
    {
        EXPECT_GE(releases[i] - pulls[i], 1.0 / 3.0 - 1e-6) << i;
        EXPECT_LE(releases[i] - pulls[i], 1.0 / 3.0 + 0.1 + 1e-6) << i;
    }
    EXPECT_GT(shots[0], 2.0);
    EXPECT_NEAR(shots[1] - shots[0], 2.0, 0.1);
    EXPECT_NEAR(shots[2] - shots[1], 2.0, 0.1);
    EXPECT_EQ(gun->GetTarget(), player);
    // The base never turns: the gun does the aiming.
    const CQuaternion now = turret->GetRotation();
    EXPECT_NEAR(std::fabs(now.X * facing.X + now.Y * facing.Y + now.Z * facing.Z + now.W * facing.W), 1.0f, 1e-5f);

    CaptureStdoutOf([&] {
        delete game;
        CSceneGraph::ReleaseDefaults();
        CResourceObject::ResourceManager.DeleteResources();
    });
}
