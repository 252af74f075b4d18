#include "framework/UI/UIExitAppButton.h"

#include "Platform/Platform_Blackberry/Platform.h"
#include "framework/UI/UITextWidget.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIExitAppButton, &Class_CUITextButton,
                                       return new CUIExitAppButton(CString("CUIExitAppButton"));)

CUIWidget* CUIExitAppButton::CloneWidget() const
{
    return new CUIExitAppButton(*this);
}

bool CUIExitAppButton::OnMouseDown(const CUIMouseEvent& event)
{
    CUITextButton::OnMouseDown(event);
    // Nothing of the button is touched from here on: its listeners may have destroyed it.
    CPlatform::ExitApp();
    return true;
}
