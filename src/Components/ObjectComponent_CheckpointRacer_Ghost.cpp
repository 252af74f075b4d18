// The time-trial ghost lap: the local player's car records every lap it drives, the best one is kept in the user
// game folder, and a ghost copy of the car replays it alongside the player, from the start of every lap.

#include "Components/ObjectComponent_CheckpointRacer.h"

#include "Components/GameComponent_CheckPointRace.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_BlobShadow.h"
#include "framework/components/ObjectComponent_DataPlayback.h"
#include "framework/components/ObjectComponent_DataRecorder.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceObject.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/io/File.h"
#include "framework/physics/PhysicsElementBase.h"

#include <algorithm>
#include <vector>

namespace
{
const char* const RecordingFolder = "laprecordings";
const char* const CurrentLapFile = "laprecordings/currentlap.dat";
const char* const GhostMaterialFile = "~/vehicles/materials/ghostcar.mat";

// Every material slot of every drawable of the ghost's meshes, whether the drawable exists yet or not.
void ApplyGhostMaterial(CWorldObjectBase& ghost)
{
    auto* material = static_cast<CResourceObject_Material*>(CResourceObject::ResourceManager.GetResource(
        CFile(CString(GhostMaterialFile)), Class_CResourceObject_Material, false));
    if (!material)
    {
        CLogOutput::Printf("WARNING: ghost material %s is missing; the ghost keeps the car's materials\n",
                           GhostMaterialFile);
        return;
    }
    std::vector<CObjectComponentBase*> meshes;
    ghost.GetComponentsOfType(meshes, Class_CObjectComponent_SkeletalMesh);
    for (CObjectComponentBase* component : meshes)
    {
        auto* mesh = static_cast<CObjectComponent_SkeletalMesh*>(component);
        const unsigned int drawables = std::max(mesh->GetNumGraphicsObjects(), mesh->GetNumMaterialEntries());
        for (unsigned int index = 0; index < drawables; ++index)
        {
            std::vector<CResourceObject_Material*> slots;
            mesh->GetMaterials(slots, index);
            const CGraphicsObjectBase* drawable = mesh->GetGraphicsObject(index);
            const unsigned int count =
                std::max(static_cast<unsigned int>(slots.size()), drawable ? drawable->GetNumMaterials() : 0u);
            for (unsigned int slot = 0; slot < count; ++slot)
                mesh->SetMaterial(slot, material, index);
        }
    }
}

// A non-colliding, shadowless copy of the car in the ghost material, replaying the best-lap file; its brain is
// paused with the racer as requester. It is added to the world (activated) by the caller. Null when the template
// makes no world object.
CWorldObjectBase* MakeGhost(const CResourceObject_ObjectTemplate& vehicleTemplate, const CString& bestName,
                            void* requester)
{
    CWorldObjectBase* ghost = vehicleTemplate.CreateWorldObjectInstance();
    if (!ghost)
        return nullptr;
    ghost->SetTransient(true);

    // The player's keys drive the player's car only.
    std::vector<CObjectComponentBase*> inputs;
    ghost->GetComponentsOfType(inputs, Class_CObjectComponent_PlayerInput);
    for (CObjectComponentBase* input : inputs)
        ghost->RemoveObjectComponent(*input, true);

    // Nothing collides with the ghost.
    CObjectComponent_Physics* physics = ghost->GetPhysicsComponent();
    if (CPhysicsElementBase* element = physics ? physics->GetPhysicsElement() : nullptr)
        element->SetFlag(CPhysicsElementBase::Flag_Blocking, false);

    auto* playback = new CObjectComponent_DataPlayback(Class_CObjectComponent_DataPlayback.GetUniqueObjectName());
    ghost->AddObjectComponent(*playback, true);

    ApplyGhostMaterial(*ghost);
    if (auto* shadow = dynamic_cast<CObjectComponent_BlobShadow*>(
            ghost->GetObjectComponent(Class_CObjectComponent_BlobShadow)))
        shadow->SetRadius(0.0f);

    playback->FileName = bestName;
    playback->SetPlaying(true);

    if (auto* brain =
            dynamic_cast<CObjectComponent_AIBrain*>(ghost->GetObjectComponent(Class_CObjectComponent_AIBrain)))
    {
        brain->ControlsMovement = false;
        brain->RequestPause(requester);
    }
    return ghost;
}
} // namespace

void CObjectComponent_CheckpointRacer::SetupRecordingAndPlayback(bool newBest)
{
    const CGameComponent_CheckPointRace* race = Race.Get();
    CWorldObjectBase* owner = GetOwner();
    if (!race || race->GetRaceMode() != ERaceMode_TimeTrial || !owner)
        return;
    const CString bestName = CString(RecordingFolder) + "/" + LevelName + "_local_best.dat";
    const CResourceObject_ObjectTemplate* vehicleTemplate = owner->GetTemplate();

    bool copiedBest = false;
    if (auto* recorder = dynamic_cast<CObjectComponent_DataRecorder*>(
            owner->GetObjectComponent(Class_CObjectComponent_DataRecorder)))
    {
        // Made before the recorder or the copy writes into it.
        CFile::CreateDirectory((CFile::GetUserGameDirectory() + CString(RecordingFolder)).GetFullPathName());
        recorder->SetSaveFileName(CString(CurrentLapFile));
        // Stopping writes out the lap just driven.
        recorder->SetRecording(false);
        if (newBest)
        {
            CFile best = CFile::GetUserGameDirectory() + bestName;
            copiedBest = recorder->GetRecordingPath().CopyTo(best);
        }
        recorder->SetExtraHeaderData(CString("vehicle"), CResourceObject_ObjectTemplate::PathOf(vehicleTemplate));
        recorder->SetRecording(true);
    }

    if (!GhostBuilt)
    {
        CWorld* world = GetWorld();
        CWorldObjectBase* ghost = world && vehicleTemplate ? MakeGhost(*vehicleTemplate, bestName, this) : nullptr;
        if (!ghost)
            return;
        GhostBuilt = true;
        Ghost = ghost;
        // Activation runs the ghost's components and the world's scripts; nothing of this racer is used after it.
        world->AddObject(*ghost, true);
        return;
    }
    CWorldObjectBase* ghost = Ghost.Get();
    auto* playback = ghost ? dynamic_cast<CObjectComponent_DataPlayback*>(
                                 ghost->GetObjectComponent(Class_CObjectComponent_DataPlayback))
                           : nullptr;
    if (!playback)
        return;
    if (copiedBest)
        playback->ReloadData();
    // The best lap starts again together with the player's new lap.
    playback->Rewind();
}
