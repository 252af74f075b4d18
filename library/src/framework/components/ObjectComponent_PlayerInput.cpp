/*
 * Turns control and widget events into gameplay actions for player 0 and gives movement
 * controllers shared helpers for reading input, moving, turning and aiming. ReadFromXML fills two
 * maps, one keyed by control and one by widget name. OnInputEvent serves presses and releases from
 * the first, Update serves holds from it, and OnUIMouseDown serves touches from the second, once
 * FindUIWidgets has tied names to live widgets. Since an action may cause the control bindings to
 * be read again, walks over them compare BindingsGeneration with a saved value before touching an
 * action pointer. Movement goes through ApplyMove, which shares the Halted flag with HaltMovement.
 */
#include "framework/components/ObjectComponent_PlayerInput.h"

#include "Platform/Platform_Blackberry/PlatformInput.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextButton.h"
#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/input/InputControl_Float.h"
#include "framework/core/ClassManager.h"
#include "framework/core/EnumText.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/game/GameFramework.h"
#include "framework/input/GameInput.h"
#include "framework/input/GameplayUserAction.h"
#include "framework/input/InputControlBase.h"
#include "framework/input/InputControl_Key.h"
#include "framework/input/InputEvent.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"

#include <algorithm>
#include <cmath>

// The class record is built by the central registration unit.

namespace
{
const char* const SourceFile = "library/src/framework/components/ObjectComponent_PlayerInput";

// The order must match the values of EKeyEvent, because GetString indexes this table by value.
// "Unknown" has to stay last, as it is also the fallback for values out of range.
const CString KeyEventNames[CEnumClass_EKeyEvent::NumValues] = {CString("KeyDown"), CString("KeyUp"),
                                                                CString("KeyHeld"), CString("Unknown")};
} // namespace

const CString& CEnumClass_EKeyEvent::GetString(EKeyEvent value)
{
    // The unsigned cast lets one comparison cover both ends: -1 becomes a huge number, fails the
    // test against 4 and gives index 3, "Unknown", just as 7 does.
    const unsigned int index = static_cast<unsigned int>(value);
    return KeyEventNames[index < NumValues ? index : NumValues - 1];
}

IMPLEMENT_ENUM_FROM_STRING(EKeyEvent, KeyEventNames)

CObjectComponent_PlayerInput::CObjectComponent_PlayerInput(const CIndexedString& name) : CObjectComponentBase(name)
{
    if (CUIManager* ui = CGameFramework::StaticGetUIManager())
        ui->UnregisterUIEventListener(*this);
}

CObjectComponent_PlayerInput::~CObjectComponent_PlayerInput()
{
    CGameInput::InputManager.RemoveInputEventListener(this);
    if (CUIManager* ui = CGameFramework::StaticGetUIManager())
        ui->UnregisterUIEventListener(*this);
    DeleteControlActions();
    // The map is emptied by the swap before an action is deleted, so an action's destructor that
    // looks at the widget bindings finds none. This matches what DeleteControlActions does for the
    // control bindings.
    std::map<CString, std::vector<CUserUIActionData>> widgetActions;
    widgetActions.swap(UIActions);
    for (auto& entry : widgetActions)
        for (CUserUIActionData& binding : entry.second)
            delete binding.Action;
    UIScreen = nullptr;
    UIScreenTemplate = nullptr;
    MovementBlockers.clear();
}

void CObjectComponent_PlayerInput::DeleteControlActions()
{
    // The control values stay listed with empty lists. The actions go only after the lists are empty, so an action's
    // destructor that reads the bindings finds none.
    std::vector<CGameplayUserAction*> actions;
    for (auto& entry : ControlActions)
    {
        for (CUserActionData& binding : entry.second)
            actions.push_back(binding.Action);
        entry.second.clear();
    }
    // Raised before the deletes and even when nothing was bound. OnInputEvent and Update save this
    // number before they call into an action and drop their pointers when it has changed, so a new
    // path that deletes control actions must raise it too.
    ++BindingsGeneration;
    for (CGameplayUserAction* action : actions)
        delete action;
}

CPlayer* CObjectComponent_PlayerInput::LocalPlayer()
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    if (!players)
        return nullptr;
    CPlayer* player = players->GetPlayer(0);
    RQWarning(player != nullptr, "player", SourceFile, __LINE__, "Warning: no player 0 for the player input\n");
    return player;
}

bool CObjectComponent_PlayerInput::IsControlHeld(EGameInputControl control)
{
    const CInputControlBase* found = CGameInput::InputManager.GetControlMap().GetControl(control);
    return found && found->GetHeld();
}

float CObjectComponent_PlayerInput::GetControlValue(EGameInputControl control)
{
    // A missing control and one that is not a float control both end as a null pointer here and
    // read as 0. The finite test keeps a NaN or infinite reading out of the movement arithmetic.
    const auto* found =
        dynamic_cast<const CInputControl_Float*>(CGameInput::InputManager.GetControlMap().GetControl(control));
    return found && std::isfinite(found->Value) ? found->Value : 0.0f;
}

CObjectComponent_Physics* CObjectComponent_PlayerInput::GetOwnerPhysics() const
{
    CWorldObjectBase* owner = GetOwner();
    return owner ? dynamic_cast<CObjectComponent_Physics*>(owner->GetObjectComponent(Class_CObjectComponent_Physics))
                 : nullptr;
}

CObjectComponent_PlayerInput::CMoveInput CObjectComponent_PlayerInput::ReadMoveInput(const CObjectComponent_Physics& physics)
{
    CMoveInput input;
    // The arrow keys walk as W, A, S and D do, for a player who reaches for them first.
    auto held = [](EGameInputControl key, EGameInputControl arrow, EGameInputControl pad) {
        return IsControlHeld(key) || IsControlHeld(arrow) || IsControlHeld(pad);
    };
    const bool forward =
        held(EGameInputControl_Key_W, EGameInputControl_Key_Cursor_Up, EGameInputControl_Controller_DPad_Up);
    const bool back =
        held(EGameInputControl_Key_S, EGameInputControl_Key_Cursor_Down, EGameInputControl_Controller_DPad_Down);
    const bool left =
        held(EGameInputControl_Key_A, EGameInputControl_Key_Cursor_Left, EGameInputControl_Controller_DPad_Left);
    const bool right =
        held(EGameInputControl_Key_D, EGameInputControl_Key_Cursor_Right, EGameInputControl_Controller_DPad_Right);
    // Opposite directions cancel: with W and S both held this is 1 - 1 = 0. KeyHeld is still true
    // then, so a caller can tell cancelled keys from no keys. Several inputs for one direction
    // count once, so W with the up arrow gives 1, not 2.
    input.Forward = (forward ? 1.0f : 0.0f) - (back ? 1.0f : 0.0f);
    input.Left = (left ? 1.0f : 0.0f) - (right ? 1.0f : 0.0f);
    input.KeyHeld = forward || back || left || right;
    // Physics of another class keeps the defaults of CMoveInput. Its State of 0 passes the state
    // test in ApplyMove, so such an owner can be moved as well.
    if (const auto* biped = dynamic_cast<const CObjectComponent_BipedPhysics*>(&physics))
    {
        input.Biped = true;
        input.WalkSpeed = biped->GetWalkSpeed();
        input.RunSpeed = biped->GetRunSpeed();
        input.State = biped->GetPhysicsMode();
    }
    return input;
}

float CObjectComponent_PlayerInput::StickLength(float ax, float ay)
{
    // Squaring in double keeps large inputs from overflowing: 1e30 squared does not fit a float
    // but fits a double. For 3 and 4 the result is 5.
    return static_cast<float>(std::sqrt(static_cast<double>(ax) * ax + static_cast<double>(ay) * ay));
}

// The checks run in a fixed order: a state other than 0 or 1 leaves the velocity and Halted
// untouched, a block halts the owner, a zero move stops it, and only then is the move turned into
// a direction and a velocity.
void CObjectComponent_PlayerInput::ApplyMove(CObjectComponent_Physics& physics, int state, const C3DVector& move,
                                             const CEulerRotation& heading, float speed, bool turn, bool airSteers)
{
    // Both airborne states steer alike.
    if (state != 0 && state != 1)
        return;
    // With movement blocked, state 0 halts whatever airSteers says, while state 1 with airSteers
    // set falls through and is steered as usual.
    if (!AllowMovement && !(airSteers && state == 1))
    {
        HaltMovement(physics);
        return;
    }
    // Cleared before the zero-move test, so a call without a direction also ends the halt, and the
    // next block makes its own stop again.
    Halted = false;
    // Only X and Y decide whether there is a move; a move with nothing but Z counts as none and
    // sets the velocity to zero.
    if (move.X * move.X + move.Y * move.Y <= 0.0f)
    {
        physics.SetVelocity(C3DVector());
        return;
    }
    // The move is relative to the heading, so the angles are added: a move yaw of 0.5 under a
    // heading yaw of 1.0 faces 1.5. Only the direction of the move survives this step. Moves of
    // (0.3, 0, 0) and (1, 0, 0) give the same velocity, so a caller that wants a partial stick to
    // be slower must lower speed itself.
    const CEulerRotation m = move.ToEuler();
    const CQuaternion rotation(CEulerRotation(m.Yaw + heading.Yaw, m.Pitch + heading.Pitch, m.Roll + heading.Roll));
    if (turn)
        physics.TurnTowardRotation(rotation);
    physics.SetVelocity(rotation.ForwardVector() * speed);
}

void CObjectComponent_PlayerInput::HaltMovement(CObjectComponent_Physics& physics)
{
    if (Halted)
        return;
    // Calls after the first return above without touching the velocity, so this can be called
    // every frame of a block. Only ApplyMove clears the flag.
    Halted = true;
    physics.SetVelocity(C3DVector());
}

void CObjectComponent_PlayerInput::HaltMovement()
{
    // Without physics the flag stays as it was, so the stop is still made by a later call that
    // finds a physics component.
    if (CObjectComponent_Physics* physics = GetOwnerPhysics())
        HaltMovement(*physics);
}

void CObjectComponent_PlayerInput::ReadFromXML(const CXmlElement& element)
{
    // Only the control bindings are dropped. UIActions is left alone, so reading the same element
    // twice binds its widget actions twice.
    DeleteControlActions();
    CObjectComponentBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("UIScreen"))
        {
            const CString path = child->getStringAttribute("resource", CString::EmptyString);
            if (path.empty())
                continue;
            auto* screenTemplate = dynamic_cast<CResourceObject_ObjectTemplate*>(
                CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_ObjectTemplate, false));
            // Template and screen change together, and only once a screen was made. A resource
            // that gives none leaves the earlier pair in place, and WriteToXML keeps naming the
            // template of the screen in use.
            if (CUIScreen* screen = CUIManager::NewScreenFromTemplate(screenTemplate, Class_CUIScreen))
            {
                UIScreenTemplate = screenTemplate;
                UIScreen = screen;
            }
            continue;
        }
        if (!child->hasTagName("UserAction"))
            continue;
        const CString control = child->getStringAttribute("control", CString::EmptyString);
        const CString uiid = child->getStringAttribute("uiid", CString::EmptyString);
        const CString actionClass = child->getStringAttribute("action", CString::EmptyString);
        // Text that is not recognised becomes KeyEvent_Unknown. Such a control binding is stored
        // and written back, but it never runs, because OnInputEvent looks for KeyDown or KeyUp and
        // Update for KeyHeld.
        const EKeyEvent event =
            CEnumClass_EKeyEvent::GetEnumFromString(child->getStringAttribute("event", CString("KeyDown")));
        // An element with both attributes is bound to the control alone; its "uiid" is then
        // ignored. One with neither is skipped.
        if (!control.empty())
        {
            // The result is not looked at: an unknown control or action class drops this one
            // binding and the reading goes on.
            AddControlAction(control, actionClass, event);
        }
        else if (!uiid.empty())
        {
            // The class name comes from data and may name something that is not an action. The
            // cast sorts that out, and the object is deleted here because nobody else holds it. A
            // null result is harmless to delete.
            CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(actionClass);
            auto* action = dynamic_cast<CGameplayUserAction*>(made);
            if (action)
                UIActions[uiid].push_back(CUserUIActionData{action, nullptr});
            else
                delete made;
        }
    }
}

void CObjectComponent_PlayerInput::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    CXmlElement* screen = new CXmlElement(CString("UIScreen"));
    screen->setAttribute(CString("resource"), UIScreenTemplate
                                                  ? UIScreenTemplate->GetFileSource().GetRelativePathName(false)
                                                  : CString::EmptyString);
    element.addChildElement(screen);
    const CControlMap& controls = CGameInput::InputManager.GetControlMap();
    // The map puts the elements in order of control value rather than the order they were read.
    // Within one control the order is kept, which matters because the first valid binding wins on
    // a press or release.
    for (const auto& entry : ControlActions)
    {
        const CInputControlBase* control = controls.GetControl(entry.first);
        if (!control)
            continue;
        for (const CUserActionData& binding : entry.second)
        {
            CXmlElement* action = new CXmlElement(CString("UserAction"));
            action->setAttribute(CString("control"), control->GetName());
            action->setAttribute(CString("event"), CEnumClass_EKeyEvent::GetString(binding.Event));
            action->setAttribute(CString("action"), CString(binding.Action->GetClass().GetName()));
            element.addChildElement(action);
        }
    }
    // No "event" is written, because a widget binding has none; ReadFromXML reads the attribute
    // but does not store it for widgets.
    for (const auto& entry : UIActions)
        for (const CUserUIActionData& binding : entry.second)
        {
            CXmlElement* action = new CXmlElement(CString("UserAction"));
            action->setAttribute(CString("uiid"), entry.first);
            action->setAttribute(CString("action"), CString(binding.Action->GetClass().GetName()));
            element.addChildElement(action);
        }
}

bool CObjectComponent_PlayerInput::AddControlAction(const CString& controlName, const CString& actionClass,
                                                    EKeyEvent event)
{
    // A negative index means that the name is not registered. It is tested before the action is
    // created, so this failure has nothing to clean up.
    const int control = CGameInput::InputManager.GetControlMap().GetControlIndex(controlName);
    if (control < 0)
        return false;
    CObjectBase* made = CClass::GetClassManager()->CreateClassFromName(actionClass);
    auto* action = dynamic_cast<CGameplayUserAction*>(made);
    if (!action)
    {
        delete made;
        return false;
    }
    // Appending gives earlier bindings precedence in OnInputEvent. The generation is not raised,
    // since no existing action is deleted.
    ControlActions[static_cast<EGameInputControl>(control)].push_back(CUserActionData{action, event});
    return true;
}

// The key is only an identity and is never dereferenced. Blocks do not count up per key: after
// blocking twice with A and once with B, one lift of A and one of B allow movement again. Lifting
// a key that holds no block changes nothing.
void CObjectComponent_PlayerInput::SetAllowMovement(bool allow, void* key)
{
    if (allow)
        MovementBlockers.erase(key);
    else
        MovementBlockers.insert(key);
    // The flag mirrors the set and must be refreshed after each change to it. Nothing is stopped
    // here; the owner halts at the next ApplyMove or HaltMovement call.
    AllowMovement = MovementBlockers.empty();
}

C3DVector CObjectComponent_PlayerInput::FlatHeading(const CClientView& view)
{
    C3DVector heading = view.GetForwardVector();
    // Without Z the vector is shorter than 1 unless the view is level, hence the rescaling: (0.6,
    // 0, 0.8) becomes (0.6, 0, 0), its squared length is 0.36, and dividing by 0.6 gives (1, 0,
    // 0).
    heading.Z = 0.0f;
    const float length2 = heading.X * heading.X + heading.Y * heading.Y;
    // The limit applies to the squared length, so a flat part shorter than 0.0001 counts as none.
    // This also keeps the division away from zero.
    return length2 < 1e-8f ? C3DVector() : heading * (1.0f / std::sqrt(length2));
}

bool CObjectComponent_PlayerInput::FindPlayerView(const char* sourceFile, CPlayerView& out, bool asserts) const
{
    // Cleared first, so a caller that reuses the struct does not see last frame's pointers after a
    // failure.
    out = CPlayerView();
    // Both reporters are cast to one signature, so the calls below are written once and asserts
    // alone picks which one they reach.
    auto report = asserts ? static_cast<void (*)(bool, const char*, const char*, int, const char*, ...)>(&RQAssert)
                          : static_cast<void (*)(bool, const char*, const char*, int, const char*, ...)>(&RQWarning);
    CGameFramework* game = CGameFramework::Game.Get();
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CGameComponent_ViewManager* views = game ? game->ViewManager.Get() : nullptr;
    report(players != nullptr, "player_manager", sourceFile, __LINE__, "Warning: no player manager\n");
    report(views != nullptr, "view_manager", sourceFile, __LINE__, "Warning: no view manager\n");
    CWorldObjectBase* owner = GetOwner();
    if (!players || !views || !owner)
        return false;
    CPlayer* player = players->GetPlayerFromWorldObject(*owner);
    // In the warning mode a missing player or camera fails silently, so an object that no player
    // controls can call this each frame without filling the log.
    if (asserts)
        report(player != nullptr, "player", sourceFile, __LINE__, "Warning: no player for the object\n");
    if (!player)
        return false;
    CObjectComponent_Camera* camera = views->GetActivePlayerCamera(player);
    if (asserts)
        report(camera != nullptr, "camera", sourceFile, __LINE__, "Warning: no active camera\n");
    CClientView* view = views->GetCurrentView(*player);
    // A missing view is reported in neither mode; the caller learns of it only from the false
    // result.
    if (!camera || !view)
        return false;
    out.Player = player;
    out.Camera = camera;
    out.View = view;
    return true;
}

void CObjectComponent_PlayerInput::TurnHeadingLevel(CObjectComponent_Physics& physics, float turn) const
{
    // In radians: 40 * pi / 180.
    const float pitchLimit = 0.69813174f;
    CWorldObjectBase* owner = GetOwner();
    CEulerRotation current;
    if (owner)
        CMatrix3(owner->GetRotation()).ToEuler(current);
    // A pitch of 1.0 is brought down to about 0.698, while -0.5 passes unchanged.
    const float pitch = std::min(std::max(current.Pitch, -pitchLimit), pitchLimit);
    // The turn is relative to the yaw the owner has now, so a turn of 0 asks for the present
    // heading with the pitch limited and the roll at zero.
    physics.TurnTowardRotation(CQuaternion(CEulerRotation(current.Yaw + turn, pitch, 0.0f)));
}

void CObjectComponent_PlayerInput::FireAtCursor(const CPlayerView& view, const C2DVector& cursor) const
{
    CWorldObjectBase* owner = GetOwner();
    CObjectComponent_ProjectileWeapon* weapon =
        owner ? CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*owner, 0, CString()) : nullptr;
    if (!weapon || !view.View || !view.Camera)
        return;
    // The weapon fires only for a wielder, and whoever makes it fire names it.
    weapon->SetWielder(owner);
    weapon->SetAimDirectionOverride(true);
    C3DVector point;
    // The cursor is used as clip coordinates, so the caller must have converted it from screen
    // pixels already.
    view.View->TransformClipToWorld(point, C3DVector(cursor.X, cursor.Y, 1.0f));
    const C3DVector d = point - view.Camera->GetPosition();
    const float length2 = d.X * d.X + d.Y * d.Y + d.Z * d.Z;
    // The direction must be of unit length: an offset of (0, 3, 4) has a squared length of 25 and
    // becomes (0, 0.6, 0.8). An offset that is nearly zero or not finite gives a zero vector
    // instead of a division that would yield NaN.
    weapon->SetAimDirection(length2 < 1e-8f || !std::isfinite(length2) ? C3DVector() : d * (1.0f / std::sqrt(length2)));
    weapon->PullTrigger(nullptr);
}

bool CObjectComponent_PlayerInput::OnInputEvent(const CInputEvent& event)
{
    if (!event.Control)
        return true;
    EKeyEvent kind;
    // The kind is read from the control's own state, not from the event, and a press is tested
    // before a release. An event with neither change ends here, since holds are the business of
    // Update.
    if (event.Control->GetKeyPressed())
        kind = KeyEvent_KeyDown;
    else if (event.Control->GetKeyReleased())
        kind = KeyEvent_KeyUp;
    else
        return true;
    auto found = ControlActions.find(event.Value);
    // An entry with an empty list is normal: DeleteControlActions clears the lists but keeps the
    // entries.
    if (found == ControlActions.end() || found->second.empty())
        return true;
    CPlayer* player = LocalPlayer();
    if (!player)
        return true;
    // An action's check may read the bindings again, which deletes the actions: the walk goes over a copy and stops
    // when that happened. It ends with the first action run.
    const std::vector<CUserActionData> bindings = found->second;
    const unsigned int generation = BindingsGeneration;
    for (const CUserActionData& binding : bindings)
    {
        if (binding.Event != kind)
            continue;
        // The answer is stored first because IsValid may delete the very action it was called on.
        // The copied list still holds that pointer, so the generation has to be compared before
        // Execute uses it.
        const bool valid = binding.Action->IsValid(*player);
        if (generation != BindingsGeneration)
            break;
        if (!valid)
            continue;
        binding.Action->Execute(*player);
        // No generation check is needed after Execute, because the walk ends here and does not
        // touch the bindings again.
        break;
    }
    return true;
}

bool CObjectComponent_PlayerInput::OnUIMouseDown(const CUIMouseEvent&, CUIWidget* widget)
{
    if (!widget || !CGameFramework::StaticGetPlayerManager())
        return false;
    // A widget whose name is not bound returns false, which leaves the touch to others. Once the
    // name is found the result is true, even if no player exists or no action is valid.
    auto found = UIActions.find(widget->GetWidgetName());
    if (found == UIActions.end())
        return false;
    CPlayer* player = LocalPlayer();
    if (!player)
        return true;
    // Widget bindings are only ever added, never let go of before destruction: the walk holds the action pointers of
    // a copy, which an action's check cannot free.
    std::vector<CGameplayUserAction*> actions;
    for (const CUserUIActionData& binding : found->second)
    {
        // A match by name is not enough: the binding must point at this very widget. Another
        // widget of the same name, or a binding that FindUIWidgets has not resolved yet, ends the
        // collecting.
        if (binding.Widget.Get() != widget)
            break;
        actions.push_back(binding.Action);
    }
    for (CGameplayUserAction* action : actions)
        if (action->IsValid(*player))
        {
            action->Execute(*player);
            return true;
        }
    return true;
}

void CObjectComponent_PlayerInput::OnUIScreenShown(CUIScreen*, const CString&)
{
    FindUIWidgets();
}

void CObjectComponent_PlayerInput::FindUIWidgets()
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (!ui)
        return;
    // The lookup is made once per name, and all bindings of that name get the same widget. Update
    // and OnUIMouseDown rely on this step, as a binding without a widget is passed over there.
    for (auto& entry : UIActions)
        if (CUIWidget* widget = ui->GetWidget(entry.first))
            for (CUserUIActionData& binding : entry.second)
                binding.Widget = widget;
}

void CObjectComponent_PlayerInput::Update(float)
{
    if (!CGameFramework::StaticGetPlayerManager())
        return;
    // Leaving before LocalPlayer keeps a component without bindings from warning about a missing
    // player every frame.
    if (ControlActions.empty() && UIActions.empty())
        return;
    CPlayer* player = LocalPlayer();
    if (!player)
        return;

    const CControlMap& controls = CGameInput::InputManager.GetControlMap();
    const unsigned int generation = BindingsGeneration;
    for (auto& entry : ControlActions)
    {
        const int value = static_cast<int>(entry.first);
        // The value is checked against the size of the control map before it is used for a lookup;
        // entries emptied by DeleteControlActions are skipped here too.
        if (value < 0 || value >= CControlMap::ControlCount || entry.second.empty())
            continue;
        // Only key controls can run held actions. A binding to another kind of control fails the
        // cast and is skipped.
        const auto* key = dynamic_cast<const CInputControl_Key*>(controls.GetControl(entry.first));
        if (!key || !key->GetHeld())
            continue;
        // Every valid held binding runs. An action that reads the bindings again ends the walk (its actions are gone);
        // the map's entries themselves stay, so the outer walk goes on.
        for (size_t i = 0; i < entry.second.size() && generation == BindingsGeneration; ++i)
        {
            // The list is read by index and its size tested on each pass, so an action that
            // appends a binding here does not leave the loop with an invalid iterator.
            CGameplayUserAction* action = entry.second[i].Action;
            if (entry.second[i].Event != KeyEvent_KeyHeld)
                continue;
            const bool valid = action->IsValid(*player);
            // Checked between IsValid and Execute, since the check itself may have deleted the
            // action. A change made by Execute is caught by the loop condition before the next
            // element is read.
            if (valid && generation == BindingsGeneration)
                action->Execute(*player);
        }
        // After the bindings were read again, the remaining controls wait for the next Update. The
        // widget pass below still runs.
        if (generation != BindingsGeneration)
            break;
    }

    CUIManager* ui = CGameFramework::StaticGetUIManager();
    for (auto& entry : UIActions)
    {
        // The first binding of a name whose action is valid decides the label and keeps the button
        // up; later ones are not asked. If none is valid, the button is closed below.
        bool anyValid = false;
        for (CUserUIActionData& binding : entry.second)
        {
            // Held for the step: a label or a show may call out to the widget's own components.
            CWeakPointer<CUIWidget> widget(binding.Widget.Get());
            // The cast gives null both for a widget not found yet and for one that is not a text
            // button, so either is left untouched.
            auto* button = dynamic_cast<CUITextButton*>(widget.Get());
            if (!button || !binding.Action->IsValid(*player))
                continue;
            button->SetText(binding.Action->GetActionDescription(*player));
            // Show is called only in states past Shown and Close below only in states up to it, so
            // a button already in the wanted group is not asked again each frame.
            if (widget && widget->GetTransitionState() > EWidgetTransitionState_Shown)
                widget->Show(ui ? ui->GetUISceneGraph() : nullptr);
            anyValid = true;
            break;
        }
        // The empty test also guards the call to back() below, which needs at least one binding.
        if (anyValid || entry.second.empty())
            continue;
        auto* last = dynamic_cast<CUITextButton*>(entry.second.back().Widget.Get());
        if (last && last->GetTransitionState() <= EWidgetTransitionState_Shown)
            last->Close();
    }
}

void CObjectComponent_PlayerInput::OnOwnerActivated()
{
    CObjectComponentBase::OnOwnerActivated();
    FindUIWidgets();
}

void CObjectComponent_PlayerInput::OnActivate()
{
    CObjectComponentBase::OnActivate();
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    // The manager is asked directly instead of through LocalPlayer, so activating without a player
    // 0 gives no warning.
    CPlayer* player = players ? players->GetPlayer(0) : nullptr;
    // A player that already has an object keeps it, so a second component of this kind does not
    // take the player over.
    if (player && !player->GetWorldObject() && GetOwner())
        player->SetWorldObject(GetOwner());
    CGameInput::InputManager.AddInputEventListener(this);
    if (CUIManager* ui = CGameFramework::StaticGetUIManager())
    {
        // Registered before the screen is shown, so that a notice sent while it is being shown can
        // reach OnUIScreenShown and tie the bindings to its widgets.
        ui->RegisterUIEventListener(*this);
        if (UIScreen)
        {
            // A local reference for the length of the call, in case something that runs during
            // ShowScreen replaces UIScreen.
            CSmartPointer<CUIScreen> screen(UIScreen);
            ui->ShowScreen(*screen, CString::EmptyString, -1, false);
        }
    }
}

void CObjectComponent_PlayerInput::OnDeactivate()
{
    CPlatformInput::ClearVirtualButtons();
    // Activation in reverse: the screen and the input listener go first and the base class last,
    // while OnActivate starts with the base class.
    if (UIScreen)
        if (CUIManager* ui = CGameFramework::StaticGetUIManager())
            ui->CloseScreen(*UIScreen);
    CGameInput::InputManager.RemoveInputEventListener(this);
    CObjectComponentBase::OnDeactivate();
}

void CObjectComponent_PlayerInput::OnOwnerRemovedFromWorld()
{
    CObjectComponentBase::OnOwnerRemovedFromWorld();
    // OnDeactivate leaves this registration in place, so it has to be ended here or in the
    // destructor. It ends whether or not an owner is set; only the notice to the player manager
    // needs one.
    if (CUIManager* ui = CGameFramework::StaticGetUIManager())
        ui->UnregisterUIEventListener(*this);
    if (GetOwner())
        if (CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager())
            players->NotifyPlayerRemovedFromWorld(*GetOwner());
}
