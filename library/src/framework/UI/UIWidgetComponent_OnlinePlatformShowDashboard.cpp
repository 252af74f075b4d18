#include "framework/UI/UIWidgetComponent_OnlinePlatformShowDashboard.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_OnlinePlatformShowDashboard, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_OnlinePlatformShowDashboard();)
