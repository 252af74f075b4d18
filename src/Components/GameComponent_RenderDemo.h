#pragma once
// The narrator of the README run: it logs what the run's frames show, as they happen, and holds the demo's own scene
// (CDemoScene: the renderer's start, the ground, the turning sphere, the finger's marker, the viewport's camera), so
// that the captured frames show the device at work. What it tells: the command screen's close and the dialogue
// screen's opening; where the player, walked by its input, starts and stops; the turret's darts (its brain pulls the
// trigger, its gun component aims), where its gun points and its recoil blend's weight; the darts that hit the player
// and the flinch that follows; the figure's speed selector; and the barrel the darts break and its blast, whose reach
// the scene outlines while debug lines are on. What has an owner of its own tells of itself: the dungeon's builder,
// the ghost, the start screen's buttons. The narrator also draws the seed of the generated levels (the dungeon's and
// the gauntlet's) once, as the game starts.
#include "Components/DemoLookup.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/UI/UIWidgetComponent.h"

#include <memory>
#include <vector>

class CDemoScene;
class CObjectComponent_Explosion;
class CObjectComponent_ProjectileWeapon;
class CObjectComponent_SkeletalMesh;
class CWorldObjectAction;
class CUIScreen;

class CGameComponent_RenderDemo : public CGameComponent,
                                  public CUIEventListener,
                                  public CObjectHealthListener,
                                  public CAnimationSequenceEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_RenderDemo(const CIndexedString& name);
    ~CGameComponent_RenderDemo() override;

    void Update(float dt) override;
    // After the world's update, in which the gun fired and the darts hit: the frame's scene and what it shows.
    void PostWorldUpdate(float dt) override;
    bool UpdateWhenPaused() const override { return true; }
    // Notes the dialogue screen's opening and the command screen's close.
    void OnUIScreenShown(CUIScreen* screen, const CString& tag) override;
    void OnUIScreenClosed(CUIScreen* screen, const CString& tag) override;
    // The barrel's death: its blast is looked for after the world's update.
    void OnDeath(CObjectComponent_Health* health) override;
    // The end of the player's flinch.
    void OnAnimationSequenceEnd(CAnimationSequenceBase* sequence) override;

    // The dungeon builder's, while there is a dungeon.
    const std::vector<CDungeonGenerationData::CRoom>& GetDungeonRooms() const
    {
        static const std::vector<CDungeonGenerationData::CRoom> none;
        const CObjectComponent_DungeonBuilder* builder = DemoDungeonBuilder(false);
        return builder ? builder->GetRooms() : none;
    }
    CWorldObjectBase* GetDungeonWarden() const { return Dungeon(&CObjectComponent_DungeonBuilder::GetWarden); }
    CWorldObjectBase* GetDungeonItem() const { return Dungeon(&CObjectComponent_DungeonBuilder::GetItem); }
    CWorldObjectBase* GetDungeonCheckpoint() const { return Dungeon(&CObjectComponent_DungeonBuilder::GetCheckpoint); }
    CWorldObjectBase* GetDungeonRanger() const { return Dungeon(&CObjectComponent_DungeonBuilder::GetRanger); }

private:
    static CWorldObjectBase* Dungeon(CWorldObjectBase* (CObjectComponent_DungeonBuilder::*get)() const)
    {
        const CObjectComponent_DungeonBuilder* builder = DemoDungeonBuilder(false);
        return builder ? (builder->*get)() : nullptr;
    }
    // Where the player starts to move and where it stops.
    void WatchPlayer();
    // A drop in the turret's ammunition is a dart out; the firing blend's weight as it changes.
    void WatchTurret();
    // A drop in player 0's health that starts a new take-hit reaction is a dart's hit (the thorns only set the
    // health).
    void WatchHits();
    // Player 0's figure's speed selector as its choice changes, with the speed that made it.
    void WatchFigure();
    // The barrel ("demo.objects.barrel"), listened to until it dies; then the explosion its death left where it stood.
    void WatchBarrel();
    void ShowBlast();

    std::unique_ptr<CDemoScene> Scene;
    float Time = 0.0f;
    bool Listening = false;
    bool Steering = false;
    CWeakPointer<CObjectComponent_ProjectileWeapon> TurretWeapon;
    int TurretAmmo = 0;
    // The firing blend's weight last logged; negative before the first.
    float TurretRecoilWeight = -1.0f;
    CWeakPointer<CObjectComponent_Health> PlayerHealth;
    float LastHealth = 0.0f;
    CWeakPointer<CWorldObjectAction> LastReaction;
    float HitTime = 0.0f;
    CWeakPointer<CObjectComponent_SkeletalMesh> Figure;
    int FigureSpeedInput = -1;
    CWeakPointer<CObjectComponent_Health> Barrel;
    bool BlastPending = false;
    C3DVector BlastCentre;
    CWeakPointer<CObjectComponent_Explosion> Blast;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_RenderDemo)
