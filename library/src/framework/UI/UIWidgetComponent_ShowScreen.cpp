#include "framework/UI/UIWidgetComponent_ShowScreen.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_ShowScreen, &Class_CUIWidgetComponent)
