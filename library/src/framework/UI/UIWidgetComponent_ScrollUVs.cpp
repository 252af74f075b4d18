#include "framework/UI/UIWidgetComponent_ScrollUVs.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_ScrollUVs, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_ScrollUVs();)
