#include "framework/UI/UIWidgetComponent_FadeTransition.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_FadeTransition, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_FadeTransition();)
