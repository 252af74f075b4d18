#include "framework/UI/UIViewportWidget.h"

IMPLEMENT_OBJECT_CLASS(CUIViewportWidget, &Class_CUIWidget)
