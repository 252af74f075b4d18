#include "framework/UI/UIWidgetComponent_SaveSettings.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SaveSettings, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_SaveSettings();)
