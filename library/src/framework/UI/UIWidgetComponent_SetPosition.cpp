#include "framework/UI/UIWidgetComponent_SetPosition.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SetPosition, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_SetPosition();)
