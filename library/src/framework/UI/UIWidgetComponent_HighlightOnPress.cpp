#include "framework/UI/UIWidgetComponent_HighlightOnPress.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_HighlightOnPress, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_HighlightOnPress();)
