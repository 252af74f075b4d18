#include "framework/game/AppScriptRegisterer.h"

void CAppScriptRegisterer::RegisterFunctions(void*, CScript*) const {}

void CAppScriptRegisterer::RegisterGlobals(void*, CScript* script) const
{
    if (script)
        script->SetGlobal("Self", "Game");
}
