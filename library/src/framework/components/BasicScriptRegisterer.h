#pragma once
// The global functions every script gets, whatever owns it (spawning and creating world objects, particles, debug
// lines, small vector chores, Base64, screen and world transforms), and the registerer for scripts that belong to no
// world object: widgets, missions, dialogue trees, level-generator rules. Those get the same functions and globals as
// an object's script, but no "Self".

#include "framework/core/Script.h"

class CWorld;
class CWorldObjectBase;

class CBasicScriptRegisterer : public ScriptRegisterer
{
public:
    void RegisterFunctions(void* instance, CScript* script) const override;
    void RegisterGlobals(void* instance, CScript* script) const override;
};

// The 13 global functions, ended by a null record.
extern ScriptFuncInfo const ObjectLuaFuncs[];

// What every script opener registers: the global functions, then the world's and the framework's.
void RegisterCommonScriptFunctions(void* instance, CScript* script, CWorld* world);
// The object's globals (no "Self" without an object), then the world's and the framework's.
void RegisterCommonScriptGlobals(void* instance, CScript* script, CWorldObjectBase* object, CWorld* world);

// Reads a template path, x, y, optional z (0), activate (true) and transient (true) from the arguments starting at
// first, makes the object from the template, places it, adds it to the world and pushes it. Nothing without template
// or object.
int SpawnFromScriptArguments(CScript* script, int first, CWorld& world);

int luaSpawn(CScript* script);
int luaCreateObject(CScript* script);
int luaCreateParticles(CScript* script);
int luaDrawDebugLine(CScript* script);
int luaNormalise(CScript* script);
int luaLength(CScript* script);
int luaDistance(CScript* script);
int luaDistance2(CScript* script);
int luaRotate(CScript* script);
int scriptEncodeBase64(CScript* script);
int scriptDecodeBase64(CScript* script);
int scriptTransformScreenToWorld(CScript* script);
int scriptTransformWorldToScreen(CScript* script);
