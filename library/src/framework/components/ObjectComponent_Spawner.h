#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem. Its script functions are
// registered already so scripts can name them; until spawning exists they answer nothing.

#include "framework/core/ObjectComponentBase.h"

class CScript;

class CObjectComponent_Spawner : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_Spawner(const CIndexedString& name) : CObjectComponentBase(name) {}

    // "SpawnerGetRemaining", "SpawnerGetActive", "SpawnerReset" and "SpawnerSetPool"; the instance is not used.
    static void RegisterScriptFunctions(void* instance, CScript* script);
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_Spawner)
