#include "framework/UI/UIWidgetLayout.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetLayout, &Class_CUIWidget)
