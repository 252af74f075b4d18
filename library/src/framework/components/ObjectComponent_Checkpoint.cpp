/*
 * Subscribes to the owner's physics bodies, both the one present at activation and those attached
 * later, and filters their collisions down to the object of player 0. A match hands the checkpoint
 * manager a record naming the owner. The component keeps no state about who has touched it, so the
 * current checkpoint lives in the manager.
 */
#include "framework/components/ObjectComponent_Checkpoint.h"

#include "framework/components/GameComponents/GameComponent_CheckpointManager.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"

// The class record is built by the central registration unit.

CObjectComponent_Checkpoint::CObjectComponent_Checkpoint()
    : CObjectComponentBase(Class_CObjectComponentBase.GetUniqueObjectName())
{
}

CObjectComponent_Checkpoint::CObjectComponent_Checkpoint(const CIndexedString& name) : CObjectComponentBase(name)
{
}

CObjectComponent_Checkpoint::~CObjectComponent_Checkpoint()
{
    // A physics component that outlives the checkpoint must not call it again.
    Listening.RemoveAll(*this);
}

void CObjectComponent_Checkpoint::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
}

void CObjectComponent_Checkpoint::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
}

void CObjectComponent_Checkpoint::OnActivate()
{
    // Without a physics component nothing is registered here; one attached later arrives through
    // OnComponentAddedToOwner.
    if (CWorldObjectBase* owner = GetOwner())
        if (CObjectComponent_Physics* physics = owner->GetPhysicsComponent())
            Listening.Add(*physics, *this);
}

void CObjectComponent_Checkpoint::OnComponentAddedToOwner(CObjectComponentBase& added)
{
    if (auto* physics = dynamic_cast<CObjectComponent_Physics*>(&added))
        Listening.Add(*physics, *this);
}

void CObjectComponent_Checkpoint::OnPhysicsCollision(CObjectComponent_Physics&, CObjectComponent_Physics& other)
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CPlayer* first = players ? players->GetPlayer(0) : nullptr;
    CWorldObjectBase* toucher = other.GetOwner();
    // The toucher must be the player's world object itself. Testing it for null first also keeps a
    // player without an object from matching a body without an owner.
    if (!first || !toucher || first->GetWorldObject() != toucher || !GetOwner())
        return;
    auto* checkpoints = CGameFramework::StaticGetGameComponent<CGameComponent_CheckpointManager>(
        Class_CGameComponent_CheckpointManager);
    // With no checkpoint manager in the game the contact is dropped, and a later one tries again.
    if (!checkpoints)
        return;
    CCheckpointInfo info;
    info.CheckpointObject = GetOwner();
    checkpoints->SetCheckPoint(*first, info);
}
