#include "framework/UI/UIWidgetComponent_SlideTransition.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CUIWidgetComponent_SlideTransition, &Class_CUIWidgetComponent, return new CUIWidgetComponent_SlideTransition();)
