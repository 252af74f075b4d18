#pragma once
// Ties its owner to player 0's controls and on-screen action buttons. Gameplay user actions are bound to named
// controls (run on a press, a release or every frame of a hold) and to named widgets (run on a touch); of several
// bindings of one kind, only the first whose action is valid runs, except held keys, which run all. While active it
// consumes every input event it is offered, shows its own screen, and keeps the action buttons labelled and shown
// only while their action can be performed. Movement controllers derive from it and read the movement flag.

#include "framework/UI/UIWidgetComponent.h"
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/SharedObject.h"
#include "framework/input/ControlMap.h"
#include "framework/input/InputEventListener.h"
#include "framework/math/Vector.h"

#include <map>
#include <set>
#include <vector>

class CClientView;
class CEulerRotation;
class CObjectComponent_Camera;
class CGameplayUserAction;
class CObjectComponent_Physics;
class CPlayer;
class CResourceObject_ObjectTemplate;
class CUIScreen;
class CUIWidget;

// When a control-bound action runs.
enum EKeyEvent
{
    KeyEvent_KeyDown = 0,
    KeyEvent_KeyUp = 1,
    KeyEvent_KeyHeld = 2,
    KeyEvent_Unknown = 3
};

class CEnumClass_EKeyEvent
{
public:
    static const unsigned int NumValues = 4;

    // "Unknown" for a value out of range.
    static const CString& GetString(EKeyEvent value);
    // "KeyDown", "KeyUp" or "KeyHeld" in any ASCII letter case; anything else is Unknown.
    static EKeyEvent GetEnumFromString(const CString& text);
    // Keeps the low 8 bits of each character.
    static EKeyEvent GetEnumFromString(const CWString& text);
};

class CObjectComponent_PlayerInput : public CObjectComponentBase, public CInputEventListener, public CUIEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    struct CUserActionData
    {
        // Owned by the component.
        CGameplayUserAction* Action;
        EKeyEvent Event;
    };
    struct CUserUIActionData
    {
        // Owned by the component.
        CGameplayUserAction* Action;
        // Null until the widget is found.
        CWeakPointer<CUIWidget> Widget;
    };

    // Leaves the UI manager's listeners, where a component of the same address may have been left behind.
    explicit CObjectComponent_PlayerInput(const CIndexedString& name);
    // Deletes the actions it holds, and leaves the listener lists it may still be in, so none calls a dead listener.
    ~CObjectComponent_PlayerInput() override;

    // "UIScreen" ("resource": an object template of a screen) and "UserAction" elements: "control" (a control's
    // registered name, exactly) or else "uiid" (a widget name), "action" (a gameplay user action class) and "event"
    // ("KeyDown", "KeyUp" or "KeyHeld", any letter case; "KeyDown" when left out). The control bindings read before
    // are let go of; the widget bindings add up, so a template's and an object's own both count.
    void ReadFromXML(const CXmlElement& element) override;
    // "UIScreen" always (an empty "resource" without a screen), then the control bindings, then the widget ones.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Runs the held keys' actions and relabels, shows or closes the action buttons.
    void Update(float dt) override;
    // Active again: finds the bound widgets.
    void OnOwnerActivated() override;
    void OnOwnerRemovedFromWorld() override;
    // Gives player 0 the owner when it has no object, listens to input and to the UI, shows the screen.
    void OnActivate() override;
    // Closes the screen and stops listening to input; the UI listener stays until the owner leaves the world.
    void OnDeactivate() override;

    // Runs the first valid binding of the control for a press or a release; the event is consumed in every case.
    bool OnInputEvent(const CInputEvent& event) override;
    // Runs the first valid binding of the pressed widget; true when its name is bound.
    bool OnUIMouseDown(const CUIMouseEvent& event, CUIWidget* widget) override;
    // Any screen shown may hold bound widgets.
    void OnUIScreenShown(CUIScreen* screen, const CString& tag) override;
    // Points the widget bindings at the widgets the UI manager finds; one not found keeps its widget.
    void FindUIWidgets();

    // Binds a new action of the class to the control; false, binding nothing, for a control or class not known.
    bool AddControlAction(const CString& controlName, const CString& actionClass, EKeyEvent event);
    // Blocks movement under the key, or lifts that key's block; movement is allowed while no key blocks it.
    void SetAllowMovement(bool allow, void* key);
    bool GetAllowMovement() const { return AllowMovement; }

    const std::map<EGameInputControl, std::vector<CUserActionData>>& GetControlActions() const
    {
        return ControlActions;
    }
    const std::map<CString, std::vector<CUserUIActionData>>& GetUIActions() const { return UIActions; }
    CUIScreen* GetUIScreen() const { return UIScreen.Get(); }

protected:
    // Player 0; null, with a warning when the player manager exists, when there is none.
    static CPlayer* LocalPlayer();
    // A control that is missing counts as not held and as 0, as does a value that is not finite.
    static bool IsControlHeld(EGameInputControl control);
    static float GetControlValue(EGameInputControl control);
    // The owner's physics component (of any physics class); null without an owner or one.
    CObjectComponent_Physics* GetOwnerPhysics() const;

    // What the movement controllers read each frame.
    struct CMoveInput
    {
        // The movement keys or the direction pad: +1 forward (W, up) or back (-1), +1 left (A) or right (-1).
        float Forward = 0.0f;
        float Left = 0.0f;
        bool KeyHeld = false;
        // A biped's walk and run speeds and airborne state; 300, 500 and 0 for other physics.
        bool Biped = false;
        float WalkSpeed = 300.0f;
        float RunSpeed = 500.0f;
        int State = 0;
    };
    static CMoveInput ReadMoveInput(const CObjectComponent_Physics& physics);
    // The stick's deflection, the root taken in double precision.
    static float StickLength(float ax, float ay);
    // Sets the velocity along the move at the speed (zero for no move), only on the ground or in the air and while
    // movement is allowed (in the air also while blocked when airSteers); turns toward the move first when asked.
    // Blocked, it stops the owner (see HaltMovement).
    void ApplyMove(CObjectComponent_Physics& physics, int state, const C3DVector& move, const CEulerRotation& heading,
                   float speed, bool turn, bool airSteers = false);
    // Movement is blocked or input is the UI's: the owner's commanded velocity goes to zero once, as the block begins,
    // so a player does not walk on through a dialogue, and whatever moves it while the block lasts (a script) is left
    // alone. The next move the input applies ends the block.
    void HaltMovement(CObjectComponent_Physics& physics);
    void HaltMovement();

    // The player whose world object is the owner, with its active camera and current view. A missing player or view
    // manager is warned about under the source's name (asserted, with a missing player or camera too, when asserts is
    // set); false, with nothing to use, unless all three are found.
    struct CPlayerView
    {
        CPlayer* Player = nullptr;
        CObjectComponent_Camera* Camera = nullptr;
        CClientView* View = nullptr;
    };
    bool FindPlayerView(const char* sourceFile, CPlayerView& out, bool asserts = false) const;
    // The view's forward direction laid flat on the ground and made unit length; zero when the view looks straight up
    // or down.
    static C3DVector FlatHeading(const CClientView& view);
    // Turns the owner's heading by the angle through its physics component, its pitch kept within 40 degrees and its
    // roll levelled; every frame, so the owner stays upright also without a turn.
    void TurnHeadingLevel(CObjectComponent_Physics& physics, float turn) const;
    // Aims the owner's projectile weapon from the camera at the point under the cursor on the far plane and pulls
    // its trigger with no target; nothing without a weapon.
    void FireAtCursor(const CPlayerView& view, const C2DVector& cursor) const;

private:
    void DeleteControlActions();

    std::map<EGameInputControl, std::vector<CUserActionData>> ControlActions;
    std::map<CString, std::vector<CUserUIActionData>> UIActions;
    bool AllowMovement = true;
    // Set once the block's stop is made, until a move is applied again.
    bool Halted = false;
    std::set<void*> MovementBlockers;
    CSmartPointer<CUIScreen> UIScreen;
    CSmartPointer<CResourceObject_ObjectTemplate> UIScreenTemplate;
    // Counts the times the bindings were let go of, so a walk notices its actions are gone.
    unsigned int BindingsGeneration = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_PlayerInput)
