#pragma once
// The player's message box: a screen made from a template, showing its message in the child text widget
// "MessageText" and closing itself when its child button "Button" is pressed.

#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/core/SharedObject.h"

class CUITextButton;
class CUITextWidget;

class CUIDefaultInfoMessageBox : public CUIScreen, public CUIButtonListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIDefaultInfoMessageBox(const CString& name);
    CUIDefaultInfoMessageBox(const CUIDefaultInfoMessageBox& other);
    ~CUIDefaultInfoMessageBox() override;

    CUIWidget* CloneWidget() const override { return new CUIDefaultInfoMessageBox(*this); }

    // The screen's own steps first; then finds the message widget and the button and listens to the button.
    void OnShow() override;
    void OnButtonPress(CUIButton& button) override;

    // Shown in the message widget, at once when it is known already.
    void SetMessage(const CString& message);
    const CString& GetMessage() const { return Message; }

private:
    CWeakPointer<CUITextButton> Button;
    CWeakPointer<CUITextWidget> MessageWidget;
    CString Message;
};

DECLARE_OBJECT_CLASS_RECORD(CUIDefaultInfoMessageBox)
