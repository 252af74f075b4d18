#include "framework/components/ObjectComponent_Spawner.h"

#include "framework/components/GameComponents/GameComponent_WorldManager.h"
#include "framework/components/ObjectComponent_Persistant.h"
#include "framework/core/Script.h"
#include "framework/core/WorldObjectBase.h"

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

bool CObjectComponent_Spawner::MaySpawnPersistant(const CString& tag)
{
    CGameComponent_WorldManager* manager = CGameComponent_WorldManager::Find();
    return !manager || !manager->DoesPersistantObjectExist(tag);
}

void CObjectComponent_Spawner::MakePersistant(CWorldObjectBase& object, const CString& tag)
{
    auto* persistant =
        dynamic_cast<CObjectComponent_Persistant*>(object.GetObjectComponent(Class_CObjectComponent_Persistant));
    if (!persistant)
    {
        persistant = new CObjectComponent_Persistant(Class_CObjectComponent_Persistant.GetUniqueObjectName());
        object.AddObjectComponent(*persistant, true);
    }
    persistant->SetTag(tag);
    if (CGameComponent_WorldManager* manager = CGameComponent_WorldManager::Find())
        manager->AddPersistantObject(object);
}
