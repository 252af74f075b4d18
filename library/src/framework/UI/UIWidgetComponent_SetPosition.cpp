#include "framework/UI/UIWidgetComponent_SetPosition.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CUIWidgetComponent_SetPosition, &Class_CUIWidgetComponent, return new CUIWidgetComponent_SetPosition();)
