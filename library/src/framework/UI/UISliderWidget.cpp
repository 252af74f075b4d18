#include "framework/UI/UISliderWidget.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUISliderWidget, &Class_CUIWidget)
