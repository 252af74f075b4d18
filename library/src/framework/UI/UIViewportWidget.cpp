#include "framework/UI/UIViewportWidget.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIViewportWidget, &Class_CUIWidget)
