#pragma once
// The player's OK box and OK/cancel question: a screen made from a template, showing its message in the child text
// widget "MessageText"; "Button1" answers yes and "Button2" no. The answer goes to the callback, then the box closes.

#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/core/SharedObject.h"

class CUITextButton;
class CUITextWidget;

class CUIDefaultOkCancelBox : public CUIScreen, public CUIButtonListener
{
public:
    DECLARE_OBJECT_CLASS()

    typedef void (*AnswerCallback)(bool accepted, void* userData);

    explicit CUIDefaultOkCancelBox(const CString& name);
    CUIDefaultOkCancelBox(const CUIDefaultOkCancelBox& other);
    ~CUIDefaultOkCancelBox() override;

    CUIWidget* CloneWidget() const override { return new CUIDefaultOkCancelBox(*this); }

    // The screen's own steps first; then finds the message widget and the buttons, listens to the buttons and puts
    // the labels given on them.
    void OnShow() override;
    void OnButtonPress(CUIButton& button) override;

    void SetMessage(const CString& message);
    const CString& GetMessage() const { return Message; }
    // Called once with the answer; null asks nothing back.
    void SetCallback(AnswerCallback callback, void* userData)
    {
        Callback = callback;
        UserData = userData;
    }
    // Empty labels keep the template's.
    void SetButtonLabels(const CString& first, const CString& second)
    {
        FirstLabel = first;
        SecondLabel = second;
    }

private:
    CWeakPointer<CUITextButton> FirstButton;
    CWeakPointer<CUITextButton> SecondButton;
    CWeakPointer<CUITextWidget> MessageWidget;
    void* UserData = nullptr;
    CString Message;
    CString FirstLabel;
    CString SecondLabel;
    AnswerCallback Callback = nullptr;
};

DECLARE_OBJECT_CLASS_RECORD(CUIDefaultOkCancelBox)
