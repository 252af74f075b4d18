#include "framework/UI/UIWidgetComponent_ZoomTransition.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_ZoomTransition, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_ZoomTransition();)
