#include "framework/UI/UIWidgetComponent_StopMusic.h"

IMPLEMENT_OBJECT_CLASS(CUIWidgetComponent_StopMusic, &Class_CUIWidgetComponent)
