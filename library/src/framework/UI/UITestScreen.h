#pragma once
// A fixed screen built in code: a panel with an "Ok" button and a tool window holding a second button. Pressing "Ok"
// shows the button's state on its label; nothing closes the screen.

#include "framework/UI/UIScreen.h"
#include "framework/UI/UIWidgetComponent.h"
#include "framework/core/SharedObject.h"

class CUITextButton;

class CUITestScreen : public CUIScreen, public CUIButtonListener
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUITestScreen(const CString& name);
    ~CUITestScreen() override;

    void OnButtonDown(CUIButton& button) override;
    void OnButtonUp(CUIButton& button) override;
    void OnButtonPress(CUIButton& button) override;

    CUITextButton* GetOkButton() const { return OkButton.Get(); }
    CUIWidget* GetPanel() const { return Panel.Get(); }

private:
    void SetOkLabel(CUIButton& button, const char* text);

    CWeakPointer<CUITextButton> OkButton;
    CWeakPointer<CUITextButton> PressButton;
    CWeakPointer<CUIWidget> Panel;
};

DECLARE_OBJECT_CLASS_RECORD(CUITestScreen)
