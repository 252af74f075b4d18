#include "framework/core/ScriptObject.h"

#include "framework/core/LogOutput.h"
#include "framework/core/Script.h"
#include "framework/core/World.h"

#include <lua.hpp>

#include <new>

const char* const CScriptObject::MetatableName = "HVKScriptObject";

void CScriptObject::SetOwned(bool)
{
    CObjectBase* object = Object.Get();
    // A world belongs to the framework outright, not through owners: a script owning one would delete it when it let
    // go (in the middle of the world's own update, when an object's script closes) and the framework again later.
    if (dynamic_cast<CWorld*>(object))
    {
        CLogOutput::OutputString("WARNING: SetOwned: a script cannot own a world\n");
        return;
    }
    if (OwnerReference.Get() != object)
        OwnerReference = object;
}

CScriptObject* CScriptObject::FromStack(lua_State* state, int position)
{
    void* data = lua_touserdata(state, position);
    if (!data || lua_islightuserdata(state, position) || !lua_getmetatable(state, position))
        return nullptr;
    luaL_getmetatable(state, MetatableName);
    bool ours = lua_rawequal(state, -1, -2) != 0;
    lua_pop(state, 2);
    return ours ? static_cast<CScriptObject*>(data) : nullptr;
}

void CScriptObject::PushNew(lua_State* state, CObjectBase* object)
{
    void* data = lua_newuserdata(state, sizeof(CScriptObject));
    new (data) CScriptObject(object);
    luaL_getmetatable(state, MetatableName);
    lua_setmetatable(state, -2);
}

void CScriptObject::PushReused(lua_State* state, CObjectBase* object)
{
    // A registry table from the object's address to its script object, with weak values: holding a script object
    // there never keeps it (or, through SetOwned, its object) alive.
    static const char* const ReusedKey = "HVKScriptObjectReused";
    lua_getfield(state, LUA_REGISTRYINDEX, ReusedKey);
    if (!lua_istable(state, -1))
    {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_createtable(state, 0, 1);
        lua_pushliteral(state, "v");
        lua_setfield(state, -2, "__mode");
        lua_setmetatable(state, -2);
        lua_pushvalue(state, -1);
        lua_setfield(state, LUA_REGISTRYINDEX, ReusedKey);
    }
    lua_pushlightuserdata(state, object);
    lua_rawget(state, -2);
    // An entry for an address whose object died (and whose memory a new object may now use) reads null: replaced.
    CScriptObject* reused = FromStack(state, -1);
    if (reused && reused->GetObject() == object)
    {
        lua_remove(state, -2);
        return;
    }
    lua_pop(state, 1);
    PushNew(state, object);
    lua_pushlightuserdata(state, object);
    lua_pushvalue(state, -2);
    lua_rawset(state, -4);
    lua_remove(state, -2);
}

namespace
{
CScriptObject* checkScriptObject(lua_State* state, int position)
{
    return static_cast<CScriptObject*>(luaL_checkudata(state, position, CScriptObject::MetatableName));
}

int ScriptObject_ToString(lua_State* state)
{
    lua_pushfstring(state, "ScriptObject(%p)", static_cast<void*>(checkScriptObject(state, 1)));
    return 1;
}

int ScriptObject_eq(lua_State* state)
{
    CScriptObject* a = checkScriptObject(state, 1);
    CScriptObject* b = checkScriptObject(state, 2);
    lua_pushboolean(state, a->GetObject() == b->GetObject());
    return 1;
}

int ScriptObject_newindex(lua_State*)
{
    return 0;
}

// A script can reach __gc through getmetatable and call it before the collector does: each call leaves an empty
// script object behind, so the next one (or the collector's) destroys nothing twice.
int ScriptObject_gc(lua_State* state)
{
    CScriptObject* scriptObject = checkScriptObject(state, 1);
    scriptObject->~CScriptObject();
    new (scriptObject) CScriptObject(nullptr);
    return 0;
}

int ScriptObject_SetOwned(lua_State* state)
{
    checkScriptObject(state, 1)->SetOwned(true);
    return 0;
}

const luaL_Reg ScriptObject_Methods[] = {{"__tostring", ScriptObject_ToString},
                                         {"__eq", ScriptObject_eq},
                                         {"__newindex", ScriptObject_newindex},
                                         {"SetOwned", ScriptObject_SetOwned},
                                         {nullptr, nullptr}};
}

void CScriptObject::RegisterFunctions(CScript* script)
{
    lua_State* state = script ? script->GetLuaState() : nullptr;
    if (!state)
        return;
    luaL_newmetatable(state, MetatableName);
    lua_pushvalue(state, -1);
    lua_setfield(state, -2, "__index");
    lua_pushcfunction(state, ScriptObject_gc);
    lua_setfield(state, -2, "__gc");
    luaL_register(state, nullptr, ScriptObject_Methods);
    lua_pop(state, 1);
}
