#pragma once
// How a Lua script holds an engine object: a full userdata with the metatable "HVKScriptObject", one per push (the
// world-object iterator and property look-ups reuse them). It does not keep its object alive unless the script calls SetOwned, and it
// reads null once the object is deleted.

#include "framework/core/ObjectBase.h"
#include "framework/core/SharedObject.h"

struct lua_State;
class CScript;

class CScriptObject
{
public:
    explicit CScriptObject(CObjectBase* object) : Object(object) {}
    // Lets go of ownership first (which may delete the object), then of the weak reference.
    ~CScriptObject() { OwnerReference = nullptr; }

    CScriptObject(const CScriptObject&) = delete;
    CScriptObject& operator=(const CScriptObject&) = delete;

    CObjectBase* GetObject() { return Object.Get(); }
    const CObjectBase* GetObject() const { return Object.Get(); }
    // Shares ownership of the current object from now on; the flag is not consulted. A world is refused (with a
    // warning): the framework owns worlds outright.
    void SetOwned(bool owned);

    // Creates the metatable in the script's Lua state.
    static void RegisterFunctions(CScript* script);
    // The script object at that stack position, or null when the value is not a userdata with the metatable.
    static CScriptObject* FromStack(lua_State* state, int position);
    // A new userdata holding a script object for the object, with the metatable, on top of the stack.
    static void PushNew(lua_State* state, CObjectBase* object);
    // The object's script object on top of the stack: the one pushed before, kept while the object lives (an owner
    // only while the script holds it, or the collector has not taken it), else a new one. Loops over many objects
    // every frame then make nothing new.
    static void PushReused(lua_State* state, CObjectBase* object);
    // The script object at that stack position became an owner: the cache stops holding it for good.
    static void ReleaseReused(lua_State* state, int position);

    static const char* const MetatableName;

private:
    CWeakPointer<CObjectBase> Object;
    CSmartPointer<CObjectBase> OwnerReference;
};
