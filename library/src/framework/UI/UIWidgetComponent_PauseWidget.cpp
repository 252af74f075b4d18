#include "framework/UI/UIWidgetComponent_PauseWidget.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CUIWidgetComponent_PauseWidget, &Class_CUIWidgetComponent, return new CUIWidgetComponent_PauseWidget();)
