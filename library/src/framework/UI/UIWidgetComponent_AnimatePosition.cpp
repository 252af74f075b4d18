#include "framework/UI/UIWidgetComponent_AnimatePosition.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_AnimatePosition, &Class_CUIWidgetComponent)
