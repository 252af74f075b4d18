#include "framework/UI/UIWidgetComponent_PlaySound.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_PlaySound, &Class_CUIWidgetComponent)
