#include "framework/UI/UIWidgetComponent_ZoomTransition.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_ZoomTransition, &Class_CUIWidgetComponent)
