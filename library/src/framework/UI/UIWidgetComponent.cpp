#include "framework/UI/UIWidgetComponent.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent, &Class_CObjectBase)
