#include "framework/UI/UIWidgetComponent_SetProperty.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_SetProperty, &Class_CUIWidgetComponent)
