#include "framework/UI/UIWorldViewportWidget.h"

IMPLEMENT_OBJECT_CLASS(CUIWorldViewportWidget, &Class_CUIViewportWidget)
