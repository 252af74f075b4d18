/*
 * Functions and globals are registered in the same order: world objects first, then the current
 * world, then the framework, whose own step is skipped when it is null.
 */
#include "framework/game/AppScriptRegisterer.h"

#include "framework/core/World.h"
#include "framework/game/GameFramework.h"

namespace
{
CWorld* CurrentWorldOf(const CGameFramework* framework)
{
    // Null without a framework; the world's registration still runs then, with a null world.
    return framework ? framework->GetCurrentWorld() : nullptr;
}
} // namespace

void CAppScriptRegisterer::RegisterFunctions(void* instance, CScript* script) const
{
    CWorldObjectBase::RegisterScriptFunctions(script, nullptr);
    CWorld::RegisterScriptFunctions(script, CurrentWorldOf(Framework));
    if (Framework)
        Framework->RegisterFunctions(instance, script);
}

void CAppScriptRegisterer::RegisterGlobals(void* instance, CScript* script) const
{
    // No object is bound, so this sets no "Self".
    CWorldObjectBase::RegisterScriptGlobals(script, nullptr);
    // Globals follow the world that is current at the time of this call.
    CWorld::RegisterScriptGlobals(script, CurrentWorldOf(Framework));
    if (script)
        script->SetGlobal("Self", "Game");
    if (Framework)
        Framework->RegisterGlobals(instance, script);
}
