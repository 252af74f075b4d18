#include "framework/components/ObjectComponent_PlayerInput.h"

#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/game/GameFramework.h"
#include "framework/core/ClassManager.h"
#include "framework/input/GameInput.h"
#include "framework/input/GameplayUserAction.h"
#include "framework/input/InputControlBase.h"
#include "framework/input/InputEvent.h"
#include "framework/io/XmlElement.h"

#include <strings.h>

// The class record is built by the central registration unit.

CObjectComponent_PlayerInput::~CObjectComponent_PlayerInput()
{
    CGameInput::InputManager.RemoveInputEventListener(this);
    DeleteControlActions();
}

void CObjectComponent_PlayerInput::DeleteControlActions()
{
    std::map<EGameInputControl, std::vector<CUserActionData>> actions;
    actions.swap(ControlActions);
    ++BindingsGeneration;
    for (auto& entry : actions)
        for (CUserActionData& binding : entry.second)
            delete binding.Action;
}

void CObjectComponent_PlayerInput::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    DeleteControlActions();
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (!child->hasTagName("UserAction"))
            continue;
        const CString control = child->getStringAttribute("control", CString::EmptyString);
        const CString eventName = child->getStringAttribute("event", CString("KeyDown"));
        EKeyEvent event = KeyEvent_Unknown;
        const char* const names[] = {"KeyDown", "KeyUp", "KeyHeld"};
        for (int i = 0; i < 3; ++i)
            if (strcasecmp(eventName.c_str(), names[i]) == 0)
                event = static_cast<EKeyEvent>(i);
        if (!control.empty())
            AddControlAction(control, child->getStringAttribute("action", CString::EmptyString), event);
    }
}

bool CObjectComponent_PlayerInput::AddControlAction(const CString& controlName, const CString& actionClass,
                                                    EKeyEvent event)
{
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
    ControlActions[static_cast<EGameInputControl>(control)].push_back(CUserActionData{action, event});
    return true;
}

bool CObjectComponent_PlayerInput::OnInputEvent(const CInputEvent& event)
{
    if (!event.Control)
        return true;
    EKeyEvent kind;
    if (event.Control->GetKeyPressed())
        kind = KeyEvent_KeyDown;
    else if (event.Control->GetKeyReleased())
        kind = KeyEvent_KeyUp;
    else
        return true;
    auto found = ControlActions.find(event.Value);
    if (found == ControlActions.end())
        return true;
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CPlayer* player = players ? players->GetPlayer(0) : nullptr;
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
        const bool valid = binding.Action->IsValid(*player);
        if (generation != BindingsGeneration)
            break;
        if (!valid)
            continue;
        binding.Action->Execute(*player);
        break;
    }
    return true;
}

void CObjectComponent_PlayerInput::OnActivate()
{
    CObjectComponentBase::OnActivate();
    CGameInput::InputManager.AddInputEventListener(this);
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CPlayer* player = players ? players->GetPlayer(0) : nullptr;
    if (player && !player->GetWorldObject() && GetOwner())
        player->SetWorldObject(GetOwner());
}

void CObjectComponent_PlayerInput::OnDeactivate()
{
    CGameInput::InputManager.RemoveInputEventListener(this);
    CObjectComponentBase::OnDeactivate();
}

void CObjectComponent_PlayerInput::OnOwnerRemovedFromWorld()
{
    if (GetOwner())
        if (CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager())
            players->NotifyPlayerRemovedFromWorld(*GetOwner());
    CObjectComponentBase::OnOwnerRemovedFromWorld();
}
