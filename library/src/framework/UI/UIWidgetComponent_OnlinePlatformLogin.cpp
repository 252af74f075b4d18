#include "framework/UI/UIWidgetComponent_OnlinePlatformLogin.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_OnlinePlatformLogin, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_OnlinePlatformLogin();)
