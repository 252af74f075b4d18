#pragma once
// Remembers, per player, the respawn checkpoint that player last reached, so a player who falls can be put back.

#include "framework/core/SharedObject.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameComponent.h"

#include <map>

class CPlayer;

class CCheckpointInfo
{
public:
    // Null once the checkpoint's object is gone; the record then restores nothing.
    CWeakPointer<CWorldObjectBase> CheckpointObject;
};

class CGameComponent_CheckpointManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_CheckpointManager(const CIndexedString& name) : CGameComponent(name) {}

    // Replaces the player's record, adding one when there is none.
    void SetCheckPoint(const CPlayer& player, const CCheckpointInfo& info) { Checkpoints[&player] = info; }
    // Valid until the record is removed; null without one.
    CCheckpointInfo* GetCheckPoint(const CPlayer& player);
    void ClearCheckPoint(const CPlayer& player) { Checkpoints.erase(&player); }
    // Moves the player's world object to its checkpoint's position; nothing without a live record or object.
    void RestorePlayer(const CPlayer& player);

    // "RestorePlayerToCheckPoint".
    void RegisterScriptFunctions(void* instance, CScript* script) const override;
    void RegisterScriptGlobals(void*, CScript*) const override {}

private:
    std::map<const CPlayer*, CCheckpointInfo> Checkpoints;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_CheckpointManager)
