#include "framework/UI/UIWidgetComponent_SaveSettings.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CUIWidgetComponent_SaveSettings, &Class_CUIWidgetComponent, return new CUIWidgetComponent_SaveSettings();)
