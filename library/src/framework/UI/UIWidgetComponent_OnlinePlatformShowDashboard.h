#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/UI/UIWidgetComponent.h"

class CUIWidgetComponent_OnlinePlatformShowDashboard : public CUIWidgetComponent
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_OnlinePlatformShowDashboard() = default;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_OnlinePlatformShowDashboard)
