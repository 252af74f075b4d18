#include "framework/UI/UIWidgetComponent_SetPropertyFromTextBox.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SetPropertyFromTextBox, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_SetPropertyFromTextBox();)
