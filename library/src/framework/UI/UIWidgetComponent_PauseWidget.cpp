#include "framework/UI/UIWidgetComponent_PauseWidget.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_PauseWidget, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_PauseWidget();)
