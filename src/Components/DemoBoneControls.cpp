/*
 * Runs three small demo watches each frame: one logs how the tail's tip trails the walking player,
 * one starts the rolling barrel and logs its turns, and one keeps a test arm in the world while
 * debug lines are drawn. The last tail tip and barrel seen are remembered, so a new one restarts
 * its watch. Update checks for a game before anything else, and WatchBarrel and KeepArm rely on
 * that check without repeating it.
 */
#include "Components/DemoBoneControls.h"

#include "framework/AI/AIDebugFlags.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/game/GameFramework.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/graphics/Animation/AnimationSource_RollMovement.h"
#include "framework/graphics/Animation/AnimationSource_Trail.h"

#include <cmath>

const C3DVector CDemoBoneControls::ArmPosition(4.0f, -8.0f, 0.0f);
const char* const CDemoBoneControls::ArmTemplateFile = "resources/hollowpinestorm/objects/ikarm.obx";

namespace
{
// Names made once: the tail is looked up every frame, which must not allocate.
enum EName
{
    Name_Tail,
    Name_TailTip,
    Name_Roll
};
const CIndexedString& Named(EName which)
{
    // The order must match EName, whose values index this array. As a function-local static it is
    // built on the first call.
    static const CIndexedString names[] = {CIndexedString(CString("Tail"), CIndexedString::NoNumber),
                                           CIndexedString(CString("Tail3"), CIndexedString::NoNumber),
                                           CIndexedString(CString("RollBody"), CIndexedString::NoNumber)};
    return names[which];
}

template <class Node> Node* NodeOf(CObjectComponentBase* component, const CIndexedString& name)
{
    // Null passes through both casts, so a missing component, another kind of component or an
    // absent node all end as null for the caller to check.
    auto* mesh = dynamic_cast<CObjectComponent_SkeletalMesh*>(component);
    return mesh ? dynamic_cast<Node*>(mesh->GetAnimationBlendTree().GetAnimationNode(name)) : nullptr;
}

CObjectComponent_Physics* PhysicsOf(const CWorldObjectBase* object)
{
    return object ? dynamic_cast<CObjectComponent_Physics*>(object->GetObjectComponent(Class_CObjectComponent_Physics))
                  : nullptr;
}
} // namespace

CDemoBoneControls::CDemoBoneControls() = default;

// The arm, if out, stays with its world, which lets it go as it goes.
CDemoBoneControls::~CDemoBoneControls() = default;

void CDemoBoneControls::Update(float dt)
{
    CGameFramework* game = CGameFramework::Game.Get();
    // A paused game also stops the walking time from adding up.
    if (!game || game->IsPaused())
        return;
    WatchTail(dt);
    WatchBarrel();
    KeepArm();
}

void CDemoBoneControls::WatchTail(float dt)
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CPlayer* player = players ? players->GetPlayer(0) : nullptr;
    CWorldObjectBase* object = player ? player->GetWorldObject() : nullptr;
    if (!object)
        return;
    auto* tip = NodeOf<CAnimationSource_Trail>(object->GetObjectComponentByName(Named(Name_Tail)), Named(Name_TailTip));
    const CObjectComponent_Physics* physics = PhysicsOf(object);
    // Compared before the null check below, so losing the tip resets the watch too, and a tip that
    // appears later starts from zero.
    if (tip != TailTip.Get())
    {
        TailTip = tip;
        Walked = 0.0f;
        TailLogged = false;
    }
    if (!tip || !physics)
        return;
    const C3DVector velocity = physics->GetCurrentVelocity();
    // Slower than 1 unit per second counts as standing. It restarts the time and allows the next
    // line, so each walk logs at most once.
    if (velocity.GetMagnitude() < 1.0f)
    {
        Walked = 0.0f;
        TailLogged = false;
        return;
    }
    Walked += dt;
    // The line waits for half a second of unbroken walking: at 0.1 s a frame it comes on about the
    // fifth frame.
    if (TailLogged || Walked < 0.5f)
        return;
    TailLogged = true;
    // Measured from the player to the tip in world axes, so a tip trailing a player who walks
    // along +y has a negative y.
    const C3DVector behind = tip->GetTrailPosition() - object->GetPosition();
    CLogOutput::Printf("demo: the tail's tip trails the player by (%.2f, %.2f, %.2f) as it walks along (%.2f, %.2f)\n",
                       behind.X, behind.Y, behind.Z, velocity.X, velocity.Y);
}

void CDemoBoneControls::WatchBarrel()
{
    static const CString barrelKey("demo.objects.rollingbarrel");
    CGameFramework* game = CGameFramework::Game.Get();
    // Asking for an object property is what makes the static_cast on the next line valid.
    CProperty* found = game->GetGameProperties().GetProperty(barrelKey, PropertyType_Object);
    CObjectBase* published = found ? static_cast<CProperty_ObjectReference*>(found)->GetObject() : nullptr;
    auto* barrel = dynamic_cast<CWorldObjectBase*>(published);
    // A barrel that is published but stands in no world is passed over, and the remembered one is
    // kept.
    CObjectComponent_Physics* ball = barrel && barrel->GetWorld() ? PhysicsOf(barrel) : nullptr;
    if (!ball)
        return;
    if (ball != Barrel.Get())
    {
        // A level entered again brings a barrel of its own, at rest: set it going north.
        Barrel = ball;
        // May be null when the mesh has no such node; the turn is then logged with an angle of 0.
        Roll = NodeOf<CAnimationSource_RollMovement>(barrel->GetObjectComponent(Class_CObjectComponent_SkeletalMesh),
                                                     Named(Name_Roll));
        ball->SetVelocity(C3DVector(0.0f, BarrelSpeed, 0.0f));
        BarrelLast = barrel->GetPosition();
        BarrelTravelled = 0.0f;
        // Primed with the starting speed, so the first turn is noticed even if no later frame has
        // stored a heading yet.
        BarrelHeading = BarrelSpeed;
        CLogOutput::Printf("demo: the rolling barrel sets off north from (%.1f, %.1f)\n", BarrelLast.X, BarrelLast.Y);
        return;
    }
    const C3DVector at = barrel->GetPosition();
    // Adds the straight distance covered since the last frame; the sum runs on over turns and
    // restarts only with a new barrel.
    BarrelTravelled += (at - BarrelLast).GetMagnitude();
    BarrelLast = at;
    const float heading = ball->GetCurrentVelocity().Y;
    // The product is negative only when the y velocity has changed sign since the last stored
    // heading.
    if (heading * BarrelHeading < 0.0f)
    {
        const CAnimationSource_RollMovement* roll = Roll.Get();
        CLogOutput::Printf("demo: the rolling barrel turns back at (%.1f, %.1f), %.1f units rolled, turned %.3f rad\n",
                           at.X, at.Y, BarrelTravelled, roll ? roll->GetRollAngle() : 0.0f);
    }
    // A frame at rest is not stored, so it cannot hide a turn: with speeds 5, 0, -5 the last is
    // still compared with 5.
    if (heading != 0.0f)
        BarrelHeading = heading;
}

void CDemoBoneControls::KeepArm()
{
    CGameFramework* game = CGameFramework::Game.Get();
    CWorld* world = game->GetCurrentWorld();
    const CSmartPointer<CWorldObjectBase> arm = Arm;
    // The arm needs both debug lines and a current world; losing either one puts it away.
    const bool wanted = GDrawDebugLines && world;
    if (arm && (!wanted || arm->GetWorld() != world))
    {
        // Off with the debug drawing, and left behind with a level that is no longer shown; held until removed.
        Arm = nullptr;
        // The arm may have left its world already, in which case there is nothing to remove it
        // from.
        if (CWorld* old = arm->GetWorld())
            old->RemoveObject(*arm);
        CLogOutput::Printf("demo: the test arm is put away\n");
        return;
    }
    // After a change of level the branch above has returned, so the new world gets its arm on a
    // later call.
    if (arm || !wanted)
        return;
    Arm = CWorldObjectBase::CreateWorldObjectFromTemplate(
        CResourceObject_ObjectTemplate::LoadFromPath(CString(ArmTemplateFile)));
    if (!Arm)
    {
        CLogOutput::Printf("WARNING: demo: %s made no world object\n", ArmTemplateFile);
        return;
    }
    // Marked and placed before it joins the world, so it is added at its final position.
    Arm->SetTransient(true);
    Arm->SetPosition(ArmPosition);
    world->AddObject(*Arm, true);
    CLogOutput::Printf("demo: the test arm stands at (%.1f, %.1f), reaching for its target\n", ArmPosition.X,
                       ArmPosition.Y);
}
