#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/UI/UIWidgetComponent.h"

class CUIWidgetComponent_ZoomTransition : public CUIWidgetComponent
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_ZoomTransition() = default;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_ZoomTransition)
