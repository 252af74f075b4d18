#include "framework/UI/ScreenTransitionButton.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CScreenTransitionButton, &Class_CUIWidget)
