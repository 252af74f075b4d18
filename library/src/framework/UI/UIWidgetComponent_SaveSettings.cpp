#include "framework/UI/UIWidgetComponent_SaveSettings.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_SaveSettings, &Class_CUIWidgetComponent)
