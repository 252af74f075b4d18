#include "framework/UI/UIWidgetComponent_Blink.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_Blink, &Class_CUIWidgetComponent)
