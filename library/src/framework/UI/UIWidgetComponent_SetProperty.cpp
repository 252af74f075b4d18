#include "framework/UI/UIWidgetComponent_SetProperty.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CUIWidgetComponent_SetProperty, &Class_CUIWidgetComponent, return new CUIWidgetComponent_SetProperty();)
