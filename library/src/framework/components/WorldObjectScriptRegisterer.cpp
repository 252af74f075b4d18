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

// The iterator's state: a weak world pointer and an index rather than a position in the list, so objects added or
// removed during the loop, or the world going, cannot leave it pointing at freed memory.
struct CWorldObjectIteratorState
{
    CWeakPointer<CWorld> World;
    size_t Index = 0;
};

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
    const CWorld* world = iterator.World.Get();
    if (!world || index >= world->GetObjects().size())
        return nullptr;
    return world->GetObjects()[index].Get();
}

// Moves the index to the first entry at or after it that holds an object (or past the end).
void SkipEmpty(CWorldObjectIteratorState& iterator)
{
    const CWorld* world = iterator.World.Get();
    const size_t count = world ? world->GetObjects().size() : 0;
    while (iterator.Index < count && !ObjectAt(iterator, iterator.Index))
        ++iterator.Index;
}
} // namespace

int luaWorldObjectIterOpen(lua_State* state)
{
    void* data = lua_newuserdata(state, sizeof(CWorldObjectIteratorState));
    auto* iterator = new (data) CWorldObjectIteratorState();
    iterator->World = CGameFramework::Game ? CGameFramework::Game->GetCurrentWorld() : nullptr;
    SkipEmpty(*iterator);
    luaL_getmetatable(state, IteratorMetatable);
    lua_setmetatable(state, -2);
    lua_pushcclosure(state, luaWorldObjectIterate, 1);
    return 1;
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
        // A finished loop lets go of the world at once rather than when collected: loops run every frame would
        // otherwise pile registrations up on the world until the collector comes.
        iterator->World = nullptr;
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
