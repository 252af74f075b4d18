/*
 * Shows a message with one button that closes the screen. The message may be set before or after
 * the box is shown: it is stored either way, and OnShow puts it into the text widget once that is
 * found. OnShow also registers the box as listener of its button, whose press comes back through
 * OnButtonPress and asks the UI manager to close the screen.
 */
#include "framework/UI/UIDefaultInfoMessageBox.h"

#include "framework/UI/UIManager.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/UITextWidget.h"
#include "framework/game/GameFramework.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIDefaultInfoMessageBox, &Class_CUIScreen,
                              return new CUIDefaultInfoMessageBox(CString("scene"));)

CUIDefaultInfoMessageBox::CUIDefaultInfoMessageBox(const CString& name) : CUIScreen(name)
{
}

// The widget pointers are left empty: the copy finds its own children in its own OnShow.
CUIDefaultInfoMessageBox::CUIDefaultInfoMessageBox(const CUIDefaultInfoMessageBox& other)
    : CUIScreen(other), CUIButtonListener(), Message(other.Message)
{
}

// A button taken out of the box may outlive it: it must not call a box that is gone.
CUIDefaultInfoMessageBox::~CUIDefaultInfoMessageBox()
{
    if (CUITextButton* button = Button.Get())
        button->UnregisterButtonListener(*this);
}

void CUIDefaultInfoMessageBox::OnShow()
{
    CUIScreen::OnShow();
    MessageWidget = dynamic_cast<CUITextWidget*>(GetChildByName("MessageText", true, false));
    Button = dynamic_cast<CUITextButton*>(GetChildByName("Button", true, false));
    if (CUITextButton* button = Button.Get())
        button->RegisterButtonListener(*this);
    if (CUITextWidget* text = MessageWidget.Get())
        text->SetText(Message);
}

void CUIDefaultInfoMessageBox::OnButtonPress(CUIButton& button)
{
    // Before OnShow has found the button, the pointer is null and no press matches.
    if (&button != Button.Get())
        return;
    if (CUIManager* ui = CGameFramework::StaticGetUIManager())
        ui->CloseScreen(*this);
}

void CUIDefaultInfoMessageBox::SetMessage(const CString& message)
{
    Message = message;
    if (CUITextWidget* text = MessageWidget.Get())
        text->SetText(Message);
}
