/*
 * Turns physics, pathing and interaction events into calls of Lua functions on the handler script.
 * CheckForScriptEventHandlers first fills the presence table, and the physics and
 * player-interaction events then consult it before they build or fill any arguments. The three
 * physics events share one path, CallPhysicsEvent, which reuses argument arrays kept per thread
 * and picks the set by how deeply events are nested. Replacing the script leaves the old table in
 * force until it is built again.
 */
#include "framework/components/ScriptEventHandler.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_PathPlanner.h"
#include "framework/core/EnumText.h"
#include "framework/core/Property.h"
#include "framework/core/Script.h"
#include "framework/core/WorldObjectBase.h"

namespace
{
const char* const SourceFile = "library/src/framework/components/ObjectComponent_Script";

// Indexed by the enum's value, so the order here must match the enum.
const CString EventTexts[CEnumClass_EScriptEventHandler::NumValues] = {
    "OnWorldActivate", "OnDeactivate", "OnBeginPlay", "OnPhysicsCollision",
    "PlayerInteraction", "HandleMessage", "OnTouch", "OnTouchEnd"};

void Report(const char* expression, int line)
{
    RQWarning(false, expression, SourceFile, line, "Assert!");
    RQDebugBreak();
}

// The physics events' arguments, kept between calls: bodies touch every frame. One set per level of nesting, as a
// handler may raise another event; the calls hold their objects only while they run.
struct CPhysicsEventArgs
{
    // The arrays are filled with null references up front and never change length afterwards, so a
    // later event only swaps the objects in the entries already there.
    CPhysicsEventArgs()
    {
        for (int i = 0; i < 2; ++i)
            Owners.AddObject(nullptr);
        for (int i = 0; i < 4; ++i)
            WithComponents.AddObject(nullptr);
    }
    CManagedPropertyArray Owners;
    CManagedPropertyArray WithComponents;
};
const int KeptEventDepth = 4;
// The number of physics handlers running on this thread through the kept arguments, which is also
// the index of the next free set. It stays within 0 to 4, and at 4 no set is left.
thread_local int EventDepth = 0;

CPhysicsEventArgs& KeptEventArgs(int depth)
{
    thread_local CPhysicsEventArgs kept[KeptEventDepth];
    return kept[depth];
}

// Reads one object per entry of the array, so the list must be at least that long. A null list
// clears the entries. The cast relies on the arrays holding nothing but object references, as
// their constructor leaves them.
void SetObjects(CManagedPropertyArray& args, CObjectBase* const* objects)
{
    for (size_t i = 0; i < args.size(); ++i)
        static_cast<CProperty_ObjectReference*>(args[i])->SetObject(objects ? objects[i] : nullptr);
}
} // namespace

// [SECTION] Event names

IMPLEMENT_ENUM_CLASS_NAMES(EScriptEventHandler, EventTexts)

// [SECTION] Handler

const char* const CScriptEventHandler::PlayerInteractionFunction = "OnPlayerInteraction";

bool CScriptEventHandler::CheckHandlerScript() const
{
    if (HandlerScript)
        return true;
    Report("HandlerScript", 35);
    return false;
}

void CScriptEventHandler::CheckForScriptEventHandlers()
{
    // Cleared before the script check, so without a script every event counts as absent instead of
    // keeping the answers of an earlier one.
    PresenceTable.assign(CEnumClass_EScriptEventHandler::NumValues, false);
    if (!CheckHandlerScript())
        return;
    for (unsigned int i = 0; i < CEnumClass_EScriptEventHandler::NumValues; ++i)
    {
        // The player-interaction flag is detected under the name the event calls, so defining that one name is
        // enough to receive it.
        const CString name = i == EScriptEventHandler_PlayerInteraction
                                 ? CString(PlayerInteractionFunction)
                                 : EventTexts[i];
        PresenceTable[i] = HandlerScript->DoesFunctionExist(name);
    }
}

bool CScriptEventHandler::IsScriptEventHandlerPresent(EScriptEventHandler event) const
{
    const size_t index = static_cast<size_t>(event);
    return index < PresenceTable.size() && PresenceTable[index];
}

void CScriptEventHandler::CallPhysicsEvent(EScriptEventHandler event, CObjectComponent_Physics& listened,
                                           CObjectComponent_Physics& other, bool withComponents)
{
    if (!CheckHandlerScript() || !IsScriptEventHandlerPresent(event))
        return;
    CWorldObjectBase* otherOwner = other.GetOwner();
    CWorldObjectBase* listenedOwner = listened.GetOwner();
    if (!otherOwner)
        Report("other_component.GetOwner()", 60);
    if (!listenedOwner)
        Report("listened_component.GetOwner()", 61);
    // The owners come first so that the two-argument events can use the same list: they read only
    // its first two entries, while OnTouch reads all four.
    CObjectBase* const objects[] = {listenedOwner, otherOwner, &listened, &other};
    const size_t count = withComponents ? 4 : 2;
    // Four nested events use sets 0 to 3. A fifth would index past the kept sets, so it builds an
    // array of its own for the one call.
    if (EventDepth >= KeptEventDepth)
    {
        CManagedPropertyArray args;
        for (size_t i = 0; i < count; ++i)
            args.AddObject(objects[i]);
        HandlerScript->CallVoidFunction(EventTexts[event], args);
        return;
    }
    // Only the kept arguments are touched after the call: the handler may be gone by then.
    CPhysicsEventArgs& kept = KeptEventArgs(EventDepth);
    CManagedPropertyArray& args = withComponents ? kept.WithComponents : kept.Owners;
    SetObjects(args, objects);
    // Raised before the call so that an event raised inside the handler takes the next set and
    // does not overwrite the arguments of this one.
    ++EventDepth;
    HandlerScript->CallVoidFunction(EventTexts[event], args);
    --EventDepth;
    // Drops the references, so that the kept set does not hold on to these objects until the next
    // event at this depth.
    SetObjects(args, nullptr);
}

void CScriptEventHandler::OnPhysicsCollision(CObjectComponent_Physics& listened, CObjectComponent_Physics& other)
{
    CallPhysicsEvent(EScriptEventHandler_OnPhysicsCollision, listened, other, false);
}

void CScriptEventHandler::OnTouch(CObjectComponent_Physics& listened, CObjectComponent_Physics& other)
{
    CallPhysicsEvent(EScriptEventHandler_OnTouch, listened, other, true);
}

void CScriptEventHandler::OnTouchEnd(CObjectComponent_Physics& listened, CObjectComponent_Physics& other)
{
    CallPhysicsEvent(EScriptEventHandler_OnTouchEnd, listened, other, false);
}

void CScriptEventHandler::OnPlayerInteraction(CWorldObjectBase& interactor)
{
    if (!CheckHandlerScript() || !IsScriptEventHandlerPresent(EScriptEventHandler_PlayerInteraction))
        return;
    // Built afresh for each call, unlike the physics arguments.
    CManagedPropertyArray args;
    args.AddObject(&interactor);
    HandlerScript->CallVoidFunction(PlayerInteractionFunction, args);
}

void CScriptEventHandler::OnPathingFailed(CObjectComponent_PathPlanner* planner, C3DVector const& start,
                                          C3DVector const& goal, bool noStartNode, bool noGoalNode, bool flag)
{
    if (!CheckHandlerScript())
        return;
    CManagedPropertyArray args;
    // A null planner still leads to a call, with a null first argument, so the positions of the
    // other five stay the same for the script.
    args.AddObject(planner ? planner->GetOwner() : nullptr);
    args.push_back(new CProperty_Vector(start));
    args.push_back(new CProperty_Vector(goal));
    args.push_back(new CProperty_Bool(noStartNode));
    args.push_back(new CProperty_Bool(noGoalNode));
    args.push_back(new CProperty_Bool(flag));
    // This name has no value in the event enum and so no entry in the presence table to ask.
    HandlerScript->CallVoidFunction("OnPathingFailed", args);
}
