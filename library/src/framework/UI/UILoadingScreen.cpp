#include "framework/UI/UILoadingScreen.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUILoadingScreen, &Class_CUIScreen)
