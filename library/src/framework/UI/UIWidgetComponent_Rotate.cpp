#include "framework/UI/UIWidgetComponent_Rotate.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_Rotate, &Class_CUIWidgetComponent)
