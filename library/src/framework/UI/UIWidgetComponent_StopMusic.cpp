#include "framework/UI/UIWidgetComponent_StopMusic.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CUIWidgetComponent_StopMusic, &Class_CUIWidgetComponent, return new CUIWidgetComponent_StopMusic();)
