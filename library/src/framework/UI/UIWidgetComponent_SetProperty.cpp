/*
 * Keeps a value twice: as the raw text from the XML and as a typed property object. Each run
 * expands the text into the typed object and stores that in the game's property tree.
 */
#include "framework/UI/UIWidgetComponent_SetProperty.h"

#include "framework/core/PropertyTree.h"
#include "framework/core/PropertyUtil.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SetProperty, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_SetProperty();)

namespace
{
const CString ReadOnlyPrefix("readonly");
} // namespace

CUIWidgetComponent_SetProperty::CUIWidgetComponent_SetProperty() = default;

CUIWidgetComponent_SetProperty::~CUIWidgetComponent_SetProperty() = default;

void CUIWidgetComponent_SetProperty::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    PropertyPath = element.getStringAttribute("property", CString::EmptyString);
    ValueText = element.getStringAttribute("value", CString::EmptyString);
    // The macros stay in the text until the action runs.
    Value.reset(CXmlUtil::ReadXMLProperty(element, false));
}

void CUIWidgetComponent_SetProperty::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    element.setAttribute(CString("property"), PropertyPath);
    // Without a typed value only the path is written, and the raw text is left out.
    if (!Value)
        return;
    CXmlUtil::WriteXMLProperty(element, *Value, false, CString::EmptyString);
    // Written last so that the element holds the raw text: after a run the typed value holds the
    // expanded one.
    element.setAttribute(CString("value"), ValueText);
}

void CUIWidgetComponent_SetProperty::DoAction()
{
    if (PropertyPath.empty() || !Value || !CGameFramework::Game)
        return;
    // This is a plain prefix test, so "readonlyscore" is refused just like "readonly.score".
    if (PropertyPath.substr(0, ReadOnlyPrefix.length()) == ReadOnlyPrefix)
        return;
    // Starts from the raw text each time, so macros are resolved afresh and not frozen by the
    // first run.
    Value->SetValue(CPropertyUtil::ProcessMacros(ValueText));
    CGameFramework::Game->GetGameProperties().SetProperty(PropertyPath, *Value);
}
