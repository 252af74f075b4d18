#pragma once
// Steers its owner for player 0: while active it listens to the input manager, and its owner becomes player 0's
// world object when that player has none. Gameplay user actions bound to controls run on the input events of their
// control: the first of them that is valid for player 0.

#include "framework/core/ObjectComponentBase.h"
#include "framework/input/ControlMap.h"
#include "framework/input/InputEventListener.h"

#include <map>
#include <vector>

class CGameplayUserAction;

// When a control-bound action runs.
enum EKeyEvent
{
    KeyEvent_KeyDown = 0,
    KeyEvent_KeyUp = 1,
    KeyEvent_KeyHeld = 2,
    KeyEvent_Unknown = 3
};

class CObjectComponent_PlayerInput : public CObjectComponentBase, public CInputEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    struct CUserActionData
    {
        // Owned by the component.
        CGameplayUserAction* Action;
        EKeyEvent Event;
    };

    explicit CObjectComponent_PlayerInput(const CIndexedString& name) : CObjectComponentBase(name) {}
    // Deletes the actions it holds.
    ~CObjectComponent_PlayerInput() override;

    // "UserAction" elements with "control" (a control's registered name), "action" (a gameplay user action class)
    // and "event" ("KeyDown", "KeyUp" or "KeyHeld", any letter case; "KeyDown" when left out) make the control
    // bindings, in place of those read before.
    void ReadFromXML(const CXmlElement& element) override;
    // Binds a new action of the class to the control; false, binding nothing, for a control or class not known.
    bool AddControlAction(const CString& controlName, const CString& actionClass, EKeyEvent event);
    const std::map<EGameInputControl, std::vector<CUserActionData>>& GetControlActions() const
    {
        return ControlActions;
    }
    // Runs the first valid binding of the control for a press or a release; the event is consumed in every case.
    bool OnInputEvent(const CInputEvent& event) override;

    void OnActivate() override;
    void OnDeactivate() override;
    // Tells the player manager that the player's object has left the world.
    void OnOwnerRemovedFromWorld() override;

private:
    void DeleteControlActions();

    std::map<EGameInputControl, std::vector<CUserActionData>> ControlActions;
    // Counts the times the bindings were let go of, so a walk notices its actions are gone.
    unsigned int BindingsGeneration = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_PlayerInput)
