#include "framework/UI/UIWidgetComponent_FadeTransition.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_FadeTransition, &Class_CUIWidgetComponent)
