#include "framework/UI/UIWidgetComponent_SetMaterial.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_SetMaterial, &Class_CUIWidgetComponent)
