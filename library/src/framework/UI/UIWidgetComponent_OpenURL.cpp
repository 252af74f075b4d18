#include "framework/UI/UIWidgetComponent_OpenURL.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_OpenURL, &Class_CUIWidgetComponent)
