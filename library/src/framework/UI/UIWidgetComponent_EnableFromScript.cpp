/*
 * Asks a script function each frame whether the widget should be enabled and passes a difference
 * on to the widget. OnShow has to run first, because it finds the script component that Update
 * calls; until then Update leaves the widget as it is.
 */
#include "framework/UI/UIWidgetComponent_EnableFromScript.h"

#include "framework/UI/UIWidget.h"
#include "framework/UI/UIWidgetComponent_Script.h"
#include "framework/core/Script.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_EnableFromScript, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_EnableFromScript();)

CUIWidgetComponent_EnableFromScript::CUIWidgetComponent_EnableFromScript() = default;

// Defined here, where the full type of the script component is included; the header only declares
// it.
CUIWidgetComponent_EnableFromScript::~CUIWidgetComponent_EnableFromScript() = default;

void CUIWidgetComponent_EnableFromScript::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent::ReadFromXML(element);
    FunctionName = element.getStringAttribute("script_func", FunctionName);
}

void CUIWidgetComponent_EnableFromScript::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent::WriteToXML(element, full);
    element.setAttribute(CString("script_func"), FunctionName);
}

void CUIWidgetComponent_EnableFromScript::OnShow()
{
    CUIWidgetComponent::OnShow();
    CUIWidget* owner = GetOwner();
    // The cast relies on the lookup by class. A widget without a script component leaves the
    // pointer null, which turns Update into a no-op.
    ScriptComponent =
        owner ? static_cast<CUIWidgetComponent_Script*>(owner->GetComponent(Class_CUIWidgetComponent_Script)) : nullptr;
}

void CUIWidgetComponent_EnableFromScript::Update(float dt)
{
    CUIWidgetComponent::Update(dt);
    CUIWidgetComponent_Script* script = ScriptComponent.Get();
    if (!script || FunctionName.empty())
        return;
    // The function is called by name with an empty argument list.
    const bool wanted = script->GetScript()->CallBoolFunction(FunctionName.c_str(), CManagedPropertyArray());
    // Read after the call: the script may have moved the widget.
    CUIWidget* owner = GetOwner();
    // OnSetEnabled is called only when the flag really changes, not on every frame with the same
    // answer.
    if (owner && wanted != owner->IsEnabled())
    {
        owner->SetEnabled(wanted);
        owner->OnSetEnabled(wanted);
    }
}
