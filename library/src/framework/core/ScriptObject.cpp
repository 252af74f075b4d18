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

namespace
{
// Registry tables from an object's address to its script object. The kept table holds its script objects until their
// objects die, so a loop over many objects every frame makes nothing new even after a collection. A script object made
// an owner moves to the owners table, whose values are weak: the cache never keeps an object alive that way.
const char* const KeptKey = "HVKScriptObjectReused";
const char* const OwnersKey = "HVKScriptObjectReusedOwners";
// Slots in the kept table beside the addresses: entries added since the last sweep, entries alive after it.
const int AddedSlot = 1;
const int AliveSlot = 2;
// The first sweep waits for this many entries.
const lua_Number FirstSweep = 64;

// The table under that registry key on top of the stack, made on first use.
void PushCacheTable(lua_State* state, const char* key, bool weakValues)
{
    lua_getfield(state, LUA_REGISTRYINDEX, key);
    if (lua_istable(state, -1))
        return;
    lua_pop(state, 1);
    lua_newtable(state);
    if (weakValues)
    {
        lua_createtable(state, 0, 1);
        lua_pushliteral(state, "v");
        lua_setfield(state, -2, "__mode");
        lua_setmetatable(state, -2);
    }
    else
    {
        lua_pushnumber(state, 0);
        lua_rawseti(state, -2, AddedSlot);
        lua_pushnumber(state, 0);
        lua_rawseti(state, -2, AliveSlot);
    }
    lua_pushvalue(state, -1);
    lua_setfield(state, LUA_REGISTRYINDEX, key);
}

lua_Number SlotValue(lua_State* state, int table, int slot)
{
    lua_rawgeti(state, table, slot);
    const lua_Number value = lua_tonumber(state, -1);
    lua_pop(state, 1);
    return value;
}

void SetSlot(lua_State* state, int table, int slot, lua_Number value)
{
    lua_pushnumber(state, value);
    lua_rawseti(state, table, slot);
}

// The script object under the address in the table at that index, pushed when it still reads that object.
bool PushCachedFor(lua_State* state, int table, CObjectBase* object)
{
    lua_pushlightuserdata(state, object);
    lua_rawget(state, table);
    // An entry for an address whose object died (and whose memory a new object may now use) reads null.
    CScriptObject* cached = CScriptObject::FromStack(state, -1);
    if (cached && cached->GetObject() == object)
        return true;
    lua_pop(state, 1);
    return false;
}

// Drops the entries whose objects died; counts the rest. The kept table is at that (absolute) index.
void Sweep(lua_State* state, int table)
{
    lua_Number alive = 0;
    lua_pushnil(state);
    while (lua_next(state, table))
    {
        if (lua_islightuserdata(state, -2))
        {
            CScriptObject* cached = CScriptObject::FromStack(state, -1);
            if (cached && cached->GetObject())
                ++alive;
            else
            {
                // Clearing a field during the walk is allowed.
                lua_pushvalue(state, -2);
                lua_pushnil(state);
                lua_rawset(state, table);
            }
        }
        lua_pop(state, 1);
    }
    SetSlot(state, table, AddedSlot, 0);
    SetSlot(state, table, AliveSlot, alive);
}
} // namespace

void CScriptObject::PushReused(lua_State* state, CObjectBase* object)
{
    PushCacheTable(state, KeptKey, false);
    const int kept = lua_gettop(state);
    if (PushCachedFor(state, kept, object))
    {
        lua_remove(state, kept);
        return;
    }
    PushCacheTable(state, OwnersKey, true);
    if (PushCachedFor(state, kept + 1, object))
    {
        lua_replace(state, kept);
        lua_settop(state, kept);
        return;
    }
    lua_pop(state, 1);

    // A sweep once the entries added since the last one outnumber those alive then: the table stays within twice its
    // live objects at a constant cost per entry.
    const lua_Number added = SlotValue(state, kept, AddedSlot) + 1;
    const lua_Number alive = SlotValue(state, kept, AliveSlot);
    if (added > (alive > FirstSweep ? alive : FirstSweep))
        Sweep(state, kept);
    else
        SetSlot(state, kept, AddedSlot, added);

    PushNew(state, object);
    lua_pushlightuserdata(state, object);
    lua_pushvalue(state, -2);
    lua_rawset(state, kept);
    lua_remove(state, kept);
}

void CScriptObject::ReleaseReused(lua_State* state, int position)
{
    CScriptObject* scriptObject = FromStack(state, position);
    CObjectBase* object = scriptObject ? scriptObject->GetObject() : nullptr;
    if (!object)
        return;
    position = position < 0 ? lua_gettop(state) + position + 1 : position;
    lua_getfield(state, LUA_REGISTRYINDEX, KeptKey);
    if (!lua_istable(state, -1))
    {
        lua_pop(state, 1);
        return;
    }
    lua_pushlightuserdata(state, object);
    lua_rawget(state, -2);
    const bool cached = lua_rawequal(state, -1, position) != 0;
    lua_pop(state, 1);
    if (cached)
    {
        lua_pushlightuserdata(state, object);
        lua_pushnil(state);
        lua_rawset(state, -3);
        PushCacheTable(state, OwnersKey, true);
        lua_pushlightuserdata(state, object);
        lua_pushvalue(state, position);
        lua_rawset(state, -3);
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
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
    // An owner in the kept cache would keep its object alive after the script let go of it.
    CScriptObject::ReleaseReused(state, 1);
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
    // The caches are made with the state, so a script's first look-up in a busy frame makes no table.
    PushCacheTable(state, KeptKey, false);
    PushCacheTable(state, OwnersKey, true);
    lua_pop(state, 2);
}
