/*
 * Turns several sources of events into one call of DoAction, made only when the source matches the
 * single configured Event. Button, login and keyboard callbacks go through RunOn, while show and
 * close are tested in OnShow and OnClose, and the timer and the script condition in Update. The
 * component listens to its button from the time it is added, but to the online platform and the UI
 * manager only from OnShow to OnClose. OnShow also restarts the timer and finds the script
 * component that the condition needs.
 */
#include "framework/UI/UIWidgetComponent_EventAction.h"

#include "framework/UI/UIButton.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIToggleButton.h"
#include "framework/UI/UIWidget.h"
#include "framework/UI/UIWidgetComponent_Script.h"
#include "framework/core/Script.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_EventAction, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_EventAction();)

namespace
{
// Looked up on every call, so no pointer is kept; the result can be null and callers test it.
CGameComponent_OnlinePlatform* OnlineComponent()
{
    return CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(
        Class_CGameComponent_OnlinePlatform);
}
} // namespace

CUIWidgetComponent_EventAction::CUIWidgetComponent_EventAction() = default;

CUIWidgetComponent_EventAction::~CUIWidgetComponent_EventAction()
{
    // The component can be destroyed while still shown, without OnClose. Staying registered would
    // leave the manager and the platform with a pointer to a destroyed object.
    if (CUIManager* manager = CGameFramework::StaticGetUIManager())
        manager->UnregisterUIEventListener(*this);
    if (CGameComponent_OnlinePlatform* online = OnlineComponent())
        online->UnregisterEventListener(*this);
    // A widget being destroyed has unlinked its components already.
    if (auto* button = dynamic_cast<CUIButton*>(GetOwner()))
        button->UnregisterButtonListener(*this);
    ScriptComponent = nullptr;
}

void CUIWidgetComponent_EventAction::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent::ReadFromXML(element);
    // Without the attribute the current event stays, instead of an empty name being converted.
    if (element.hasAttribute(CString("event")))
        Event = CEnumClass_EUIEventType::GetEnumFromString(element.getStringAttribute("event", CString::EmptyString));
    Timer = element.getFloatAttribute("timer", Timer);
    ScriptFunction = element.getStringAttribute("script_func", ScriptFunction);
}

void CUIWidgetComponent_EventAction::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent::WriteToXML(element, full);
    element.setAttribute(CString("event"), CEnumClass_EUIEventType::GetString(Event));
    element.setAttribute(CString("timer"), Timer);
    if (Event == EUIEventType_OnScriptCondition)
        element.setAttribute(CString("script_func"), ScriptFunction);
}

void CUIWidgetComponent_EventAction::Update(float dt)
{
    CUIWidgetComponent::Update(dt);
    // Runs once per show. With Timer 1 and steps of 0.4, Elapsed goes 0.4, 0.8, 1.2 and the third
    // step acts; then the condition fails until OnShow resets Elapsed. The default Timer of -1
    // never starts.
    if (Event == EUIEventType_OnTimer && Timer > 0.0f && Timer > Elapsed)
    {
        Elapsed += dt;
        if (Elapsed > Timer)
            DoAction();
    }
    else if (Event == EUIEventType_OnScriptCondition)
    {
        CUIWidgetComponent_Script* script = ScriptComponent.Get();
        CScript* lua = script ? script->GetScript() : nullptr;
        // Nothing remembers an earlier true, so the action repeats on every frame in which the
        // function returns true.
        if (lua && !ScriptFunction.empty() && lua->CallBoolFunction(ScriptFunction.c_str(), CManagedPropertyArray()))
            DoAction();
    }
}

void CUIWidgetComponent_EventAction::OnShow()
{
    CUIWidgetComponent::OnShow();
    Elapsed = 0.0f;
    if (CGameComponent_OnlinePlatform* online = OnlineComponent())
        online->RegisterEventListener(*this);
    CUIWidget* owner = GetOwner();
    // Found anew on each show, before the first script condition can be tested.
    ScriptComponent =
        owner ? static_cast<CUIWidgetComponent_Script*>(owner->GetComponent(Class_CUIWidgetComponent_Script)) : nullptr;
    if (Event == EUIEventType_OnShow)
        DoAction();
    if (CUIManager* manager = CGameFramework::StaticGetUIManager())
        manager->RegisterUIEventListener(*this);
}

void CUIWidgetComponent_EventAction::OnClose()
{
    CUIWidgetComponent::OnClose();
    if (CGameComponent_OnlinePlatform* online = OnlineComponent())
        online->UnregisterEventListener(*this);
    // The action runs after leaving the online platform but while the component still listens to
    // the UI manager.
    if (Event == EUIEventType_OnClose)
        DoAction();
    if (CUIManager* manager = CGameFramework::StaticGetUIManager())
        manager->UnregisterUIEventListener(*this);
}

void CUIWidgetComponent_EventAction::OnClosed()
{
    CUIWidgetComponent::OnClosed();
    // This can follow OnClose, which has left the platform already, so unregistering a listener
    // that is not registered has to be harmless.
    if (CGameComponent_OnlinePlatform* online = OnlineComponent())
        online->UnregisterEventListener(*this);
}

void CUIWidgetComponent_EventAction::OnAddToWidget()
{
    CUIWidgetComponent::OnAddToWidget();
    auto* button = dynamic_cast<CUIButton*>(GetOwner());
    // The test above keeps a repeated call from registering the same listener twice.
    if (button && !button->IsButtonListener(*this))
        button->RegisterButtonListener(*this);
}

// The common filter for the callbacks below: an event other than the configured one is ignored.
void CUIWidgetComponent_EventAction::RunOn(EUIEventType event)
{
    if (Event == event)
        DoAction();
}

void CUIWidgetComponent_EventAction::OnButtonPress(CUIButton&)
{
    RunOn(EUIEventType_OnPress);
}

void CUIWidgetComponent_EventAction::OnButtonToggle(CUIToggleButton& button)
{
    // State 1 counts as on and every other state as off.
    RunOn(button.GetButtonState() == 1 ? EUIEventType_OnButtonToggleOn : EUIEventType_OnButtonToggleOff);
}

void CUIWidgetComponent_EventAction::OnButtonDown(CUIButton&)
{
    RunOn(EUIEventType_OnButtonDown);
}

void CUIWidgetComponent_EventAction::OnButtonUp(CUIButton&)
{
    RunOn(EUIEventType_OnButtonUp);
}

// The login strings are not used; only the fact of the login matters.
void CUIWidgetComponent_EventAction::OnUserLoginSuccess(const CString&, const CString&, const CString&)
{
    RunOn(EUIEventType_OnUserLogin);
}

void CUIWidgetComponent_EventAction::OnUIVirtualKeyboardShown()
{
    RunOn(EUIEventType_OnVirtualKeyboardShown);
}

void CUIWidgetComponent_EventAction::OnUIVirtualKeyboardHidden()
{
    RunOn(EUIEventType_OnVirtualKeyboardHidden);
}
