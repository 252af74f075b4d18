/*
 * Puts a player back at the checkpoint recorded for it, on a script's request or a direct call.
 * The script function turns an index into a player through the player manager, then hands it to
 * the checkpoint manager, which looks up the record by the player's address. Records stay until
 * ClearCheckPoint removes them.
 */
#include "framework/components/GameComponents/GameComponent_CheckpointManager.h"

#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/core/Script.h"
#include "framework/game/GameFramework.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"

// The class record is built by the central registration unit.

namespace
{
const char* const SourceFile = "GameComponent_CheckpointManager.cpp";

int luaRestorePlayerToCheckPoint(CScript* script)
{
    const int index = script->GetIntArgument(0, false, 0);
    CGameComponent_PlayerManager* players =
        CGameFramework::StaticGetGameComponent<CGameComponent_PlayerManager>(Class_CGameComponent_PlayerManager);
    // Only a missing player manager is reported; an unknown player or a missing checkpoint manager
    // ends the call silently.
    if (!players)
    {
        RQWarning(false, "player_manager", SourceFile, __LINE__, "Assert! player_manager\n");
        return 0;
    }
    // The sign is tested before the cast, since -1 would turn into 4294967295.
    CPlayer* player = index >= 0 ? players->GetPlayer(static_cast<unsigned int>(index)) : nullptr;
    CGameComponent_CheckpointManager* checkpoints = CGameFramework::StaticGetGameComponent<CGameComponent_CheckpointManager>(
        Class_CGameComponent_CheckpointManager);
    if (player && checkpoints)
        checkpoints->RestorePlayer(*player);
    return 0;
}

const ScriptFuncInfo CheckpointManagerLuaFuncs[] = {
    {luaRestorePlayerToCheckPoint, "RestorePlayerToCheckPoint"},
    {nullptr, nullptr},
};
} // namespace

CCheckpointInfo* CGameComponent_CheckpointManager::GetCheckPoint(const CPlayer& player)
{
    auto found = Checkpoints.find(&player);
    return found == Checkpoints.end() ? nullptr : &found->second;
}

void CGameComponent_CheckpointManager::RestorePlayer(const CPlayer& player)
{
    // Each link may be null: no record, a checkpoint object that is gone, or a player without a
    // world object. Only the position is copied.
    const CCheckpointInfo* info = GetCheckPoint(player);
    CWorldObjectBase* checkpoint = info ? info->CheckpointObject.Get() : nullptr;
    CWorldObjectBase* object = player.GetWorldObject();
    if (checkpoint && object)
        object->SetPosition(checkpoint->GetPosition());
}

void CGameComponent_CheckpointManager::RegisterScriptFunctions(void*, CScript* script) const
{
    if (script)
        script->Register(CheckpointManagerLuaFuncs);
}
