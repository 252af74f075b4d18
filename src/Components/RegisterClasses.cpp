// The game's registration unit: its class holders and the walk that reports them.

#include "Components/AppClassHolder.h"
#include "Components/Camera_WheeledVehicle.h"
#include "Components/GameComponent_CheckPointRace.h"
#include "Components/GameComponent_GauntletGame.h"
#include "Components/ObjectComponent_CheckpointRaceCheckpoint.h"
#include "Components/ObjectComponent_CheckpointRacer.h"
#include "Components/ObjectComponent_GauntletGamePowerup.h"
#include "Components/ObjectComponent_GauntletLevelGenerator.h"
#include "Components/ObjectComponent_WheeledVehicleInput.h"
#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "Components/RaceCameraController.h"
#include "Components/UIWidgetComponent_SignalStartRace.h"

CClassHolder* CAppClassHolder::Storage = nullptr;

namespace
{
// Each pushes at the head, so the log lists them in the reverse of this order.
CAppClassHolder ClassHolderCObjectComponent_WheeledVehicleInput(Class_CObjectComponent_WheeledVehicleInput);
CAppClassHolder ClassHolderCObjectComponent_WheeledVehiclePhysics(Class_CObjectComponent_WheeledVehiclePhysics);
CAppClassHolder ClassHolderCCamera_WheeledVehicle(Class_CCamera_WheeledVehicle);
CAppClassHolder ClassHolderCGameComponent_CheckPointRace(Class_CGameComponent_CheckPointRace);
CAppClassHolder ClassHolderCObjectComponent_CheckpointRacer(Class_CObjectComponent_CheckpointRacer);
CAppClassHolder ClassHolderCObjectComponent_CheckpointRaceCheckpoint(Class_CObjectComponent_CheckpointRaceCheckpoint);
CAppClassHolder ClassHolderCUIWidgetComponent_SignalStartRace(Class_CUIWidgetComponent_SignalStartRace);
CAppClassHolder ClassHolderCRaceCameraController(Class_CRaceCameraController);
// The gauntlet's, after the race's.
CAppClassHolder ClassHolderCGameComponent_GauntletGame(Class_CGameComponent_GauntletGame);
CAppClassHolder ClassHolderCObjectComponent_GauntletGamePowerup(Class_CObjectComponent_GauntletGamePowerup);
CAppClassHolder ClassHolderCObjectComponent_GauntletLevelGenerator(Class_CObjectComponent_GauntletLevelGenerator);
} // namespace

void AppRegisterClasses()
{
    CClassHolder::LogClasses(CAppClassHolder::Storage, "RAraVovu");
}
