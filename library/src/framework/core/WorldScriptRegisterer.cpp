/*
 * Gives Lua scripts their access to a world. Free functions in one table look up the game's
 * current world on each call, while the two methods in the other table work on the world object
 * passed as argument 0. RayCast gathers its answer in a plain struct first and pushes it
 * afterwards; AddObject puts an object that has no world yet into one. CWorldScriptRegisterer ties
 * this together for a script: world-object functions, then these tables, then whatever the game
 * framework adds, with "Self" set among the globals.
 */
#include "framework/core/WorldScriptRegisterer.h"

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/LogOutput.h"
#include "framework/core/World.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/game/GameFramework.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/physics/GameComponent_PhysicsSystem.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/PhysicsWorldBase.h"

#include <cstring>

// [SECTION] The world's Lua functions
// [SECTION] Registration
// [SECTION] CWorldScriptRegisterer

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] The world's Lua functions
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
// Null when no game exists, and otherwise whatever the game returns, so callers must test the
// result before using it.
CWorld* CurrentWorld()
{
    return CGameFramework::Game ? CGameFramework::Game->GetCurrentWorld() : nullptr;
}

int luaLevelExample(CScript*)
{
    CLogOutput::Printf("LUA: LevelExample command invoked\n");
    return 0;
}

int luaGetWorldMin(CScript* script)
{
    CWorld* world = CurrentWorld();
    // The return value is the number of results handed to Lua; without a world nothing is pushed
    // and the script receives no value.
    return world ? script->Push(world->GetObjectsBounds().Min) : 0;
}

int luaGetWorldMax(CScript* script)
{
    CWorld* world = CurrentWorld();
    return world ? script->Push(world->GetObjectsBounds().Max) : 0;
}

int luaGetWorldFileName(CScript* script)
{
    CWorld* world = CurrentWorld();
    return world ? script->Push(world->GetFileSource().GetRelativePathName(false)) : 0;
}

// Registered so scripts may call it; there is nothing for it to close.
int luaCloseUIScreen(CScript*)
{
    return 0;
}

// Answered separates a cast that could not run, which gives the script no values, from one that
// ran and hit nothing, which gives false and 0.
struct CRayCastOutcome
{
    bool Answered = false;
    bool Hit = false;
    float Time = 0.0f;
};

// A hit counts on a static component's element that blocks or belongs to the group asked for, owned by an object
// that is neither transient nor the one to ignore.
bool HitCounts(const CPhysicsElementBase* element, const CString& group, const CObjectBase* ignore)
{
    CObjectComponent_Physics* component = element ? element->GetOwnerComponent() : nullptr;
    if (!component || !component->IsStatic())
        return false;
    const CString& own = component->GetPhysicsGroup();
    // An exact, case-sensitive match. Lengths are compared first, so "Water" does not match
    // "Waterfall" and memcmp stays inside both strings. An empty group matches nothing, which
    // leaves blocking as the only way to count.
    const bool inGroup = !group.empty() && own.length() == group.length() &&
                         std::memcmp(own.c_str(), group.c_str(), group.length()) == 0;
    if (!inGroup && !element->IsBlocking())
        return false;
    CWorldObjectBase* owner = component->GetOwner();
    // With no object to ignore, the last test passes for every owner, since owner is known to be
    // non-null by then.
    return owner && !owner->IsTransient() && owner != ignore;
}

// Everything with a destructor lives here, so none of it is held while the results are pushed.
CRayCastOutcome CastForScript(CScript* script)
{
    CRayCastOutcome outcome;
    auto* world = static_cast<CWorld*>(script->GetObjectArgument(0, Class_CWorld, false, nullptr));
    // Each vector takes three argument positions: start uses 1 to 3 and end 4 to 6, which puts the
    // half size at 7.
    const C3DVector start = script->GetVectorArgument(1, false, C3DVector::ZeroVector);
    const C3DVector end = script->GetVectorArgument(4, false, C3DVector::ZeroVector);
    const float halfSize = script->GetFloatArgument(7, false, 0.0f);
    const CObjectBase* ignore = script->GetObjectArgument(8, Class_CWorldObjectBase, true, nullptr);
    const CString group = script->GetStringArgument(9, true, CString::EmptyString);
    if (!world || !CGameFramework::Game)
        return outcome;
    CGameComponent* found = nullptr;
    CGameFramework::Game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem);
    auto* physics = static_cast<CGameComponent_PhysicsSystem*>(found);
    CPhysicsWorldBase* physicsWorld = physics ? physics->GetWorld(*world) : nullptr;
    if (!physicsWorld)
        return outcome;

    // Set before the cast, so a miss is still reported as an answer.
    outcome.Answered = true;
    CMemScratchPad& pad = *CMemScratchPad::GetThreadScratchPad();
    // The pad belongs to the thread and may already hold other data, so only what is allocated
    // after this marker is released below.
    const unsigned int marker = pad.GetMarker();
    {
        // The results keep their memory in the pad, so the inner scope must destroy them before
        // PopFromMarker releases it.
        CSpatialSearchResults<CPhysicsElementBase> results(pad);
        // The same half size on all three axes sweeps a cube; 0 shrinks it to a point.
        CPhysicsRay_SweptBox ray(start, end, C3DVector(halfSize, halfSize, halfSize), 47);
        physicsWorld->RayCast(ray, results);
        // Stops at the first result that counts, so Time is the earliest such hit only while the
        // results come in ascending time, the order in which the grid partition's RayCast inserts
        // them. Nearer results that do not count are passed over.
        for (const CSpatialSearchResult<CPhysicsElementBase>& result : results.Results)
        {
            if (HitCounts(result.Element, group, ignore))
            {
                outcome.Hit = true;
                outcome.Time = result.Time;
                break;
            }
        }
    }
    pad.PopFromMarker(marker);
    return outcome;
}

int scriptRayCast(CScript* script)
{
    const CRayCastOutcome outcome = CastForScript(script);
    if (!outcome.Answered)
        return 0;
    // The push order is the order the script receives: the hit flag first, then the time, which
    // stays 0 on a miss.
    script->Push(outcome.Hit);
    script->Push(outcome.Time);
    return 2;
}

int scriptAddObject(CScript* script)
{
    auto* world = static_cast<CWorld*>(script->GetObjectArgument(0, Class_CWorld, false, nullptr));
    auto* object = static_cast<CWorldObjectBase*>(script->GetObjectArgument(1, Class_CWorldObjectBase, false, nullptr));
    if (!world || !object)
        return 0;
    // In two worlds' lists at once it would be updated, activated and destroyed twice.
    if (object->GetWorld())
    {
        // The object stays in the world it has; the script sees no error, only the log shows the
        // refusal.
        CLogOutput::OutputString(CString("WARNING: AddObject(): '") + object->GetName().GetString() +
                                 "' is in a world already\n");
        return 0;
    }
    world->AddObject(*object, true);
    return 0;
}
} // namespace

// The table is passed without a length, so the null pair must stay last; new functions go before
// it.
ScriptFuncInfo const WorldLuaFuncs[] = {{luaLevelExample, "LevelExample"},
                                        {luaGetWorldMin, "GetWorldMin"},
                                        {luaGetWorldMax, "GetWorldMax"},
                                        {luaGetWorldFileName, "GetWorldFileName"},
                                        {luaCloseUIScreen, "CloseUIScreen"},
                                        {nullptr, nullptr}};

// Argument 0 is the world the method is called on, so a method's own arguments start at 1. The
// null pair ends this table too.
ScriptFuncInfo const WorldLuaMethods[] = {{scriptRayCast, "RayCast"}, {scriptAddObject, "AddObject"}, {nullptr, nullptr}};

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Registration
// ---------------------------------------------------------------------------------------------------------------------

void CWorld::RegisterScriptFunctions(CScript* script, CWorld* /*world*/)
{
    // The world parameter is unused because the functions find their world when called, so
    // registration does not bind a script to one world.
    if (!script)
        return;
    script->Register(WorldLuaFuncs);
    script->RegisterScriptObjectMethods(WorldLuaMethods);
}

// Adds nothing: "Self" is set by CWorldScriptRegisterer::RegisterGlobals instead.
void CWorld::RegisterScriptGlobals(CScript*, CWorld*)
{
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] CWorldScriptRegisterer
// ---------------------------------------------------------------------------------------------------------------------

void CWorldScriptRegisterer::RegisterFunctions(void* instance, CScript* script) const
{
    CWorldObjectBase::RegisterScriptFunctions(script, nullptr);
    // World may be null here, since the callee does not read it.
    CWorld::RegisterScriptFunctions(script, World);
    if (CGameFramework::Game)
        CGameFramework::Game->RegisterFunctions(instance, script);
}

void CWorldScriptRegisterer::RegisterGlobals(void* instance, CScript* script) const
{
    // No object is bound, so this sets no "Self".
    CWorldObjectBase::RegisterScriptGlobals(script, nullptr);
    if (World && script)
        script->SetGlobal(CString("Self"), World->GetFileSource().GetFileName());
    // Runs even without a world: "Self" is then not set above, but the game's globals are still
    // registered.
    if (CGameFramework::Game)
        CGameFramework::Game->RegisterGlobals(instance, script);
}
