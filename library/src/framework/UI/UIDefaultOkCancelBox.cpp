#include "framework/UI/UIDefaultOkCancelBox.h"

#include "framework/UI/UIManager.h"
#include "framework/UI/UITextButton.h"
#include "framework/UI/UITextWidget.h"
#include "framework/game/GameFramework.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIDefaultOkCancelBox, &Class_CUIScreen,
                              return new CUIDefaultOkCancelBox(CString("scene"));)

CUIDefaultOkCancelBox::CUIDefaultOkCancelBox(const CString& name) : CUIScreen(name)
{
}

// A copy asks its own question: the callback stays with the box that was given it.
CUIDefaultOkCancelBox::CUIDefaultOkCancelBox(const CUIDefaultOkCancelBox& other)
    : CUIScreen(other), CUIButtonListener(), Message(other.Message), FirstLabel(other.FirstLabel),
      SecondLabel(other.SecondLabel)
{
}

// A button taken out of the box may outlive it: it must not call a box that is gone.
CUIDefaultOkCancelBox::~CUIDefaultOkCancelBox()
{
    for (CUITextButton* button : {FirstButton.Get(), SecondButton.Get()})
        if (button)
            button->UnregisterButtonListener(*this);
}

void CUIDefaultOkCancelBox::OnShow()
{
    CUIScreen::OnShow();
    MessageWidget = dynamic_cast<CUITextWidget*>(GetChildByName("MessageText", true, false));
    FirstButton = dynamic_cast<CUITextButton*>(GetChildByName("Button1", true, false));
    SecondButton = dynamic_cast<CUITextButton*>(GetChildByName("Button2", true, false));
    if (CUITextButton* button = FirstButton.Get())
    {
        button->RegisterButtonListener(*this);
        if (!FirstLabel.empty())
            button->SetText(FirstLabel);
    }
    if (CUITextButton* button = SecondButton.Get())
    {
        button->RegisterButtonListener(*this);
        if (!SecondLabel.empty())
            button->SetText(SecondLabel);
    }
    if (CUITextWidget* text = MessageWidget.Get())
        text->SetText(Message);
}

void CUIDefaultOkCancelBox::OnButtonPress(CUIButton& button)
{
    bool accepted;
    if (&button == FirstButton.Get())
        accepted = true;
    else if (&button == SecondButton.Get())
        accepted = false;
    else
        return;
    // The callback may close or release this box: whatever it leaves is looked at again.
    CWeakPointer<CUIDefaultOkCancelBox> self(this);
    AnswerCallback callback = Callback;
    void* userData = UserData;
    // Answered once: a second press while the box closes asks nothing more.
    Callback = nullptr;
    if (callback)
        callback(accepted, userData);
    if (!self)
        return;
    if (CUIManager* ui = CGameFramework::StaticGetUIManager())
        ui->CloseScreen(*this);
}

void CUIDefaultOkCancelBox::SetMessage(const CString& message)
{
    Message = message;
    if (CUITextWidget* text = MessageWidget.Get())
        text->SetText(Message);
}
