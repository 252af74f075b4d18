#include "framework/UI/UIWidgetComponent_StopMusic.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_StopMusic, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_StopMusic();)
