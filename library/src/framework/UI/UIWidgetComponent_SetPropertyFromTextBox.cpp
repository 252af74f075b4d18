/*
 * Copies text from a named text input to a path in the game's property tree when its event fires.
 * The input widget is searched for through the owner's screen on each run, so it needn't exist
 * when the XML is read.
 */
#include "framework/UI/UIWidgetComponent_SetPropertyFromTextBox.h"

#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextInputWidget.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/PropertyUtil.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SetPropertyFromTextBox,
                                       &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_SetPropertyFromTextBox();)

void CUIWidgetComponent_SetPropertyFromTextBox::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    // A read without "property" empties the path, which turns the action off, while a missing
    // "textbox" keeps the earlier name.
    PropertyPath = element.getStringAttribute("property", CString::EmptyString);
    TextBoxName = element.getStringAttribute("textbox", TextBoxName);
}

void CUIWidgetComponent_SetPropertyFromTextBox::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    element.setAttribute(CString("property"), PropertyPath);
    element.setAttribute(CString("textbox"), TextBoxName);
}

void CUIWidgetComponent_SetPropertyFromTextBox::DoAction()
{
    if (PropertyPath.empty() || !CGameFramework::Game)
        return;
    CUIWidget* owner = GetOwner();
    CUIScreen* screen = owner ? owner->GetScreen() : nullptr;
    // A missing owner, screen or child, or a child that is no text input, all give null here and
    // leave the property untouched.
    auto* input = dynamic_cast<CUITextInputWidget*>(screen ? screen->GetChildByName(TextBoxName, true, false) : nullptr);
    if (!input)
        return;
    // The value is stored as a string even if the user typed 42. An empty box isn't skipped: the
    // property is still set.
    const CProperty_String text(CPropertyUtil::ProcessMacros(input->GetText()));
    CGameFramework::Game->GetGameProperties().SetProperty(PropertyPath, text);
}
