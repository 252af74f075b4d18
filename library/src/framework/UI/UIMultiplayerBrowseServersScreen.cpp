#include "framework/UI/UIMultiplayerBrowseServersScreen.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIMultiplayerBrowseServersScreen, &Class_CUIScreen)
