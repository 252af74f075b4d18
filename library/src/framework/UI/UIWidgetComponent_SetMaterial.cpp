#include "framework/UI/UIWidgetComponent_SetMaterial.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SetMaterial, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_SetMaterial();)
