#include "framework/UI/UIWidgetComponent_OpenURL.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_OpenURL, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_OpenURL();)
