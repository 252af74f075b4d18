#include "framework/UI/UIWidgetComponent_EnableFromProperty.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CUIWidgetComponent_EnableFromProperty, &Class_CUIWidgetComponent, return new CUIWidgetComponent_EnableFromProperty();)
