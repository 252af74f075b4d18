#include "framework/UI/UIWidgetComponent_LoadSettings.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CUIWidgetComponent_LoadSettings, &Class_CUIWidgetComponent, return new CUIWidgetComponent_LoadSettings();)
