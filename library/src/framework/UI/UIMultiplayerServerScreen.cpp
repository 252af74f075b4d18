#include "framework/UI/UIMultiplayerServerScreen.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIMultiplayerServerScreen, &Class_CUIScreen)
