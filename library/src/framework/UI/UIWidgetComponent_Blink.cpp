#include "framework/UI/UIWidgetComponent_Blink.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_Blink, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_Blink();)
