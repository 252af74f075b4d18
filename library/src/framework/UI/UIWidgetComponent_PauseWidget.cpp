#include "framework/UI/UIWidgetComponent_PauseWidget.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_PauseWidget, &Class_CUIWidgetComponent)
