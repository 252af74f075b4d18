#include "framework/UI/UIExitAppButton.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIExitAppButton, &Class_CUIWidget)
