#pragma once
// A text button that asks the application to shut down the moment it is touched.

#include "framework/UI/UITextButton.h"

class CUIExitAppButton : public CUITextButton
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUIExitAppButton(const CString& name) : CUITextButton(name, CString()) {}

    CUIWidget* CloneWidget() const override;
    // The button's touch-down, then the shutdown request: no release, confirmation or press is waited for, and the
    // request is made even when the button's listeners destroyed it.
    bool OnMouseDown(const CUIMouseEvent& event) override;
};

DECLARE_OBJECT_CLASS_RECORD(CUIExitAppButton)
