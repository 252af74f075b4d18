#include "framework/UI/UISliderWidget.h"

IMPLEMENT_OBJECT_CLASS(CUISliderWidget, &Class_CUIWidget)
