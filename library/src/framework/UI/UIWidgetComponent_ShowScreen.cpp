#include "framework/UI/UIWidgetComponent_ShowScreen.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_ShowScreen, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_ShowScreen();)
