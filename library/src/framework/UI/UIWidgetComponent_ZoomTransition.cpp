#include "framework/UI/UIWidgetComponent_ZoomTransition.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CUIWidgetComponent_ZoomTransition, &Class_CUIWidgetComponent, return new CUIWidgetComponent_ZoomTransition();)
