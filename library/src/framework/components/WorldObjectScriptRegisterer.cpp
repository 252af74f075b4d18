#include "framework/components/WorldObjectScriptRegisterer.h"

#include "framework/components/BasicScriptRegisterer.h"
#include "framework/components/ObjectComponent_Script.h"
#include "framework/core/ClassManager.h"
#include "framework/core/MessageBase.h"
#include "framework/core/ScriptObject.h"
#include "framework/core/World.h"
#include "framework/game/GameFramework.h"

#include <lua.hpp>

#include <mutex>
#include <new>

std::vector<CString> MessageClassNames;

namespace
{
const char* const IteratorMetatable = "EQL.WorldObjectIter";

// The iterator's state: the world it walks and an index rather than a position in the list, so objects added or
// removed during the loop cannot leave it pointing at freed memory. The world is only compared with the current one,
// never followed: a loop whose world is no longer current (it went, or another took its place) ends. It registers
// nowhere, so a loop left by break leaves nothing behind but its garbage.
struct CWorldObjectIteratorState
{
    const CWorld* World = nullptr;
    size_t Index = 0;
};

const CWorld* CurrentWorld()
{
    return CGameFramework::Game ? CGameFramework::Game->GetCurrentWorld() : nullptr;
}

// The iterator's world while it is still the current one, else null.
const CWorld* LiveWorld(const CWorldObjectIteratorState& iterator)
{
    const CWorld* current = CurrentWorld();
    return iterator.World && iterator.World == current ? current : nullptr;
}

CWorldObjectIteratorState* IteratorFromStack(lua_State* state, int position)
{
    void* data = lua_touserdata(state, position);
    if (!data || lua_islightuserdata(state, position) || !lua_getmetatable(state, position))
        return nullptr;
    luaL_getmetatable(state, IteratorMetatable);
    const bool ours = lua_rawequal(state, -1, -2) != 0;
    lua_pop(state, 2);
    return ours ? static_cast<CWorldObjectIteratorState*>(data) : nullptr;
}

CWorldObjectBase* ObjectAt(const CWorldObjectIteratorState& iterator, size_t index)
{
    const CWorld* world = LiveWorld(iterator);
    if (!world || index >= world->GetObjects().size())
        return nullptr;
    return world->GetObjects()[index].Get();
}

// Moves the index to the first entry at or after it that holds an object (or past the end).
void SkipEmpty(CWorldObjectIteratorState& iterator)
{
    const CWorld* world = LiveWorld(iterator);
    const size_t count = world ? world->GetObjects().size() : 0;
    while (iterator.Index < count && !ObjectAt(iterator, iterator.Index))
        ++iterator.Index;
}

// Finished iterators kept for reuse, at most this many.
const char* const FreeIteratorsKey = "EQL.WorldObjectIterFree";
const int MaxFreeIterators = 16;

// Keeps the iterator for the next loop when the first argument is its own function (the loop's state value): a
// finished iterator called again by hand, without it, is not kept twice. An iterator taken again by another loop is
// that loop's; one the script kept and calls once more after its end may then step that loop.
void KeepFinished(lua_State* state, const CWorldObjectIteratorState& iterator)
{
    if (lua_type(state, 1) != LUA_TFUNCTION || !lua_iscfunction(state, 1) || !lua_checkstack(state, 4))
        return;
    if (!lua_getupvalue(state, 1, 1))
        return;
    const bool own = lua_touserdata(state, -1) == &iterator;
    lua_pop(state, 1);
    if (!own)
        return;
    lua_getfield(state, LUA_REGISTRYINDEX, FreeIteratorsKey);
    if (!lua_istable(state, -1))
    {
        lua_pop(state, 1);
        lua_createtable(state, MaxFreeIterators, 0);
        lua_pushvalue(state, -1);
        lua_setfield(state, LUA_REGISTRYINDEX, FreeIteratorsKey);
    }
    const int spare = static_cast<int>(lua_objlen(state, -1));
    // Kept once only: a loop's end reached twice leaves one entry.
    bool listed = false;
    for (int i = 1; i <= spare && !listed; ++i)
    {
        lua_rawgeti(state, -1, i);
        listed = lua_rawequal(state, -1, 1) != 0;
        lua_pop(state, 1);
    }
    if (!listed && spare < MaxFreeIterators)
    {
        lua_pushvalue(state, 1);
        lua_rawseti(state, -2, spare + 1);
    }
    lua_pop(state, 1);
}
} // namespace

int luaWorldObjectIterOpen(lua_State* state)
{
    // A finished iterator is taken again when there is one: loops run every frame then make nothing new.
    if (!lua_checkstack(state, 4))
        return 0;
    lua_getfield(state, LUA_REGISTRYINDEX, FreeIteratorsKey);
    const int spare = lua_istable(state, -1) ? static_cast<int>(lua_objlen(state, -1)) : 0;
    if (spare > 0)
    {
        lua_rawgeti(state, -1, spare);
        lua_pushnil(state);
        lua_rawseti(state, -3, spare);
        lua_remove(state, -2);
        CWorldObjectIteratorState* iterator = nullptr;
        if (lua_getupvalue(state, -1, 1))
        {
            iterator = IteratorFromStack(state, -1);
            lua_pop(state, 1);
        }
        if (iterator)
        {
            iterator->World = CurrentWorld();
            iterator->Index = 0;
            SkipEmpty(*iterator);
            lua_pushvalue(state, -1);
            return 2;
        }
        lua_pop(state, 1);
    }
    else
        lua_pop(state, 1);

    void* data = lua_newuserdata(state, sizeof(CWorldObjectIteratorState));
    auto* iterator = new (data) CWorldObjectIteratorState();
    iterator->World = CurrentWorld();
    SkipEmpty(*iterator);
    luaL_getmetatable(state, IteratorMetatable);
    lua_setmetatable(state, -2);
    lua_pushcclosure(state, luaWorldObjectIterate, 1);
    // The iterator is also the loop's state value, so the loop hands it back to the call that finds the end, which
    // keeps it for the next loop.
    lua_pushvalue(state, -1);
    return 2;
}

int luaWorldObjectIterate(lua_State* state)
{
    CWorldObjectIteratorState* iterator = IteratorFromStack(state, lua_upvalueindex(1));
    if (!iterator)
        return 0;
    SkipEmpty(*iterator);
    CWorldObjectBase* object = ObjectAt(*iterator, iterator->Index);
    if (!object)
    {
        // A finished iterator called again yields nothing, whatever world is current then.
        iterator->World = nullptr;
        KeepFinished(state, *iterator);
        return 0;
    }
    ++iterator->Index;
    CScriptObject::PushReused(state, object);
    return 1;
}

int luaWorldObjectIterClose(lua_State* state)
{
    // Leaves an empty state behind, so a script that reaches __gc and calls it first frees nothing twice.
    if (CWorldObjectIteratorState* iterator = IteratorFromStack(state, 1))
    {
        iterator->~CWorldObjectIteratorState();
        new (iterator) CWorldObjectIteratorState();
    }
    return 0;
}

void CWorldObjectBase::RegisterScriptFunctions(CScript* script, CWorldObjectBase*)
{
    if (script)
        script->Register(ObjectLuaFuncs);
}

void CWorldObjectBase::RegisterScriptGlobals(CScript* script, CWorldObjectBase* instance)
{
    if (!script || !script->GetLuaState())
        return;
    if (instance)
    {
        script->SetGlobal("Self", instance);
        script->SetGlobal(CString("SelfName"), instance->GetName().GetString());
    }
    CObjectComponent_Script::RegisterScriptFunctions(script);

    // Once for the run; a level loading on its loader thread may open the first script.
    static std::once_flag filled;
    std::call_once(filled, [] {
        std::vector<const CClass*> records;
        CClass::GetClassManager()->GetClasses(&Class_CMessageBase, records, false);
        for (const CClass* record : records)
            MessageClassNames.push_back(record->GetName());
    });
    script->CreateTable("MessageType", MessageClassNames);

    lua_State* state = script->ActiveState();
    luaL_newmetatable(state, IteratorMetatable);
    lua_pushcfunction(state, luaWorldObjectIterClose);
    lua_setfield(state, -2, "__gc");
    lua_pop(state, 1);
    // The list of finished iterators is made with the state, at its full size, so no loop's end grows it.
    lua_getfield(state, LUA_REGISTRYINDEX, FreeIteratorsKey);
    const bool listed = lua_istable(state, -1);
    lua_pop(state, 1);
    if (!listed)
    {
        lua_createtable(state, MaxFreeIterators, 0);
        lua_setfield(state, LUA_REGISTRYINDEX, FreeIteratorsKey);
    }
    lua_pushcfunction(state, luaWorldObjectIterOpen);
    lua_setfield(state, LUA_GLOBALSINDEX, "WorldObjectIterator");
}

void CWorldObjectScriptRegisterer::RegisterFunctions(void* instance, CScript* script) const
{
    RegisterCommonScriptFunctions(instance, script, Object ? Object->GetWorld() : nullptr);
}

void CWorldObjectScriptRegisterer::RegisterGlobals(void* instance, CScript* script) const
{
    RegisterCommonScriptGlobals(instance, script, Object, Object ? Object->GetWorld() : nullptr);
}
