/*
 * Follows the demo level from outside and logs what happens in it: the player's walking, the
 * turret's shots, hits, the figure's animation and the barrel's explosion. Update and
 * PostWorldUpdate call the Watch methods, which look their object up anew, compare it with what
 * was remembered and act only on a change. When an object has been replaced, the turret, hit and
 * figure watchers start from a fresh baseline. The barrel's end takes two steps: OnDeath notes the
 * place, and ShowBlast later finds the explosion there and hands it to Scene.
 */
#include "Components/GameComponent_RenderDemo.h"

#include "Components/DemoLookup.h"
#include "Components/DemoScene.h"
#include "Components/ObjectComponent_GauntletLevelGenerator.h"
#include "Components/ObjectComponent_TurretGun.h"
#include "framework/AI/WorldObjectAction_TakeHit.h"
#include "framework/camera/PlayerCamera.h"
#include "framework/components/GameComponents/GameComponent_DialogueTreeManager.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Explosion.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/Animation/AnimationSequenceBase.h"
#include "framework/graphics/Animation/AnimationSource_BlendByFiring.h"
#include "framework/graphics/Animation/AnimationSource_BlendBySpeed.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/math/Matrix.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"

#include <cmath>
#include <cstdlib>

IMPLEMENT_OBJECT_CLASS(CGameComponent_RenderDemo, &Class_CGameComponent)

CGameComponent_RenderDemo::CGameComponent_RenderDemo(const CIndexedString& name)
    : CGameComponent(name), Scene(new CDemoScene)
{
    // The generated levels grow from one seed drawn now, whatever drew random numbers before them.
    const unsigned int seed = static_cast<unsigned int>(std::rand());
    CObjectComponent_DungeonBuilder::SetGenerationSeed(seed);
    // Both generators get the same seed, so one draw decides the dungeon and the gauntlet levels
    // alike.
    CObjectComponent_GauntletLevelGenerator::SetGenerationSeed(seed);
    // Made while the game description is read, before the first screen is shown.
    if (CUIManager* ui = CGameFramework::StaticGetUIManager())
    {
        ui->RegisterUIEventListener(*this);
        Listening = true;
    }
}

CGameComponent_RenderDemo::~CGameComponent_RenderDemo()
{
    CObjectComponent_GauntletLevelGenerator::ClearGenerationSeed();
    // Leaves only what was joined: Listening is set once the constructor has found a UI manager.
    if (CUIManager* ui = Listening ? CGameFramework::StaticGetUIManager() : nullptr)
        ui->UnregisterUIEventListener(*this);
    // The barrel and the figure know this component as a listener and may outlive it.
    if (CObjectComponent_Health* barrel = Barrel.Get())
        barrel->UnregisterHealthListener(this);
    if (CObjectComponent_SkeletalMesh* figure = Figure.Get())
        figure->UnRegisterAnimationEventListener(*this);
}

void CGameComponent_RenderDemo::Update(float dt)
{
    CGameComponent::Update(dt);
    WatchPlayer();
    WatchBarrel();
    Scene->Update();
}

void CGameComponent_RenderDemo::PostWorldUpdate(float dt)
{
    CGameComponent::PostWorldUpdate(dt);
    // Advanced before the watchers, so the times they log and store include this frame.
    Time += dt;
    Scene->PostWorldUpdate(dt);
    WatchTurret();
    WatchHits();
    WatchFigure();
    ShowBlast();
}

void CGameComponent_RenderDemo::OnUIScreenShown(CUIScreen* screen, const CString& /*tag*/)
{
    if (!screen || !screen->GetClass().IsA(Class_CDialogueTreeScreen))
        return;
    const auto* dialogue = CGameFramework::StaticGetGameComponent<CGameComponent_DialogueTreeManager>(
        Class_CGameComponent_DialogueTreeManager);
    const CResourceObject_DialogueTree* tree = dialogue ? dialogue->GetCurrentTree() : nullptr;
    CLogOutput::Printf("demo: the dialogue screen opens: %s\n", tree ? tree->GetDescription().c_str() : "no tree");
}

// The close button's own screen action closes it.
void CGameComponent_RenderDemo::OnUIScreenClosed(CUIScreen* /*screen*/, const CString& tag)
{
    if (tag == "commandscreen")
        CLogOutput::Printf("demo: the command screen closes\n");
}

namespace
{
// The take-hit reaction the object's action manager is playing, or null.
CWorldObjectAction_TakeHit* RunningHitReaction(const CWorldObjectBase& object)
{
    // Only the front of the queue counts as playing; a reaction waiting behind another action is
    // not reported.
    const CObjectComponent_ActionManager* manager = object.GetActionManagerComponent();
    auto* reaction = manager && !manager->GetQueue().empty()
                         ? dynamic_cast<CWorldObjectAction_TakeHit*>(manager->GetQueue().front().Get())
                         : nullptr;
    // A finished reaction may still be in the queue, and is treated as none.
    return reaction && !reaction->IsFinished() ? reaction : nullptr;
}
} // namespace

void CGameComponent_RenderDemo::WatchPlayer()
{
    CWorldObjectBase* player = DemoPlayerObject();
    CObjectComponent_Physics* body = player ? player->GetPhysicsComponent() : nullptr;
    if (!body)
        return;
    // The player's input sets the velocity it asks for every frame: a horizontal one while a movement key is held.
    const C3DVector& wanted = body->GetDesiredVelocity();
    // Height is left out, so a purely vertical velocity does not count as walking.
    const bool steering = wanted.X * wanted.X + wanted.Y * wanted.Y > 0.0f;
    // A hit's reaction stops the body for the frame it starts in, and the input walks it on the next: a stop is told
    // once the reaction is over.
    if (Steering && !steering && RunningHitReaction(*player))
        return;
    const C3DVector& at = player->GetPosition();
    if (steering && !Steering)
        CLogOutput::Printf("demo: the player at (%.2f, %.2f) heads along (%.2f, %.2f)\n", at.X, at.Y, wanted.X,
                           wanted.Y);
    if (Steering && !steering)
    {
        const CPlayerCamera* camera = Scene->GetPlayerCamera();
        const C3DVector eye = camera ? camera->GetPosition() : C3DVector();
        CLogOutput::Printf("demo: the player stops at (%.2f, %.2f, %.2f), its camera at (%.2f, %.2f, %.2f)\n", at.X,
                           at.Y, at.Z, eye.X, eye.Y, eye.Z);
    }
    // Set last, and not on the early returns: a stop held back by a reaction is still a change on
    // a later update.
    Steering = steering;
}

namespace
{
// The gun bone of the turret's body's pose, by the name its mesh gives it.
const CSkeletalMesh_Bone* GunBone(const CSkeletalMesh_Pose* pose)
{
    static const CIndexedString gunName(CString("gun"), CIndexedString::NoNumber);
    // A null pose ends the loop at once and the search gives null, as does a pose without that
    // bone.
    for (int i = 0; pose && i < pose->GetNumBones(); ++i)
        if (pose->GetBoneName(i) == gunName)
            return pose->GetBoneData(i);
    return nullptr;
}

// Radians to degrees: half of PI becomes 90.
const float Degrees = 180.0f / PI;
} // namespace

void CGameComponent_RenderDemo::WatchTurret()
{
    static const CString turretPath("demo.objects.turret");
    static const CIndexedString bodyName(CString("TurretBody"), CIndexedString::NoNumber);
    static const CIndexedString firingName(CString("TurretFiring"), CIndexedString::NoNumber);
    auto* turret = dynamic_cast<CWorldObjectBase*>(DemoPublishedObject(turretPath));
    CObjectComponent_ProjectileWeapon* weapon =
        turret ? CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*turret, 0, CString::EmptyString) : nullptr;
    if (!weapon)
        return;
    // A level entered again brings a turret of its own.
    const int ammo = static_cast<int>(weapon->CurrentAmmo);
    // A shot is a drop in the same weapon's ammunition: 12 to 11 counts, while a refill or a new
    // turret starting lower does not. Several shots between two calls make one message.
    const bool fired = weapon == TurretWeapon.Get() && ammo < TurretAmmo;
    // A value outside the range of weights, so the new turret's first weight is logged.
    if (weapon != TurretWeapon.Get())
        TurretRecoilWeight = -1.0f;
    TurretWeapon = weapon;
    TurretAmmo = ammo;
    auto* body = dynamic_cast<CObjectComponent_SkeletalMesh*>(turret->GetObjectComponentByName(bodyName));
    const auto* gun =
        dynamic_cast<CObjectComponent_TurretGun*>(turret->GetObjectComponent(Class_CObjectComponent_TurretGun));
    CWorldObjectBase* enemy = gun ? gun->GetTarget() : nullptr;
    if (fired)
        CLogOutput::Printf("demo: the turret fired a dart at %s, %d left\n",
                           enemy ? enemy->GetName().GetString().c_str() : "nothing", ammo);
    // The gun rides the base bone, which keeps its rest: its bearing is the base's plus its own yaw.
    const CSkeletalMesh_Bone* bone = fired && enemy && body ? GunBone(body->GetPose()) : nullptr;
    // Only for a shot at a known target, since the bearing is compared with the way to the enemy.
    if (bone)
    {
        CEulerRotation base;
        CMatrix3(turret->GetRotation()).ToEuler(base);
        // From the turret to the enemy: an offset of (0, 3) gives atan2(3, 0), or 90 degrees.
        const C3DVector to = enemy->GetPosition() - turret->GetPosition();
        // The sum is not brought back into one turn: a base at 170 with the gun at 30 logs 200.0,
        // the same direction as an enemy at -160.0.
        CLogOutput::Printf("demo: the turret's gun points at %.1f degrees on its base at %.1f, the %s at %.1f\n",
                           (base.Yaw + bone->Rotation.ToEuler().Yaw) * Degrees, base.Yaw * Degrees,
                           enemy->GetName().GetString().c_str(), std::atan2(to.Y, to.X) * Degrees);
    }
    // The weight this frame's update gave the recoil: 1 while the brain holds the trigger.
    auto* firing = body ? dynamic_cast<CAnimationSource_BlendByFiring*>(
                              body->GetAnimationBlendTree().GetAnimationNode(firingName))
                        : nullptr;
    // Compared exactly, because the stored weight is a copy of an earlier answer. The message
    // rounds to a whole number, so 0.7 reads as 1.
    if (firing && firing->GetInputWeight(1) != TurretRecoilWeight)
    {
        TurretRecoilWeight = firing->GetInputWeight(1);
        CLogOutput::Printf("demo: the turret's recoil blend weighs %.0f at %.2f s\n", TurretRecoilWeight, Time);
    }
}

void CGameComponent_RenderDemo::WatchHits()
{
    CWorldObjectBase* player = DemoPlayerObject();
    CObjectComponent_Health* health = player ? player->GetHealthComponent() : nullptr;
    if (!health)
        return;
    const float now = health->GetHealth();
    CWorldObjectAction_TakeHit* reaction = RunningHitReaction(*player);
    // Three signs make a hit: the same health component as before, less health, and a reaction not
    // seen last time. A fall from 100 to 90 with a new reaction is logged; a further fall to 85
    // while that reaction still plays is not.
    if (health == PlayerHealth.Get() && now < LastHealth && reaction && reaction != LastReaction.Get())
    {
        CLogOutput::Printf("demo: a dart hits the player, who plays %s, health %.1f of %.0f\n",
                           reaction->GetAnimation().c_str(), now, health->GetMaxHealth());
        // Kept for OnAnimationSequenceEnd, which measures the reaction from here.
        HitTime = Time;
    }
    // Stored whether or not there was a hit, so a new player's health becomes the baseline first.
    PlayerHealth = health;
    LastHealth = now;
    LastReaction = reaction;
}

void CGameComponent_RenderDemo::WatchFigure()
{
    static const CIndexedString speedName(CString("FigureSpeed"), CIndexedString::NoNumber);
    CWorldObjectBase* player = DemoPlayerObject();
    auto* figure = player ? dynamic_cast<CObjectComponent_SkeletalMesh*>(
                                player->GetObjectComponent(Class_CObjectComponent_SkeletalMesh))
                          : nullptr;
    // One figure is listened to at a time: the old one is left before the new one is joined.
    if (figure != Figure.Get())
    {
        if (CObjectComponent_SkeletalMesh* old = Figure.Get())
            old->UnRegisterAnimationEventListener(*this);
        if (figure)
            figure->RegisterAnimationEventListener(*this);
        Figure = figure;
        // Forgets the old figure's choice, so that the new one's first input is logged even when
        // it has the same number.
        FigureSpeedInput = -1;
    }
    auto* selector = figure ? dynamic_cast<CAnimationSource_BlendBySpeed*>(
                                  figure->GetAnimationBlendTree().GetAnimationNode(speedName))
                            : nullptr;
    // Past this point there is a selector, hence a figure and a player, which is why player is
    // used below without a check.
    if (!selector || selector->GetActiveInput() == FigureSpeedInput)
        return;
    FigureSpeedInput = selector->GetActiveInput();
    const CAnimationSource_Base* input =
        FigureSpeedInput >= 0 ? selector->GetConnectedInputNode(static_cast<unsigned int>(FigureSpeedInput)) : nullptr;
    const CObjectComponent_Physics* physics = player->GetPhysicsComponent();
    const C3DVector velocity = physics ? physics->GetCurrentVelocity() : C3DVector::ZeroVector;
    // Horizontal speed: a velocity of (3, 4) logs 5.00, whatever its height part.
    CLogOutput::Printf("demo: the figure's speed selector picks %s at speed %.2f\n",
                       input ? input->GetName().GetString().c_str() : "nothing",
                       std::sqrt(velocity.X * velocity.X + velocity.Y * velocity.Y));
}

void CGameComponent_RenderDemo::OnAnimationSequenceEnd(CAnimationSequenceBase* sequence)
{
    // Time moves only in PostWorldUpdate, so the measured span is a sum of whole frames: a hit at
    // 12.00 and an end at 12.80 give 0.80 s.
    if (sequence && sequence->GetSequenceName().GetString() == "takehit")
        CLogOutput::Printf("demo: the player's takehit ends %.2f s after the hit, its length %.2f s\n", Time - HitTime,
                           sequence->GetTotalLength());
}

void CGameComponent_RenderDemo::WatchBarrel()
{
    static const CString barrelPath("demo.objects.barrel");
    auto* barrel = dynamic_cast<CWorldObjectBase*>(DemoPublishedObject(barrelPath));
    CObjectComponent_Health* health = barrel ? barrel->GetHealthComponent() : nullptr;
    // Skips the barrel already being watched, so it is not registered with again on every update,
    // and one already dead, whose death has passed.
    if (!health || health == Barrel.Get() || health->IsDead())
        return;
    if (CObjectComponent_Health* old = Barrel.Get())
        old->UnregisterHealthListener(this);
    health->RegisterHealthListener(this);
    Barrel = health;
}

// Its death leaves the blast at the middle of its bounds once the listeners are done. The listener stays listed (its
// list is being walked) until the barrel or this component goes.
void CGameComponent_RenderDemo::OnDeath(CObjectComponent_Health* health)
{
    CWorldObjectBase* barrel = health && health == Barrel.Get() ? health->GetOwner() : nullptr;
    if (!barrel)
        return;
    // Copied now, since the barrel may be gone when ShowBlast looks for the explosion.
    BlastCentre = barrel->GetBounds().Centre;
    BlastPending = true;
    CLogOutput::Printf("demo: the barrel breaks at (%.1f, %.1f)\n", BlastCentre.X, BlastCentre.Y);
}

void CGameComponent_RenderDemo::ShowBlast()
{
    CGameFramework* game = CGameFramework::Game.Get();
    CWorld* world = BlastPending && game ? game->GetCurrentWorld() : nullptr;
    // Cleared before the search: it is made once per death, whether or not it finds an explosion.
    BlastPending = false;
    for (size_t i = 0; world && i < world->GetObjects().size(); ++i)
    {
        CWorldObjectBase* object = world->GetObjects()[i].Get();
        auto* explosion = object ? dynamic_cast<CObjectComponent_Explosion*>(
                                       object->GetObjectComponent(Class_CObjectComponent_Explosion))
                                 : nullptr;
        // Squared on both sides, so 0.01 means within 0.1 units of the centre; the first explosion
        // that close is taken.
        if (explosion && (object->GetPosition() - BlastCentre).GetMagnitudeSquared() < 0.01f)
        {
            Blast = explosion;
            CLogOutput::Printf("demo: the barrel's blast reaches out to %.1f in %.1f s\n", explosion->EndRadius,
                               explosion->Duration);
            break;
        }
    }
    Scene->SetBlast(Blast.Get());
}
