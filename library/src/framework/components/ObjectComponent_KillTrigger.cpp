/*
 * Listens to physics bodies and, on contact, sends the touching player back to a checkpoint.
 * Bodies come in by two routes, the owner's at activation and those attached later, and both end
 * in the Listening registrations that the destructor clears. The collision handler keeps no state
 * of its own: it looks up the managers on each contact.
 */
#include "framework/components/ObjectComponent_KillTrigger.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/GameComponents/GameComponent_CheckpointManager.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"

// The class record is built by the central registration unit.

namespace
{
const char* const SourceFile = "ObjectComponent_KillTrigger.cpp";
} // namespace

CObjectComponent_KillTrigger::~CObjectComponent_KillTrigger()
{
    // A body attached later need not be the owner's first: every one listened to is left.
    Listening.RemoveAll(*this);
}

void CObjectComponent_KillTrigger::OnActivate()
{
    CWorldObjectBase* owner = GetOwner();
    // The static cast relies on the lookup by class record returning a physics component or null.
    auto* physics = owner ? static_cast<CObjectComponent_Physics*>(owner->GetObjectComponent(Class_CObjectComponent_Physics))
                          : nullptr;
    if (physics)
        Listening.Add(*physics, *this);
}

void CObjectComponent_KillTrigger::OnComponentAddedToOwner(CObjectComponentBase& added)
{
    // Components of all kinds arrive here, so the type is tested at run time and the others are
    // passed over.
    if (auto* physics = dynamic_cast<CObjectComponent_Physics*>(&added))
        Listening.Add(*physics, *this);
}

void CObjectComponent_KillTrigger::OnPhysicsCollision(CObjectComponent_Physics&, CObjectComponent_Physics& other)
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    if (!players)
    {
        RQWarning(false, "player_manager", SourceFile, __LINE__, "Assert! player_manager\n");
        return;
    }
    // The other body's owner is the one looked up, not this trigger's. An object that belongs to
    // no player gives null and is left where it is.
    CWorldObjectBase* toucher = other.GetOwner();
    CPlayer* player = toucher ? players->GetPlayerFromWorldObject(*toucher) : nullptr;
    auto* checkpoints = CGameFramework::StaticGetGameComponent<CGameComponent_CheckpointManager>(
        Class_CGameComponent_CheckpointManager);
    if (player && checkpoints)
        checkpoints->RestorePlayer(*player);
}
