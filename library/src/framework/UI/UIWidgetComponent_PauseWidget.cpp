/*
 * Sets the Paused flag of a widget found by name when its event fires. The widget is looked up at
 * each run and no pointer is kept, so it may be created or destroyed between runs.
 */
#include "framework/UI/UIWidgetComponent_PauseWidget.h"

#include "framework/UI/UIManager.h"
#include "framework/UI/UIWidget.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_PauseWidget, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_PauseWidget();)

void CUIWidgetComponent_PauseWidget::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    WidgetName = element.getStringAttribute("widget", WidgetName);
    Pause = element.getBoolAttribute("pause", Pause);
}

void CUIWidgetComponent_PauseWidget::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    element.setAttribute(CString("widget"), WidgetName);
    element.setAttribute(CString("pause"), Pause);
}

void CUIWidgetComponent_PauseWidget::DoAction()
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    // A missing manager and an unknown name both give null here, and the action then changes
    // nothing.
    if (CUIWidget* widget = ui ? ui->GetWidget(WidgetName) : nullptr)
        widget->Paused = Pause;
}
