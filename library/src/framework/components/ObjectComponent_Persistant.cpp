/*
 * Tells the world manager when its owner becomes active in a world and again when it leaves that
 * world. Both hooks need an owner that has an owner in turn, which is handed over as the place the
 * object belongs to; without one they warn and leave the manager alone.
 */
#include "framework/components/ObjectComponent_Persistant.h"

#include "framework/components/GameComponents/GameComponent_WorldManager.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"

// The class record is built by the central registration unit.

namespace
{
const char* const SourceFile = "ObjectComponent_Persistant.cpp";
} // namespace

void CObjectComponent_Persistant::OnOwnerActivated()
{
    CObjectComponentBase::OnOwnerActivated();
    CWorldObjectBase* owner = GetOwner();
    const bool placed = owner && owner->GetOwner();
    RQWarning(placed, "Owner && Owner->GetOwner()", SourceFile, __LINE__, "Assert!");
    if (!placed)
        return;
    if (CGameComponent_WorldManager* manager = CGameComponent_WorldManager::Find())
        manager->AddPersistantObjectToWorld(*owner, *owner->GetOwner());
}

void CObjectComponent_Persistant::OnOwnerRemovedFromWorld()
{
    CWorldObjectBase* owner = GetOwner();
    const bool placed = owner && owner->GetOwner();
    RQWarning(placed, "Owner && Owner->GetOwner()", SourceFile, __LINE__, "Assert!");
    if (placed)
        if (CGameComponent_WorldManager* manager = CGameComponent_WorldManager::Find())
            manager->RemovePersistantObjectFromWorld(*owner, *owner->GetOwner());
    // The base class is told last here but first on activation, and it is told even when the owner
    // was not placed.
    CObjectComponentBase::OnOwnerRemovedFromWorld();
}
