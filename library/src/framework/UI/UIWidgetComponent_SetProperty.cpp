#include "framework/UI/UIWidgetComponent_SetProperty.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SetProperty, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_SetProperty();)
