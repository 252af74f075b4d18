#pragma once
// Registered and creatable by name already; spawning comes with its subsystem. Its script functions are registered
// already so scripts can name them; until spawning exists they answer nothing. The persistence calls are here: a
// persistent spawn happens once per tag in the whole game.

#include "framework/core/ObjectComponentBase.h"

class CScript;
class CWorldObjectBase;

class CObjectComponent_Spawner : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Spawner(const CIndexedString& name) : CObjectComponentBase(name) {}

    // "SpawnerGetRemaining", "SpawnerGetActive", "SpawnerReset" and "SpawnerSetPool"; the instance is not used.
    static void RegisterScriptFunctions(void* instance, CScript* script);

    // Before a persistent spawn: false when the world manager already keeps an object of the tag.
    static bool MaySpawnPersistant(const CString& tag);
    // After a persistent spawn: the object gets a persistent component with the tag (unless it has one) and is
    // entered in the world manager's table.
    static void MakePersistant(CWorldObjectBase& object, const CString& tag);
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Spawner)
