#include "framework/UI/UIWidgetComponent_OnlinePlatformCreateUser.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_OnlinePlatformCreateUser, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_OnlinePlatformCreateUser();)
