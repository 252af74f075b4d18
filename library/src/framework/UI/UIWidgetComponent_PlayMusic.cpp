#include "framework/UI/UIWidgetComponent_PlayMusic.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_PlayMusic, &Class_CUIWidgetComponent)
