#pragma once
// Hands engine events to the Lua functions of a handler script, by name. Once the script is loaded the handler asks
// it once which event functions it defines (the presence table); from then on an event whose function is missing is
// skipped without entering Lua. The script object component derives from it, and so may any other scripted owner.

#include "framework/AI/pathfinding/PathingEventListener.h"
#include "framework/core/BaseString.h"
#include "framework/physics/PhysicsEventListener.h"

#include <vector>

class CScript;
class CWorldObjectBase;

// The event names; each text is also the name of the Lua function looked up, except for value 4 (see
// CScriptEventHandler::OnPlayerInteraction).
enum EScriptEventHandler
{
    EScriptEventHandler_OnWorldActivate = 0,
    EScriptEventHandler_OnDeactivate = 1,
    EScriptEventHandler_OnBeginPlay = 2,
    EScriptEventHandler_OnPhysicsCollision = 3,
    EScriptEventHandler_PlayerInteraction = 4,
    EScriptEventHandler_HandleMessage = 5,
    EScriptEventHandler_OnTouch = 6,
    EScriptEventHandler_OnTouchEnd = 7
};

class CEnumClass_EScriptEventHandler
{
public:
    static const unsigned int NumValues = 8;
    static CString const& GetString(EScriptEventHandler value);
    // Compared with the texts of values 0 to 6 ignoring ASCII case; no match gives the last value.
    static EScriptEventHandler GetEnumFromString(CString const& text);
    static EScriptEventHandler GetEnumFromString(CWString const& text);
};

class CScriptEventHandler : public CPhysicsEventListener, public CPathingEventListener
{
public:
    // The Lua function the player-interaction event calls and whose presence gates it.
    static const char* const PlayerInteractionFunction;

    CScriptEventHandler() = default;
    virtual ~CScriptEventHandler() = default;

    void OnPhysicsCollision(CObjectComponent_Physics& listened, CObjectComponent_Physics& other) override;
    void OnTouch(CObjectComponent_Physics& listened, CObjectComponent_Physics& other) override;
    void OnTouchEnd(CObjectComponent_Physics& listened, CObjectComponent_Physics& other) override;
    // Not gated: always called.
    void OnPathingFailed(CObjectComponent_PathPlanner* planner, C3DVector const& start, C3DVector const& goal,
                         bool noStartNode, bool noGoalNode, bool flag) override;
    // Rebuilds the presence table from the handler script's global functions.
    virtual void CheckForScriptEventHandlers();

    // The script is not owned and the table is not rebuilt.
    void SetHandlerScript(CScript* script) { HandlerScript = script; }
    CScript* GetHandlerScript() const { return HandlerScript; }
    // False before the table was ever built.
    bool IsScriptEventHandlerPresent(EScriptEventHandler event) const;
    // Calls "OnPlayerInteraction" with the interacting object, when the script defined it.
    void OnPlayerInteraction(CWorldObjectBase& interactor);

protected:
    // False, with the "HandlerScript" report, when there is no handler script.
    bool CheckHandlerScript() const;

    CScript* HandlerScript = nullptr;
    std::vector<bool> PresenceTable;

private:
    // The gate and the call of the physics events: reports a missing owner and calls with it as nil.
    void CallPhysicsEvent(EScriptEventHandler event, CObjectComponent_Physics& listened,
                          CObjectComponent_Physics& other, bool withComponents);
};
