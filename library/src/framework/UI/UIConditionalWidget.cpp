/*
 * Decides at each show whether a widget appears, from a game property or a script answer. Show
 * asks EvaluateCondition first and compares the result with Inverse; only a widget that passes
 * goes on to the base class's Show, while the others are disabled and hidden. Nothing is polled
 * between shows, so a condition that changes later takes effect at the next Show.
 */
#include "framework/UI/UIConditionalWidget.h"

#include "framework/UI/UIWidgetComponent_Script.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/PropertyUtil.h"
#include "framework/core/Script.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIConditionalWidget, &Class_CUIWidget,
                                       return new CUIConditionalWidget(CString("CUIConditionalWidget"));)

bool CUIConditionalWidget::EvaluateCondition()
{
    ScriptComponent =
        static_cast<CUIWidgetComponent_Script*>(GetComponent(Class_CUIWidgetComponent_Script));
    if (!PropertyPath.empty())
    {
        // Cleared first, so that without a running game a property found at an earlier show is not
        // read again.
        Property = nullptr;
        const CString path = CPropertyUtil::ProcessMacros(PropertyPath);
        if (CGameFramework* game = CGameFramework::Game)
            Property = game->GetGameProperties().GetProperty(path, PropertyType_Bool);
        return Property && static_cast<const CProperty_Bool*>(Property)->GetValue();
    }
    CUIWidgetComponent_Script* component = ScriptComponent.Get();
    if (component && !ScriptFunction.empty())
    {
        CScript* script = component->GetScript();
        return script && script->CallBoolFunction(ScriptFunction.c_str(), CManagedPropertyArray());
    }
    // With neither source set, the result differs from Inverse whatever its value, so Show always
    // shows the widget.
    return !Inverse;
}

void CUIConditionalWidget::Show(CSceneGraph* sceneGraph)
{
    CWeakPointer<CUIWidget> self(this);
    // The script may close or drop this widget while it answers.
    const bool condition = EvaluateCondition();
    if (!self)
        return;
    // With Inverse set, a false condition shows the widget; that includes a property that was not
    // found or a script that is missing.
    if (condition != Inverse)
    {
        SetVisible(true);
        if (!IsEnabled())
        {
            SetEnabled(true);
            OnSetEnabled(true);
        }
        CUIWidget::Show(sceneGraph);
        return;
    }
    // OnSetEnabled is told only of a real change, so hiding an already disabled widget does not
    // notify it again.
    if (IsEnabled())
    {
        SetEnabled(false);
        OnSetEnabled(false);
    }
    SetVisible(false);
}

void CUIConditionalWidget::ReadFromXML(const CXmlElement& element)
{
    CUIWidget::ReadFromXML(element);
    // The current value is the default, so a missing attribute leaves the field as it was.
    PropertyPath = element.getStringAttribute("property", PropertyPath);
    Inverse = element.getBoolAttribute("inverse", Inverse);
    ScriptFunction = element.getStringAttribute("script_func", ScriptFunction);
}

void CUIConditionalWidget::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidget::WriteToXML(element, full);
    element.setAttribute("property", PropertyPath);
    element.setAttribute("inverse", Inverse);
    element.setAttribute("script_func", ScriptFunction);
}
