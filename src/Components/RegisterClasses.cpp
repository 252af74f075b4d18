// The game's registration unit: its class holders and the walk that reports them.

#include "Components/AIGoalEvaluator_RaceChopperBehaviour.h"
#include "Components/AIGoal_RaceChopperBehaviour.h"
#include "Components/AIGotoModifier_Chopper.h"
#include "Components/AppClassHolder.h"
#include "Components/Camera_WheeledVehicle.h"
#include "Components/GameComponent_CheckPointRace.h"
#include "Components/GameComponent_RaceManager.h"
#include "Components/ObjectComponent_CheckpointRaceCheckpoint.h"
#include "Components/ObjectComponent_CheckpointRacer.h"
#include "Components/ObjectComponent_ExplosiveMine.h"
#include "Components/ObjectComponent_HelicopterPhysics.h"
#include "Components/ObjectComponent_RacerPowerup.h"
#include "Components/GameComponent_GauntletGame.h"
#include "Components/ObjectComponent_GauntletGamePowerup.h"
#include "Components/ObjectComponent_GauntletLevelGenerator.h"
#include "Components/ObjectComponent_WheeledVehicleInput.h"
#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "Components/RaceCameraController.h"
#include "Components/RaceShowroomScreen.h"
#include "Components/UIWidgetComponent_SignalStartRace.h"

// Links the game's own class records into one list before main runs and hands that list to the
// framework's logger on request. Each holder below is a file-scope object whose constructor does
// the work, so nothing refers to the holders by name afterwards. They share the head pointer
// defined here. Its null start is a constant initialisation, which takes place before any
// constructor runs, so the first holder finds an empty list and not a stray pointer.
CClassHolder* CAppClassHolder::Storage = nullptr;

namespace
{
// Each pushes at the head, so the log lists them in the reverse of this order.
CAppClassHolder ClassHolderCObjectComponent_WheeledVehicleInput(Class_CObjectComponent_WheeledVehicleInput);
// Passing a record here also refers to its symbol, which makes the linker pull in the unit
// defining it when that unit sits in a static library.
CAppClassHolder ClassHolderCObjectComponent_WheeledVehiclePhysics(Class_CObjectComponent_WheeledVehiclePhysics);
CAppClassHolder ClassHolderCObjectComponent_HelicopterPhysics(Class_CObjectComponent_HelicopterPhysics);
CAppClassHolder ClassHolderCCamera_WheeledVehicle(Class_CCamera_WheeledVehicle);
CAppClassHolder ClassHolderCGameComponent_CheckPointRace(Class_CGameComponent_CheckPointRace);
CAppClassHolder ClassHolderCObjectComponent_CheckpointRacer(Class_CObjectComponent_CheckpointRacer);
CAppClassHolder ClassHolderCObjectComponent_CheckpointRaceCheckpoint(Class_CObjectComponent_CheckpointRaceCheckpoint);
CAppClassHolder ClassHolderCUIWidgetComponent_SignalStartRace(Class_CUIWidgetComponent_SignalStartRace);
CAppClassHolder ClassHolderCGameComponent_RaceManager(Class_CGameComponent_RaceManager);
CAppClassHolder ClassHolderCRaceShowroomScreen(Class_CRaceShowroomScreen);
CAppClassHolder ClassHolderCObjectComponent_RacerPowerup(Class_CObjectComponent_RacerPowerup);
CAppClassHolder ClassHolderCAIGoalEvaluator_RaceChopperBehaviour(Class_CAIGoalEvaluator_RaceChopperBehaviour);
CAppClassHolder ClassHolderCAIGotoModifier_Chopper(Class_CAIGotoModifier_Chopper);
CAppClassHolder ClassHolderCRaceCameraController(Class_CRaceCameraController);
CAppClassHolder ClassHolderCAIGoal_RaceChopperBehaviour(Class_CAIGoal_RaceChopperBehaviour);
CAppClassHolder ClassHolderCObjectComponent_ExplosiveMine(Class_CObjectComponent_ExplosiveMine);
// The gauntlet's, after the race's.
CAppClassHolder ClassHolderCGameComponent_GauntletGame(Class_CGameComponent_GauntletGame);
CAppClassHolder ClassHolderCObjectComponent_GauntletGamePowerup(Class_CObjectComponent_GauntletGamePowerup);
// Constructed last, as objects in one unit are built from top to bottom, so it ends up at the
// head: the log starts with this class and finishes with CObjectComponent_WheeledVehicleInput.
CAppClassHolder ClassHolderCObjectComponent_GauntletLevelGenerator(Class_CObjectComponent_GauntletLevelGenerator);
} // namespace

// Adds no holder itself: the list is filled during static initialisation, so a call from another
// static constructor could see it empty or partly built.
void AppRegisterClasses()
{
    CClassHolder::LogClasses(CAppClassHolder::Storage, "RAraVovu");
}
