#pragma once
// The game component of the gauntlet mode: publishes player 0's health for the UI every frame, loads one screen per
// power-up type before each world is activated (the power-ups show them when they trigger), replicates to the clients
// every object spawned during play while this device hosts, and gives scripts the gauntlet functions.

#include "Components/ObjectComponent_GauntletGamePowerup.h"
#include "framework/core/SharedObject.h"
#include "framework/core/WorldChangeListener.h"
#include "framework/game/GameComponent.h"

#include <vector>

class CUIScreen;
class CWorld;

class CGameComponent_GauntletGame : public CGameComponent, public CWorldChangeListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_GauntletGame(const CIndexedString& name);
    ~CGameComponent_GauntletGame() override;

    // "game.player0.health": player 0's health, truncated, 0 below zero or without a health component.
    void Update(float dt) override;
    // Listens to the world and loads "~/ui/powerups/<type>.obx" for each type; a type whose template does not load
    // keeps its screen.
    void PreWorldActivate(CWorld& world) override;
    void OnWorldDestroy(CWorld& world) override;
    void RegisterScriptFunctions(void* instance, CScript* script) const override;

    // Replicates objects spawned during play while hosting, cameras and players' objects aside.
    void OnObjectAddedToWorld(CWorld& world, CWorldObjectBase& object) override;
    void OnObjectRemovedFromWorld(CWorld& world, CWorldObjectBase& object) override;

    // Null for a type without a screen.
    CUIScreen* GetPowerupScreen(EGauntletGamePowerup type) const;

private:
    CSmartPointer<CUIScreen> PowerupScreens[CEnumClass_EGauntletGamePowerup::NumValues];
    // The worlds listened to, so that a component that goes first leaves none of them with a dangling listener.
    std::vector<CWeakPointer<CWorld>> ListenedWorlds;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_GauntletGame)
