#include "framework/UI/UIWidgetComponent_SlideTransition.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SlideTransition, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_SlideTransition();)
