#include "framework/UI/UIWidgetComponent_AnimateColor.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_AnimateColor, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_AnimateColor();)
