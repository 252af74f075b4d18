#pragma once
// Opens a level's script: the world-object and world functions, "Self" as the level name, and every game
// component's functions and globals through the framework. Beside it, the world's own Lua functions, which every
// script of the system gets through CWorld::RegisterScriptFunctions.

#include "framework/core/Script.h"

class CWorld;

class CWorldScriptRegisterer : public ScriptRegisterer
{
public:
    explicit CWorldScriptRegisterer(CWorld* world) : World(world) {}

    void RegisterFunctions(void* instance, CScript* script) const override;
    // With a world, "Self" is the level file's name without folder and extension (a string, not an object).
    void RegisterGlobals(void* instance, CScript* script) const override;

    // Not owned; may be null.
    CWorld* World;
};

// Global functions: "LevelExample", "GetWorldMin", "GetWorldMax", "GetWorldFileName", "CloseUIScreen". They work on the
// game's current world, whichever script calls them.
extern ScriptFuncInfo const WorldLuaFuncs[];
// Methods of every script object, meant for worlds: "RayCast", "AddObject".
extern ScriptFuncInfo const WorldLuaMethods[];
