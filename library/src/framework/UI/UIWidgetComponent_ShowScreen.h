#pragma once
// The widget action that shows, closes, hides or unhides a screen; the action itself comes with the screen flow.

#include "framework/UI/UIWidgetComponent.h"

class CUIWidgetComponent_ShowScreen : public CUIWidgetComponent
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_ShowScreen() = default;

    virtual void DoAction() {}
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_ShowScreen)
