#include "framework/UI/UIWorldViewportWidget.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIWorldViewportWidget, &Class_CUIViewportWidget)
