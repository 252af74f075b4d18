#include "framework/UI/UIWidgetComponent_LoadSettings.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_LoadSettings, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_LoadSettings();)
