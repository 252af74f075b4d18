#pragma once
// A widget that can be pressed: it tells its listeners when a pointer goes down on it, comes up again, and whether
// the release completed a press (the pointer still over the button) or cancelled it.

#include "framework/UI/UIWidget.h"

#include <vector>

class CUIButton : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    // Receives input and wants focus.
    explicit CUIButton(const CString& name);
    explicit CUIButton(const CIndexedString& name) : CUIButton(name.GetString()) {}
    // A copy has no listeners: they listen to the widget they registered with.
    CUIButton(const CUIButton& other);

    CUIWidget* CloneWidget() const override { return new CUIButton(*this); }

    // Once per listener; the listener must outlive the button or unregister first.
    void RegisterButtonListener(CUIButtonListener& listener);
    void UnregisterButtonListener(CUIButtonListener& listener);
    bool IsButtonListener(const CUIButtonListener& listener) const;

    bool OnMouseDown(const CUIMouseEvent& event) override;
    bool OnMouseUp(const CUIMouseEvent& event) override;

    bool IsPressed() const { return Pressed; }

private:
    enum EButtonEvent
    {
        ButtonEvent_Down,
        ButtonEvent_Up,
        ButtonEvent_PressCancel,
        ButtonEvent_Press
    };
    // Every listener registered when it starts and still registered at its turn; stops when a listener's reaction
    // destroyed the button. False then.
    bool Notify(EButtonEvent kind);

    std::vector<CUIButtonListener*> Listeners;
    bool Pressed = false;
};

DECLARE_OBJECT_CLASS_RECORD(CUIButton)
