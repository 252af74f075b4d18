#include "framework/UI/UIWidgetComponent_AnimatePosition.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_AnimatePosition, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_AnimatePosition();)
