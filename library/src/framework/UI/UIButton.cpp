#include "framework/UI/UIButton.h"

#include <algorithm>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIButton, &Class_CUIWidget, return new CUIButton(CString("button"));)

CUIButton::CUIButton(const CString& name) : CUIWidget(name)
{
    ReceivesInput = true;
    WantsFocusFlag = true;
}

CUIButton::CUIButton(const CUIButton& other) : CUIWidget(other)
{
}

void CUIButton::RegisterButtonListener(CUIButtonListener& listener)
{
    if (!IsButtonListener(listener))
        Listeners.push_back(&listener);
}

void CUIButton::UnregisterButtonListener(CUIButtonListener& listener)
{
    Listeners.erase(std::remove(Listeners.begin(), Listeners.end(), &listener), Listeners.end());
}

bool CUIButton::IsButtonListener(const CUIButtonListener& listener) const
{
    return std::find(Listeners.begin(), Listeners.end(), &listener) != Listeners.end();
}

bool CUIButton::Notify(EButtonEvent kind)
{
    CWeakPointer<CUIButton> self(this);
    const std::vector<CUIButtonListener*> listeners = Listeners;
    for (CUIButtonListener* listener : listeners)
    {
        if (!self)
            return false;
        if (!IsButtonListener(*listener))
            continue;
        switch (kind)
        {
        case ButtonEvent_Down:
            listener->OnButtonDown(*this);
            break;
        case ButtonEvent_Up:
            listener->OnButtonUp(*this);
            break;
        case ButtonEvent_PressCancel:
            listener->OnButtonPressCancel(*this);
            break;
        case ButtonEvent_Press:
            listener->OnButtonPress(*this);
            break;
        }
    }
    return self.Get() != nullptr;
}

bool CUIButton::OnMouseDown(const CUIMouseEvent& event)
{
    CWeakPointer<CUIButton> self(this);
    CUIWidget::OnMouseDown(event);
    if (!self || !IsEnabled())
        return true;
    Pressed = true;
    Notify(ButtonEvent_Down);
    return true;
}

bool CUIButton::OnMouseUp(const CUIMouseEvent& event)
{
    CWeakPointer<CUIButton> self(this);
    CUIWidget::OnMouseUp(event);
    if (!self || !Pressed)
        return true;
    Pressed = false;
    if (!Notify(ButtonEvent_Up))
        return true;
    // The release completes the press only over the button; the point is in the parent's space.
    C2DVector point = event.Position;
    if (const CUIWidget* parent = GetParent())
        point = point - parent->GetScreenRelativePosition();
    Notify(IsPointWithin(point) ? ButtonEvent_Press : ButtonEvent_PressCancel);
    return true;
}
