#include "framework/components/ObjectComponent_Spawner.h"

#include "framework/core/Script.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_Spawner, &Class_CObjectComponentBase)

namespace
{
int luaSpawnerGetRemaining(CScript*)
{
    return 0;
}

int luaSpawnerGetActive(CScript*)
{
    return 0;
}

int luaSpawnerReset(CScript*)
{
    return 0;
}

int luaSpawnerSetPool(CScript*)
{
    return 0;
}

const ScriptFuncInfo SpawnerLuaFuncs[] = {
    {luaSpawnerGetRemaining, "SpawnerGetRemaining"},
    {luaSpawnerGetActive, "SpawnerGetActive"},
    {luaSpawnerReset, "SpawnerReset"},
    {luaSpawnerSetPool, "SpawnerSetPool"},
    {nullptr, nullptr},
};
} // namespace

void CObjectComponent_Spawner::RegisterScriptFunctions(void*, CScript* script)
{
    if (script)
        script->Register(SpawnerLuaFuncs);
}
