#include "framework/UI/UIWidgetComponent_SetPosition.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_SetPosition, &Class_CUIWidgetComponent)
