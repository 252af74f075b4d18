#include "framework/UI/UIWidgetComponent_SlideTransition.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_SlideTransition, &Class_CUIWidgetComponent)
