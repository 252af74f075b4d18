#include "framework/UI/UIWidgetComponent_EnableFromProperty.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_EnableFromProperty, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_EnableFromProperty();)
