#include "framework/UI/UIWidgetComponent_EnableFromScript.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_EnableFromScript, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_EnableFromScript();)
