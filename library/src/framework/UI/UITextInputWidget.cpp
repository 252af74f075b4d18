/*
 * Turns a text button into an editable field: input events become changes to the button's text,
 * while processors in the label's chain add the mask and the cursor. Showing a password widget
 * puts in the mask. Gaining focus adds the cursor and starts text input with the UI manager, and
 * losing it takes the cursor out and ends that input. In between, OnUIInput edits the text, and it
 * ends the input by having the manager drop the focus.
 */
#include "framework/UI/UITextInputWidget.h"

#include "framework/UI/UIManager.h"
#include "framework/UI/UITextProcessor_AddCursor.h"
#include "framework/UI/UITextProcessor_PasswordText.h"
#include "framework/UI/UITextWidget.h"
#include "framework/core/PropertyUtil.h"
#include "framework/game/GameFramework.h"
#include "framework/input/ControlMap.h"
#include "framework/input/InputControl_AsciiBuffer.h"
#include "framework/input/InputControl_Key.h"
#include "framework/input/InputEvent.h"
#include "framework/io/XmlElement.h"

#include <algorithm>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUITextInputWidget, &Class_CUITextButton,
                                       return new CUITextInputWidget(CString("text"), CString());)

namespace
{
// In the order of the enum's values: PlainText is 0, Password is 1.
const CString InputTypeNames[] = {"PlainText", "Password"};

// Repeats count as well as the press, so holding backspace goes on deleting. A control that is not
// a key gives false.
bool PressedOrRepeating(const CInputEvent& event)
{
    const auto* key = dynamic_cast<const CInputControl_Key*>(event.Control);
    return key && (key->GetKeyPressed() || key->GetRepeat());
}
} // namespace

IMPLEMENT_UI_ENUM_CLASS(EUITextInputType, InputTypeNames)

CUITextInputWidget::CUITextInputWidget(const CString& name, const CString& text)
    : CUITextButton(name, text), Cursor(new CUITextProcessor_AddCursor(Class_CObjectBase.GetUniqueObjectName()))
{
    // The text widget skips such processors when it is written or copied, so a cloned label does
    // not take over this widget's cursor.
    Cursor->NotSaved = true;
}

CUITextInputWidget::CUITextInputWidget(const CUITextInputWidget& other)
    : CUITextButton(other), MaxLength(other.MaxLength), ClearOnFocus(other.ClearOnFocus),
      InputType(other.InputType), PermittedAsWritten(other.PermittedAsWritten), Permitted(other.Permitted),
      Edited(other.Edited), Cursor(new CUITextProcessor_AddCursor(Class_CObjectBase.GetUniqueObjectName()))
{
    Cursor->NotSaved = true;
}

CUITextInputWidget::~CUITextInputWidget() = default;

CUITextProcessor_AddCursor* CUITextInputWidget::GetCursor() const
{
    return Cursor.Get();
}

CUITextProcessor_PasswordText* CUITextInputWidget::GetMask() const
{
    return Mask.Get();
}

void CUITextInputWidget::SetPermitted(const CString& permitted)
{
    // Both forms are kept: the written one goes back to XML, the expanded one filters typing.
    PermittedAsWritten = permitted;
    Permitted = CPropertyUtil::ProcessMacros(permitted);
}

// [SECTION] Focus and typing

void CUITextInputWidget::OnShow()
{
    if (InputType != EUITextInputType_Password)
        return;
    CUITextWidget* label = GetLabel();
    if (Mask)
    {
        // Adding does not look for duplicates, so a mask from an earlier showing is taken out
        // before it goes in again below.
        if (label)
            label->RemoveTextProcessor(Mask.Get());
    }
    else
    {
        Mask = new CUITextProcessor_PasswordText(Class_CObjectBase.GetUniqueObjectName());
        Mask->NotSaved = true;
    }
    if (label)
        label->AddTextProcessor(Mask.Get());
}

void CUITextInputWidget::OnGainedFocus()
{
    if (CUIManager* ui = CGameFramework::StaticGetUIManager())
        ui->BeginTextInput();
    // Setting the text here leaves Edited false, so an untouched field is cleared again at the
    // next focus; typed text stays.
    if (ClearOnFocus && !Edited)
        SetText(CString());
    // Processors run in the order they were added. With the mask already in the chain the cursor
    // comes after it, so "ab" shows as "**_".
    if (CUITextWidget* label = GetLabel())
        label->AddTextProcessor(Cursor.Get());
}

void CUITextInputWidget::OnLostFocus()
{
    if (CUIManager* ui = CGameFramework::StaticGetUIManager())
        ui->EndTextInput();
    // Removing also rebuilds the label's lines, so the underscore goes at once.
    if (CUITextWidget* label = GetLabel())
        label->RemoveTextProcessor(Cursor.Get());
}

namespace
{
// The user ended the input: the manager takes the focus away, which ends it here.
void DropFocus()
{
    if (CUIManager* ui = CGameFramework::StaticGetUIManager())
        ui->SwitchWidgetFocus(nullptr);
}
} // namespace

bool CUITextInputWidget::OnUIInput(const CInputEvent& event)
{
    switch (event.Value)
    {
    case EGameInputControl_Keyboard_AsciiInput:
    {
        const auto* buffer = dynamic_cast<const CInputControl_AsciiBuffer*>(event.Control);
        if (!buffer)
            break;
        // A copy: ending the input runs code that may refill the control.
        const CString typed = buffer->Text;
        CString pending;
        for (unsigned int i = 0; i < typed.length(); ++i)
        {
            const char c = typed[i];
            if (c == '\n')
            {
                // Losing the focus may free this widget; if it did, no member may be touched after
                // the call.
                CWeakPointer<CUIWidget> alive(this);
                DropFocus();
                if (!alive)
                    return true;
                // Leaves the loop but not the case: for "ab\ncd" the "ab" is still appended below
                // and "cd" is dropped.
                break;
            }
            if (!Permitted.empty() && std::find(Permitted.c_str(), Permitted.c_str() + Permitted.length(), c) ==
                                          Permitted.c_str() + Permitted.length())
                continue;
            pending += c;
        }
        // Read after the loop, since code run by the focus change may have set another text. The
        // typed batch is taken whole or not at all: with a maximum of 255, a text of 250 takes 4
        // more characters but refuses 5.
        const CString& text = GetText();
        // Unsigned, so a negative maximum accepts any length and 0 refuses everything.
        if (!pending.empty() &&
            static_cast<unsigned int>(text.length() + pending.length()) < static_cast<unsigned int>(MaxLength))
        {
            Edited = true;
            CString longer = text;
            longer += pending;
            SetText(longer);
        }
        break;
    }
    case EGameInputControl_Key_Del:
    case EGameInputControl_Key_Back:
        if (PressedOrRepeating(event))
        {
            const CString& text = GetText();
            // The test for empty keeps the unsigned length from wrapping below zero.
            SetText(text.empty() ? text : text.substr(0, text.length() - 1));
            // Set even when there was nothing to delete, so the next focus no longer clears the
            // text.
            Edited = true;
        }
        break;
    case EGameInputControl_Controller_Button_Back:
        if (PressedOrRepeating(event))
            DropFocus();
        break;
    default:
        break;
    }
    return true;
}

// [SECTION] XML

void CUITextInputWidget::ReadFromXML(const CXmlElement& element)
{
    CUITextButton::ReadFromXML(element);
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (!child->hasTagName("InputSettings"))
            continue;
        // Attributes that are absent keep the current values, because those are passed as the
        // defaults.
        InputType = CEnumClass_EUITextInputType::GetEnumFromString(
            child->getStringAttribute("type", CEnumClass_EUITextInputType::GetString(InputType)));
        const CString permitted = child->getStringAttribute("permitted", PermittedAsWritten);
        PermittedAsWritten = permitted;
        MaxLength = child->getIntAttribute("max_length", MaxLength);
    }
    // Expanded after the loop, so the filter matches the written form even without an
    // InputSettings element.
    Permitted = CPropertyUtil::ProcessMacros(PermittedAsWritten);
}

void CUITextInputWidget::WriteToXML(CXmlElement& element, bool full) const
{
    CUITextButton::WriteToXML(element, full);
    auto* settings = new CXmlElement(CString("InputSettings"));
    settings->setAttribute("type", CEnumClass_EUITextInputType::GetString(InputType));
    // The unexpanded form, so macros survive saving and reading back.
    settings->setAttribute("permitted", PermittedAsWritten);
    settings->setAttribute("max_length", MaxLength);
    element.addChildElement(settings);
}
