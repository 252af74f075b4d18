/*
 * Polls a bool property each frame and passes a difference on to the widget. ReadFromXML prepares
 * the split path that Update looks up, and the widget's own flag serves as the memory of the last
 * state.
 */
#include "framework/UI/UIWidgetComponent_EnableFromProperty.h"

#include "framework/UI/UIWidget.h"
#include "framework/core/PropertyTree.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_EnableFromProperty, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_EnableFromProperty();)

void CUIWidgetComponent_EnableFromProperty::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent::ReadFromXML(element);
    PropertyPath = element.getStringAttribute("property", CString::EmptyString);
    // Must be renewed whenever PropertyPath changes, since Update looks only at the split form.
    SplitPropertyPath = CPropertyTree::SplitPath(PropertyPath);
    Reverse = element.getBoolAttribute("reverse", Reverse);
}

void CUIWidgetComponent_EnableFromProperty::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent::WriteToXML(element, full);
    element.setAttribute(CString("property"), PropertyPath);
    element.setAttribute(CString("reverse"), Reverse);
}

void CUIWidgetComponent_EnableFromProperty::Update(float dt)
{
    CUIWidgetComponent::Update(dt);
    CUIWidget* owner = GetOwner();
    if (!owner)
        return;
    // The result when no bool is found, as if the property were true.
    bool wanted = !Reverse;
    if (!SplitPropertyPath.empty() && CGameFramework::Game)
    {
        const CProperty* property =
            CGameFramework::Game->GetGameProperties().GetProperty(SplitPropertyPath, PropertyType_Bool);
        // The cast relies on the lookup having asked for a bool. A true property with Reverse set
        // gives true != true, so the widget is disabled.
        if (property)
            wanted = static_cast<const CProperty_Bool*>(property)->GetValue() != Reverse;
    }
    // Acting only on a difference keeps OnSetEnabled from being called every frame.
    if (wanted != owner->IsEnabled())
    {
        owner->SetEnabled(wanted);
        owner->OnSetEnabled(wanted);
    }
}
