#include "framework/UI/UIWidgetComponent_ShowScreen.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CUIWidgetComponent_ShowScreen, &Class_CUIWidgetComponent, return new CUIWidgetComponent_ShowScreen();)
