#include "framework/UI/UIWidgetComponent_OnlinePlatformLogin.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CUIWidgetComponent_OnlinePlatformLogin, &Class_CUIWidgetComponent, return new CUIWidgetComponent_OnlinePlatformLogin();)
