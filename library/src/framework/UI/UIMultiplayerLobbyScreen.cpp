#include "framework/UI/UIMultiplayerLobbyScreen.h"

IMPLEMENT_OBJECT_CLASS(CUIMultiplayerLobbyScreen, &Class_CUIScreen)
