/*
 * Passes the request straight to the shared resource manager; the class record's factory makes
 * each action under a unique object name.
 */
#include "framework/input/GameplayUserAction_ReloadResources.h"

#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CGameplayUserAction_ReloadResources, &Class_CGameplayUserAction,
                              return new CGameplayUserAction_ReloadResources(Class_CObjectBase.GetUniqueObjectName());)

void CGameplayUserAction_ReloadResources::Execute(CPlayer&)
{
    CResourceObject::ResourceManager.ReloadAllChangedResources();
}
