#include "framework/UI/UIWidgetComponent_PlayMusic.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_PlayMusic, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_PlayMusic();)
