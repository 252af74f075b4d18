#include "framework/game/AppScriptRegisterer.h"

#include "framework/game/GameFramework.h"

void CAppScriptRegisterer::RegisterFunctions(void* instance, CScript* script) const
{
    if (Framework)
        Framework->RegisterFunctions(instance, script);
}

void CAppScriptRegisterer::RegisterGlobals(void* instance, CScript* script) const
{
    if (script)
        script->SetGlobal("Self", "Game");
    if (Framework)
        Framework->RegisterGlobals(instance, script);
}
