// The demo level's scripted objects, run from the source tree: the ranger lights the lanterns nearby and they bob;
// the player's figure walks in place; the billboards hop, pulse and play their flip-book; the player and a crate
// steered into the clearing's fence stop at it; the guard walks the ranger's round.

#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/AI/WorldObjectAction_TakeHit.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/graphics/Animation/AnimationSource_BlendBySpeed.h"
#include "framework/components/ObjectComponent_AnimatedBillboard.h"
#include "framework/components/ObjectComponent_Billboard.h"
#include "framework/components/ObjectComponent_ParticleSystem.h"
#include "framework/components/ObjectComponent_PatrolRoute.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/components/ObjectComponent_Spawner.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/WorldObject.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/2DAnimation/2DAnimationTree.h"
#include "framework/graphics/Particles/ParticleEmitterDefinition.h"
#include "framework/graphics/Particles/ParticleUtil.h"
#include "framework/graphics/Particles/ResourceObject_ParticleSystem.h"
#include "framework/graphics/GraphicsObject_SimpleBillboard.h"
#include "framework/graphics/ResourceObject_FlipbookTextureInstance.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsWorldBase.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/SourceRootScope.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>


namespace
{
// The clearing loaded and activated as the game does, its log appended.
CWorld* LoadActiveClearing(CGameFramework& game, std::string& log)
{
    CWorld* world = nullptr;
    log += CaptureStdoutOf([&] {
        world = CWorld::LoadWorld(CFile(CString("resources/hollowpinestorm/levels/clearing.xml")));
        if (world)
            game.ActivateWorld(world);
    });
    return world;
}

// Deletes the game and its current world, then every resource.
void EndGame(CGameFramework* game)
{
    CaptureStdoutOf([&] {
        delete game;
        CSceneGraph::ReleaseDefaults();
        CResourceObject::ResourceManager.DeleteResources();
    });
}
} // namespace

TEST(DemoScripts, TheRangerLightsTheLanternsAndTheyBob)
{
    CTempWorkingFolder folder; // HOME; the game reads from the source tree
    CSourceRootScope root;
    NewTestFramework(); // held by CGameFramework::Game
    const CFile level(CString("resources/hollowpinestorm/levels/clearing.xml"));
    CWorld* world = nullptr;
    std::string log = CaptureStdoutOf([&] { world = CWorld::LoadWorld(level); });
    ASSERT_NE(world, nullptr);
    CGameFramework::Game->SetCurrentWorld(world);
    std::vector<CWeakPointer<CWorldObjectBase>> lanterns;
    for (const auto& object : world->GetObjects())
        if (object && object->GetTemplate() && object->GetScript())
            lanterns.emplace_back(object.Get());
    ASSERT_EQ(lanterns.size(), 2u) << log;
    const float startZ = lanterns[0]->GetPosition().Z;

    log += CaptureStdoutOf([&] {
        world->Activate();
        world->OnBeginPlay();
        for (int frame = 0; frame < 31; ++frame)
            world->Update(0.1f);
    });
    EXPECT_NE(log.find("ranger: at home in "), std::string::npos) << log;
    // The game's clock stands still while only the world updates.
    EXPECT_NE(log.find("ranger: round at game time 0.0, found by tag true, health 10"), std::string::npos) << log;
    for (const char* x : {"4", "-4"})
        EXPECT_NE(log.find(std::string("lantern: the one at x ") + x + " lit by CMessage_Activate_"), std::string::npos)
            << log;
    EXPECT_NE(lanterns[0]->GetPosition().Z, startZ);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    delete world;
    CGameFramework::Game = nullptr;
}

// The ranger looks for the lanterns once; each later round lights only those still in the world and within reach.
TEST(DemoScripts, TheRangerLightsOnlyTheLanternsStillThereAndInReach)
{
    CTempWorkingFolder folder;
    CSourceRootScope root;
    NewTestFramework();
    const CFile level(CString("resources/hollowpinestorm/levels/clearing.xml"));
    CWorld* world = nullptr;
    std::string log = CaptureStdoutOf([&] { world = CWorld::LoadWorld(level); });
    ASSERT_NE(world, nullptr);
    CGameFramework::Game->SetCurrentWorld(world);
    CWeakPointer<CWorldObjectBase> east, west;
    for (const auto& object : world->GetObjects())
        if (object && object->GetTemplate() && object->GetScript())
            (object->GetPosition().X > 0.0f ? east : west) = object.Get();
    ASSERT_TRUE(east.Get() && west.Get()) << log;
    const C3DVector home = east->GetPosition();
    // A round every 3 s: each call spans one.
    const auto round = [&] {
        return CaptureStdoutOf([&] {
            for (int frame = 0; frame < 31; ++frame)
                world->Update(0.1f);
        });
    };

    log += CaptureStdoutOf([&] {
        world->Activate();
        world->OnBeginPlay();
    });
    log += round();
    ASSERT_NE(log.find("lantern: the one at x -4 lit by"), std::string::npos) << log;

    west->SetToBeDeleted();
    east->SetPosition(home + C3DVector(20.0f, 0.0f, 0.0f));
    std::string later = round();
    EXPECT_NE(later.find("ranger: round at game time"), std::string::npos) << later;
    EXPECT_EQ(later.find("lit by"), std::string::npos) << later;

    east->SetPosition(home);
    later += round();
    EXPECT_NE(later.find("lantern: the one at x 4 lit by"), std::string::npos) << later;
    EXPECT_EQ(later.find("x -4 lit"), std::string::npos) << later;
    EXPECT_EQ(later.find("ERROR"), std::string::npos) << later;
    delete world;
    CGameFramework::Game = nullptr;
}

TEST(DemoScripts, TheLanternsLightTheClearingAndTheCampfireBurns)
{
    CTempWorkingFolder folder;
    CSourceRootScope root;
    CGameFramework* game = NewTestFramework();
    CSceneGraph& graph = *game->GameWorldSceneGraph;
    CWorld* world = nullptr;
    std::string log =
        CaptureStdoutOf([&] { world = CWorld::LoadWorld(CFile(CString("resources/hollowpinestorm/levels/clearing.xml"))); });
    ASSERT_NE(world, nullptr);
    game->SetCurrentWorld(world);
    CGameFramework::SceneGraphManager.RegisterSceneGraph(world, graph);
    log += CaptureStdoutOf([&] {
        world->Activate();
        world->OnBeginPlay();
        world->Update(0.1f);
    });

    EXPECT_EQ(graph.GetNumActiveLights(), 2u) << log;
    size_t shown = 0;
    std::vector<CObjectComponent_ParticleSystem*> fires;
    for (const auto& object : world->GetObjects())
    {
        if (!object)
            continue;
        std::vector<CObjectComponent_GraphicShape*> shapes;
        object->GetComponentsOfType(shapes);
        for (CObjectComponent_GraphicShape* shape : shapes)
            if (shape->GetGraphicsObject(0) && graph.IsGraphicsObjectAttached(*shape->GetGraphicsObject(0)))
                ++shown;
        object->GetComponentsOfType(fires);
    }
    // The meshes of the cabin, the pine, the two lanterns, the campfire's stones, the drone, the dart and the glider, the
    // fire, the sky box, the west lantern's lens flare, the four billboards, the valley's terrain and its shadow overlay,
    // the lantern lying there to be picked up, the thorn bush, the chest, the ghost (under the ground until it
    // replays the player's path), the turret, the barrel, the guard on its round, the race's three arches, the
    // mission board, the spectator's sprite and the rolling barrel.
    EXPECT_EQ(shown, 30u) << log;
    ASSERT_EQ(fires.size(), 1u);
    ASSERT_NE(fires[0]->GetInstance(), nullptr);
    EXPECT_EQ(fires[0]->GetInstance()->GetNumEmitters(), 2u);
    EXPECT_FALSE(fires[0]->GetInstance()->IsFinished());
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

    CaptureStdoutOf([&] {
        CGameFramework::SceneGraphManager.UnregisterSceneGraph(world);
        delete game; // and its current world
        CSceneGraph::ReleaseDefaults();
        CResourceObject::ResourceManager.DeleteResources();
    });
}

TEST(DemoScripts, TheClearingGivesItsCollisionWorldTheForestFloor)
{
    CTempWorkingFolder folder;
    CSourceRootScope root;
    CGameFramework* game = NewTestFramework();
    std::string log;
    CWorld* world = LoadActiveClearing(*game, log);
    ASSERT_NE(world, nullptr);
    CGameComponent* found = nullptr;
    game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem);
    ASSERT_NE(found, nullptr);
    CPhysicsWorldBase* collision = static_cast<CGameComponent_PhysicsSystem*>(found)->GetWorld(*world);
    ASSERT_NE(collision, nullptr);
    const CResourceObject_PhysicsMaterial* ground = collision->PhysicsMaterial.Get();
    ASSERT_NE(ground, nullptr) << log;
    EXPECT_EQ(ground->MaterialType.GetString(), CString("ForestFloor"));
    EXPECT_FLOAT_EQ(ground->Traction, 0.8f);
    EXPECT_NE(ground->GetImpactParticles(0), nullptr) << log;
    EXPECT_FLOAT_EQ(ground->DecelerationCurve.GetValue(500), 75.0f);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EndGame(game);
}

TEST(DemoScripts, OneShotEffectsEndSoAHundredUsesOfEachLeaveTheClearingsObjectCountAsItWas)
{
    CTempWorkingFolder folder;
    CSourceRootScope root;
    CGameFramework* game = NewTestFramework();
    std::string log;
    CWorld* world = LoadActiveClearing(*game, log);
    ASSERT_NE(world, nullptr) << log;
    // The demo's one-shot uses: the crate spawner's puff, the player's hit and the forest floor's impact.
    std::vector<std::pair<const char*, CResourceObject_ParticleSystem*>> uses;
    // All objects but the sparks the level's script bursts from the campfire every few seconds, and those playing one
    // of those effects: the level's own play on (a dart, which draws a trail of its own, may come or go meanwhile).
    const auto countObjects = [&](bool effectsOnly) {
        return std::count_if(world->GetObjects().begin(), world->GetObjects().end(),
                             [&](const CSmartPointer<CWorldObjectBase>& object) {
                                 if (!object.Get())
                                     return false;
                                 const auto* effect = dynamic_cast<const CObjectComponent_ParticleSystem*>(
                                     object->GetObjectComponent(Class_CObjectComponent_ParticleSystem));
                                 if (!effectsOnly)
                                     return !effect || !effect->GetResource() ||
                                            strstr(effect->GetResource()->GetResourceName().c_str(), "firesparks") ==
                                                nullptr;
                                 return effect && std::any_of(uses.begin(), uses.end(), [&](const auto& use) {
                                            return use.second == effect->GetResource();
                                        });
                             });
    };

    for (const auto& object : world->GetObjects())
        if (auto* spawner = object ? dynamic_cast<CObjectComponent_Spawner*>(
                                         object->GetObjectComponent(Class_CObjectComponent_Spawner))
                                   : nullptr)
            uses.emplace_back("crate spawner", spawner->SpawnEffect.Get());
    CResourceObject* player = nullptr;
    log += CaptureStdoutOf([&] {
        player = CResourceObject::ResourceManager.GetResource(
            CFile(CString("resources/hollowpinestorm/objects/player.obx")), Class_CResourceObject_ObjectTemplate, true);
    });
    const auto* playerTemplate = dynamic_cast<CResourceObject_ObjectTemplate*>(player);
    ASSERT_NE(playerTemplate, nullptr) << log;
    const auto* figure = dynamic_cast<const CWorldObjectBase*>(playerTemplate->TemplateObject.Get());
    ASSERT_NE(figure, nullptr);
    const auto* health =
        dynamic_cast<const CObjectComponent_Health*>(figure->GetObjectComponent(Class_CObjectComponent_Health));
    ASSERT_NE(health, nullptr);
    uses.emplace_back("player's hit", health->HitEffect.Get());
    CGameComponent* found = nullptr;
    game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem);
    ASSERT_NE(found, nullptr);
    const CPhysicsWorldBase* collision = static_cast<CGameComponent_PhysicsSystem*>(found)->GetWorld(*world);
    ASSERT_TRUE(collision && collision->PhysicsMaterial);
    uses.emplace_back("forest floor's impact", collision->PhysicsMaterial->GetImpactParticles(0));
    ASSERT_EQ(uses.size(), 3u);

    log += CaptureStdoutOf([&] { world->Update(0.1f); });
    const auto before = countObjects(false);
    const auto effectsBefore = countObjects(true);
    for (const auto& use : uses)
    {
        SCOPED_TRACE(use.first);
        ASSERT_NE(use.second, nullptr);
        for (int i = 0; i < use.second->GetNumEmitters(); ++i)
            EXPECT_GT(use.second->GetEmitter(i)->Lifetime, 0.0f) << "emitter " << i << " never ends";
        log += CaptureStdoutOf([&] {
            for (int i = 0; i < 100; ++i)
                world->AddObject(*CParticleUtil::CreateParticleSystemWorldObject(*use.second), true);
        });
    }
    EXPECT_EQ(countObjects(true), effectsBefore + 300);
    log += CaptureStdoutOf([&] {
        for (int frame = 0; frame < 20; ++frame)
            world->Update(0.1f);
    });
    EXPECT_EQ(countObjects(true), effectsBefore);
    EXPECT_LE(countObjects(false), before);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EndGame(game);
}

TEST(DemoScripts, ThePlayersFigureIdlesWalksWithItsSpeedRollsAndFlinchesWhenAsked)
{
    CTempWorkingFolder folder;
    CSourceRootScope root;
    NewTestFramework();
    auto* world = new CWorld;
    CGameFramework::Game->SetCurrentWorld(world);
    CObjectBase* made = nullptr;
    std::string log = CaptureStdoutOf([&] {
        auto* player = dynamic_cast<CResourceObject_ObjectTemplate*>(CResourceObject::ResourceManager.GetResource(
            CFile(CString("resources/hollowpinestorm/objects/player.obx")), Class_CResourceObject_ObjectTemplate, true));
        made = player ? player->CreateObjectInstance(&Class_CWorldObject) : nullptr;
    });
    auto* object = dynamic_cast<CWorldObject*>(made);
    ASSERT_NE(object, nullptr) << log;
    log += CaptureStdoutOf([&] { world->AddObject(*object, true); });
    auto* figure = dynamic_cast<CObjectComponent_SkeletalMesh*>(object->GetObjectComponent(Class_CObjectComponent_SkeletalMesh));
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->GetPose(), nullptr) << log;
    EXPECT_EQ(figure->GetPose()->GetNumBones(), 6);
    // Each rigid part rides its own bone.
    const CResourceObject_SegmentedMesh* mesh = figure->GetMeshResource(0);
    ASSERT_EQ(mesh->GetNumSubMeshes(), 6u);
    for (unsigned part = 0; part < 6; ++part)
        EXPECT_EQ(mesh->GetBoneIndexForSubMesh(part), part);
    ASSERT_NE(figure->GetAnimationBlendTree().GetRootNode(), nullptr) << log;
    EXPECT_NE(figure->GetAnimationBlendTree().GetDefaultSequenceNode(), nullptr);

    // Standing, the figure sways idly: the arms move from frame to frame, sideways about x, not swinging about y.
    auto* speed = dynamic_cast<CAnimationSource_BlendBySpeed*>(
        figure->GetAnimationBlendTree().GetAnimationNode(CIndexedString(CString("FigureSpeed"), CIndexedString::NoNumber)));
    ASSERT_NE(speed, nullptr);
    CQuaternion arm[3];
    for (CQuaternion& rotation : arm)
    {
        figure->UpdateAnimation(0.4f);
        rotation = figure->GetPose()->GetBoneData(2)->Rotation;
    }
    EXPECT_NE(arm[0], arm[1]);
    EXPECT_NE(arm[1], arm[2]);
    EXPECT_EQ(speed->GetActiveInput(), 0);
    EXPECT_NEAR(arm[2].Y, 0.0f, 1e-4f);
    // Moving, the speed selector turns to the walk and cross-fades into it.
    object->GetPhysicsComponent()->SetCurrentVelocity(C3DVector(3.0f, 0.0f, 0.0f));
    figure->UpdateAnimation(0.1f);
    EXPECT_EQ(speed->GetActiveInput(), 1);
    for (int i = 0; i < 6; ++i)
        figure->UpdateAnimation(0.1f);
    EXPECT_FLOAT_EQ(speed->GetInputWeight(1), 1.0f);
    EXPECT_GT(std::fabs(figure->GetPose()->GetBoneData(2)->Rotation.Y), 0.01f);
    object->GetPhysicsComponent()->SetCurrentVelocity(C3DVector(0.0f, 0.0f, 0.0f));
    // The roll takes over the hips, then the walk comes back.
    EXPECT_TRUE(figure->PlayAnimSequenceVariation(CString("forwardroll"), false, 0.2f, -1.0f));
    figure->UpdateAnimation(0.5f);
    EXPECT_GT(std::fabs(figure->GetPose()->GetBoneData(0)->Rotation.Y), 0.5f);
    figure->UpdateAnimation(0.6f);
    EXPECT_FALSE(figure->IsAnimSequencePlaying());
    // A hit's flinch through the action manager: "takehit" blends in over 0.1 s and the action ends on its end event.
    auto* actions = dynamic_cast<CObjectComponent_ActionManager*>(object->GetObjectComponent(Class_CObjectComponent_ActionManager));
    ASSERT_NE(actions, nullptr);
    auto* hit = new CWorldObjectAction_TakeHit(*object, C3DVector(), nullptr);
    const CWeakPointer<CWorldObjectAction> held(hit);
    log += CaptureStdoutOf([&] { actions->QueueAction(*hit, true); });
    EXPECT_TRUE(figure->IsAnimSequencePlaying());
    auto* blender = dynamic_cast<CAnimationSource_SingleActiveBlendList*>(figure->GetAnimationBlendTree().GetDefaultSequenceBlenderNode());
    ASSERT_NE(blender, nullptr);
    EXPECT_EQ(blender->GetActiveInput(), 1);
    EXPECT_FLOAT_EQ(blender->GetBlendTime(), 0.1f);
    figure->UpdateAnimation(0.2f);
    ASSERT_NE(held.Get(), nullptr);
    EXPECT_FALSE(hit->GetFinishedFlag());
    figure->UpdateAnimation(0.25f);
    EXPECT_FALSE(figure->IsAnimSequencePlaying());
    EXPECT_TRUE(held.Get() == nullptr || hit->GetFinishedFlag());
    EXPECT_EQ(blender->GetActiveInput(), 0);
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    CaptureStdoutOf([&] {
        delete CGameFramework::Game; // and its current world
        CResourceObject::ResourceManager.DeleteResources();
    });
}

TEST(DemoScripts, TheBillboardsHopPulseAndPlayTheirFlipBook)
{
    CTempWorkingFolder folder;
    CSourceRootScope root;
    NewTestFramework();
    CWorld* world = nullptr;
    std::string log = CaptureStdoutOf(
        [&] { world = CWorld::LoadWorld(CFile(CString("resources/hollowpinestorm/levels/clearing.xml"))); });
    ASSERT_NE(world, nullptr);
    CGameFramework::Game->SetCurrentWorld(world);
    log += CaptureStdoutOf([&] {
        world->Activate();
        world->OnBeginPlay();
    });
    CObjectComponent_Billboard* frog = nullptr;
    CObjectComponent_Billboard* star = nullptr;
    CObjectComponent_AnimatedBillboard* flame = nullptr;
    for (const auto& object : world->GetObjects())
    {
        if (!object)
            continue;
        std::vector<CObjectComponent_Billboard*> boards;
        object->GetComponentsOfType(boards);
        for (CObjectComponent_Billboard* board : boards)
            (board->GetColor().a > 0.0f ? star : frog) = board;
        if (!flame)
            flame = static_cast<CObjectComponent_AnimatedBillboard*>(
                object->GetObjectComponent(Class_CObjectComponent_AnimatedBillboard));
    }
    ASSERT_TRUE(frog && star && flame) << log;
    ASSERT_NE(flame->GetAnimationTree(), nullptr) << log;
    EXPECT_EQ(flame->GetAnimationTree()->GetNumAnimationSets(), 1u);
    // The icon is the flicker's flip-book instance, showing a page of the flame.
    const auto* instance = dynamic_cast<const CResourceObject_FlipbookTextureInstance*>(flame->GetIconImage());
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->GetCurrentPage(), nullptr);
    EXPECT_NE(std::string(instance->GetCurrentPage()->GetResourceName().c_str()).find("flame.png"), std::string::npos);
    const C2DVector firstFrame = flame->GetBillboard()->GetUVMin();

    const CColor startColor = star->GetColor();
    float highest = 0.0f;
    bool flipped = false;
    log += CaptureStdoutOf([&] {
        for (int frame = 0; frame < 6; ++frame)
        {
            // As if every square had been drawn in the frame before.
            for (CGraphicsObjectBase* drawn : {frog->GetGraphicsObject(0), star->GetGraphicsObject(0),
                                               flame->GetGraphicsObject(0)})
                drawn->LastRenderedFrame = CSceneGraph::RenderedFrameCount;
            world->Update(0.1f);
            highest = std::max(highest, frog->GetPosition().Z);
            flipped = flipped || flame->GetBillboard()->GetUVMin() != firstFrame;
        }
    });
    EXPECT_GT(highest, 0.5f);
    EXPECT_NE(star->GetColor(), startColor);
    EXPECT_TRUE(flipped);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
    delete world;
    CGameFramework::Game = nullptr;
}

TEST(DemoScripts, ThePlayerAndACrateSteeredIntoTheClearingsFenceStopAtIt)
{
    // The fence is 1 unit high; a step rule in another level's units made the player climb it and float off.
    struct Case
    {
        const char* Template;
        C3DVector Start; // resting on the ground, 2.6 units short of the north fence's inner face at y = 14
        float HalfDepth;
        C3DVector Steer;
    } const cases[] = {
        {"resources/hollowpinestorm/objects/player.obx", C3DVector(5, 11, 0.9f), 0.4f, C3DVector(0, 5, 0)},
        {"resources/hollowpinestorm/objects/crate.obx", C3DVector(-5, 11.1f, 0.3f), 0.3f, C3DVector(0, 3, 0)},
    };
    CTempWorkingFolder folder;
    CSourceRootScope root;
    CGameFramework* game = NewTestFramework();
    CWorld* world = nullptr;
    std::string log = CaptureStdoutOf([&] {
        world = CWorld::LoadWorld(CFile(CString("resources/hollowpinestorm/levels/clearing.xml")));
        game->ActivateWorld(world);
    });
    ASSERT_NE(world, nullptr);
    CGameComponent* found = nullptr;
    game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem);
    ASSERT_NE(found, nullptr);
    CPhysicsWorldBase* collision = static_cast<CGameComponent_PhysicsSystem*>(found)->GetWorld(*world);
    ASSERT_NE(collision, nullptr);
    // The game description's gravity.
    collision->SetAccelerationDueToGravity(C3DVector(0, 0, 9.8f));
    for (const Case& c : cases)
    {
        CObjectBase* made = nullptr;
        log += CaptureStdoutOf([&] {
            auto* body = dynamic_cast<CResourceObject_ObjectTemplate*>(CResourceObject::ResourceManager.GetResource(
                CFile(CString(c.Template)), Class_CResourceObject_ObjectTemplate, true));
            made = body ? body->CreateObjectInstance(&Class_CWorldObject) : nullptr;
        });
        auto* object = dynamic_cast<CWorldObject*>(made);
        ASSERT_NE(object, nullptr) << c.Template << log;
        object->SetPosition(c.Start);
        log += CaptureStdoutOf([&] { world->AddObject(*object, true); });
        auto* physics = dynamic_cast<CObjectComponent_SimplePhysics*>(
            object->GetObjectComponent(Class_CObjectComponent_SimplePhysics));
        ASSERT_NE(physics, nullptr) << c.Template;
        float highest = c.Start.Z;
        log += CaptureStdoutOf([&] {
            for (int frame = 0; frame < 90; ++frame)
            {
                physics->SetVelocity(c.Steer);
                world->Update(1.0f / 30.0f);
                highest = std::max(highest, object->GetPosition().Z);
            }
        });
        const C3DVector end = object->GetPosition();
        // Up against the fence, on the ground, never over it.
        EXPECT_GT(end.Y, 14.0f - c.HalfDepth - 0.1f) << c.Template;
        EXPECT_LE(end.Y, 14.0f - c.HalfDepth + 0.01f) << c.Template;
        EXPECT_LT(highest, c.Start.Z + 0.1f) << c.Template;
        EXPECT_NEAR(end.Z, c.Start.Z, 0.1f) << c.Template;
        EXPECT_NEAR(end.X, c.Start.X, 0.01f) << c.Template;
    }
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

    CaptureStdoutOf([&] {
        delete game; // and its current world
        CSceneGraph::ReleaseDefaults();
        CResourceObject::ResourceManager.DeleteResources();
    });
}

// The guard's patrol route hands its brain the ranger's round (a closed path through (0, -10), (8, 8) and (-8, 8)),
// which it walks leg by leg, each leg planned over the clearing's navigation data (without the data a leg heads
// straight for its waypoint, unplanned). Its way keeps out of the cabin and inside the fence.
TEST(DemoScripts, TheGuardWalksTheRangersRoundOverTheClearingsNavigationData)
{
    CTempWorkingFolder folder;
    CSourceRootScope root;
    CGameFramework* game = NewTestFramework();
    game->AddGameComponent(*new CGameComponent_PathingSystem(CIndexedString(CString("Pathing"), CIndexedString::NoNumber)),
                           CGameComponent::eScopeGame);
    std::string log;
    CWorld* world = LoadActiveClearing(*game, log);
    ASSERT_NE(world, nullptr) << log;
    CWeakPointer<CWorldObjectBase> guard;
    for (const auto& object : world->GetObjects())
        if (object && object->GetObjectComponent(Class_CObjectComponent_PatrolRoute))
            guard = object.Get();
    ASSERT_NE(guard.Get(), nullptr) << log;
    ASSERT_NE(guard->GetPhysicsComponent(), nullptr);
    auto* brain =
        dynamic_cast<CObjectComponent_AIBrain*>(guard->GetObjectComponent(Class_CObjectComponent_AIBrain));
    ASSERT_NE(brain, nullptr);

    // A round is some 55 m at 1.5 m/s: once round within 45 s.
    const float round[][2] = {{8, 8}, {-8, 8}, {0, -10}};
    size_t reached = 0, plannedLegs = 0;
    int frames = 0;
    CIndexedString lastLeg;
    std::string way;
    log += CaptureStdoutOf([&] {
        world->OnBeginPlay();
        for (; frames < 450 && reached < 3 && guard.Get(); ++frames)
        {
            world->Update(0.1f);
            // The route goal runs one go-to goal per leg.
            const CAIGoalBase* route = brain->GetCurrentGoal();
            const auto* leg = route && !route->GetSubGoals().empty()
                                  ? dynamic_cast<const CAIGoal_GotoPosition*>(route->GetSubGoals().front())
                                  : nullptr;
            // Told by name: the next leg may take the block the last one left.
            if (leg && leg->GetName() != lastLeg && leg->IsPathFinding() && leg->IsPathReady())
            {
                ++plannedLegs;
                lastLeg = leg->GetName();
            }
            const C3DVector at = guard->GetPosition();
            if (frames % 10 == 0)
                way += " (" + std::to_string(at.X) + ", " + std::to_string(at.Y) + ")";
            EXPECT_FALSE(std::fabs(at.X) < 1.5f && std::fabs(at.Y) < 1.2f) << "in the cabin at frame " << frames;
            EXPECT_LT(std::max(std::fabs(at.X), std::fabs(at.Y)), 14.0f) << "beyond the fence at frame " << frames;
            const float dx = at.X - round[reached][0], dy = at.Y - round[reached][1];
            if (dx * dx + dy * dy < 1.0f)
                ++reached;
        }
    });
    EXPECT_EQ(reached, 3u) << "after " << frames << " frames the guard went" << way << "\n" << log;
    EXPECT_GT(frames, 300) << "a round faster than a walk:" << way;
    EXPECT_GE(plannedLegs, 3u);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EndGame(game);
}
