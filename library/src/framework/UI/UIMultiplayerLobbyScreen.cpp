#include "framework/UI/UIMultiplayerLobbyScreen.h"

IMPLEMENT_STEP_REGISTERED_CLASS(CUIMultiplayerLobbyScreen, &Class_CUIScreen)
