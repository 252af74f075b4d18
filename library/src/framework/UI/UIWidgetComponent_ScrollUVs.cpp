#include "framework/UI/UIWidgetComponent_ScrollUVs.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_ScrollUVs, &Class_CUIWidgetComponent)
