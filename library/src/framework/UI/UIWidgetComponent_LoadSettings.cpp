#include "framework/UI/UIWidgetComponent_LoadSettings.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_LoadSettings, &Class_CUIWidgetComponent)
