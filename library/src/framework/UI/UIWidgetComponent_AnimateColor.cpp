#include "framework/UI/UIWidgetComponent_AnimateColor.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_AnimateColor, &Class_CUIWidgetComponent)
