#include "framework/UI/UIWidgetComponent_PlaySound.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_PlaySound, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_PlaySound();)
