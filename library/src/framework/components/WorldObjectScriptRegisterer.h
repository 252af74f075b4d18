#pragma once
// Opens the script of one world object: the global functions every script gets, the world's and the framework's,
// then the globals with "Self" and "SelfName" naming the object.

#include "framework/core/Script.h"

#include <vector>

class CWorldObjectBase;

class CWorldObjectScriptRegisterer : public ScriptRegisterer
{
public:
    // Not owned; may be null. It lives only while CScript::Open runs.
    explicit CWorldObjectScriptRegisterer(CWorldObjectBase* object) : Object(object) {}

    void RegisterFunctions(void* instance, CScript* script) const override;
    void RegisterGlobals(void* instance, CScript* script) const override;

    CWorldObjectBase* Object;
};

// The names of every class derived from CMessageBase, by name; filled by the first script opened and kept for the
// rest of the run (the "MessageType" table maps each to its position).
extern std::vector<CString> MessageClassNames;

// The Lua functions behind "WorldObjectIterator": plain C functions, outside the native bridge.
int luaWorldObjectIterOpen(lua_State* state);
int luaWorldObjectIterate(lua_State* state);
int luaWorldObjectIterClose(lua_State* state);
